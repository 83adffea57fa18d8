// One send request from the compose dialog to the main view.
#pragma once

#include <cstdint>
#include <string>

#include "core/window_id.h"

struct CSendContent {
    WindowId m_hWndFrom = 0;  // the compose dialog that asks
    std::string m_strSubject;
    std::string m_strBody;
    std::int32_t m_nKind = 0;

    bool operator==(const CSendContent&) const = default;
};
