// What tests read of a document's channels that the program never needs.
#pragma once

#include "core/murex_doc.h"

namespace murex::test {

struct DocAccess {
    // Connect attempts of the document's last connect routine.
    static int LastConnectAttempts(const CMurexDoc& doc) { return doc.m_lastConnectAttempts; }
    static ChannelListener* Listener(const CMurexDoc& doc, int channel) { return doc.m_pListen[channel].get(); }
};

}  // namespace murex::test
