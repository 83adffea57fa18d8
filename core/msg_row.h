// One row of the message list as the views and dialogs hand it to each other; copied whole.
#pragma once

#include <cstdint>
#include <string>

struct CMsgRow {
    std::string m_strSpare;     // slot 0: copied with the row, set by nothing
    std::string m_strName;      // slot 1: the list's first column (sender of received, recipient of sent)
    std::string m_strTo;        // slot 2: recipient's user name
    std::string m_strFrom;      // slot 3: sender's user name
    std::string m_strPeerHost;  // slot 4: the peer's computer name
    std::string m_strSubject;   // slot 5
    std::string m_strBody;      // slot 6
    std::string m_strTime;      // slot 7: the time text of the list's time column
    std::int32_t m_nX = 0;      // slot 8: drag point while the list drags rows, else 0
    std::int32_t m_nY = 0;      // slot 9
    std::string m_strState;     // slot 10: open-state text as the list shows it

    bool operator==(const CMsgRow&) const = default;
};
