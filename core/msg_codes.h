// The three code tables every message carries: kind, result code and open state.
#pragma once

#include <cstdint>
#include <string>

// Message kind (m_nKind): what the recipient's instance shows on arrival.
inline constexpr std::int32_t MSGKIND_NONE = 0;
inline constexpr std::int32_t MSGKIND_NORMAL = 1;                   // arrival notice window
inline constexpr std::int32_t MSGKIND_MEMO = 2;                     // inconspicuous memo window
inline constexpr std::int32_t MSGKIND_UFO = 3;                      // a UFO that flies down and lands
inline constexpr std::int32_t MSGKIND_BUILDING = 4;                 // a building that rises
inline constexpr std::int32_t MSGKIND_SNOW = 5;                     // falling snowflakes
inline constexpr std::int32_t MSGKIND_DIAMOND_DUST = 6;             // diamond-dust crystals
inline constexpr std::int32_t MSGKIND_LAST = MSGKIND_DIAMOND_DUST;  // above: sent by a newer version

// Result code (m_nResult): 0 in every new message; the others mark replies and chat lines.
inline constexpr std::int32_t MSGRES_ACCEPTED = 6000;
inline constexpr std::int32_t MSGRES_REFUSED = 7000;
inline constexpr std::int32_t MSGRES_NO_EFFECTS = 7001;
inline constexpr std::int32_t MSGRES_BUSY = 7002;
inline constexpr std::int32_t MSGRES_CHAT_LINE = 8000;
inline constexpr std::int32_t MSGRES_CHAT_BUSY = 8001;
inline constexpr std::int32_t MSGRES_CHAT_REFUSED = 8002;
inline constexpr std::int32_t MSGRES_UNDO_DONE = 8888;
inline constexpr std::int32_t MSGRES_UNDO_LATER = 8911;
inline constexpr std::int32_t MSGRES_UNDO_NOT_FOUND = 9999;

// Open state (m_nState).
inline constexpr std::int32_t MSGSTATE_UNOPENED = 0;
inline constexpr std::int32_t MSGSTATE_OPENED = 1;
inline constexpr std::int32_t MSGSTATE_BUSY = 2;
inline constexpr std::int32_t MSGSTATE_FAILED = 3;

// The menu item that composes a kind ("通常のﾒｯｾｰｼﾞ(&N)", ...) in CP932; empty for an unknown kind.
std::string MsgKindMenuText(std::int32_t kind);

// The open-state text of the lists ("未", "済", "忙", "失敗") in CP932; empty for an unknown state.
std::string MsgStateText(std::int32_t state);
