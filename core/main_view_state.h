// What only the main view writes, kept by the document: the windows the main view opened, in the
// order they were made (arrival displays by kind, chat windows and message display windows;
// destroying an entry closes its window, so those still open end with the document), whether the
// peer-list dialog is shown, and who answers whether a cipher job runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/cipher_job_queue.h"
#include "core/window_factory.h"

struct MainViewState {
    using ArrivalList = std::vector<std::unique_ptr<ArrivalDisplay>>;
    ArrivalList m_listArrived, m_listMemo, m_listUfo, m_listBuilding, m_listSnow, m_listDiamond;
    std::vector<std::unique_ptr<ChatWindow>> m_listChat;
    std::vector<std::unique_ptr<MessageWindow>> m_listMsgWnd;
    bool m_bPeerListShown = false;
    const CipherJobQuery* m_cipherJobs = nullptr;  // the main view, while it exists

    // The arrival list of a message kind 1-6; null for any other.
    ArrivalList* ArrivalListOf(std::int32_t kind);
};
