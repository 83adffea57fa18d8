// The user name becomes a folder name, the first part of per-user setting names and a presence
// field, so it must be one safe folder name. The wizard, the login and the document share this check.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kUserNameMaxBytes = 100;

// True for a CP932 name of 1 to 100 bytes that is valid CP932, holds no '/', no '\' (as a character:
// 0x5C as the second byte of a double-byte character is fine), no control character, and is not
// "." or "..".
bool IsSafeUserName(std::string_view name);

// The message shown when a name fails IsSafeUserName (CP932).
std::string UnsafeUserNameMessage();
