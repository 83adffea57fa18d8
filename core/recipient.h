// One addressee of a send. Lists of them are owned by the main view, the compose dialog and the
// peer-list dialog.
#pragma once

#include <string>

struct CRecipient {
    std::string m_strGroup;  // group name of the peer
    std::string m_strHost;   // computer name
    std::string m_strUser;   // user name

    bool operator==(const CRecipient&) const = default;
};
