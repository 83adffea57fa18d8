// The modes, directions and end codes of a cipher job, shared by the engine that runs jobs and the main
// view that queues them.
#pragma once

#include <cstdint>

inline constexpr std::int32_t JOBMODE_TEXT = 10;
inline constexpr std::int32_t JOBMODE_USERFILE = 80;

inline constexpr std::int32_t JOBDIR_ENCRYPT = 0;
inline constexpr std::int32_t JOBDIR_DECRYPT = 1;

inline constexpr std::int32_t JOBRES_NONE = 0;
inline constexpr std::int32_t JOBRES_ENCRYPTED = 600;
inline constexpr std::int32_t JOBRES_DECRYPTED = 601;
inline constexpr std::int32_t JOBRES_USERFILE = 80;
inline constexpr std::int32_t JOBRES_CANCELLED = 300;
inline constexpr std::int32_t JOBRES_FILE_ERROR = 800;
inline constexpr std::int32_t JOBRES_WRONG_PASSWORD = 801;
inline constexpr std::int32_t JOBRES_GAVE_UP = 803;
inline constexpr std::int32_t JOBRES_PROMPT_CANCELLED = 804;
inline constexpr std::int32_t JOBRES_WEAK_PASSWORD = 809;
