// What a window hands the main view to have a text work file enciphered or deciphered.
#pragma once

#include <cstdint>
#include <string>

#include "core/window_id.h"

// Target kinds: which kind of window asked, so the result goes back the right way.
inline constexpr std::int32_t CRYPT_TARGET_COMPOSE = 0;
inline constexpr std::int32_t CRYPT_TARGET_TEXT_VIEW = 1;
inline constexpr std::int32_t CRYPT_TARGET_MSG_WINDOW = 2;

struct CCryptRequest {
    std::string m_strPath;  // the work file
    std::int32_t m_nTargetKind = 0;
    WindowId m_hWndTarget = 0;  // the window that asked
};
