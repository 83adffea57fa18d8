// The own computer's name, as every part of the program reads it.
#pragma once

#include <cstddef>
#include <string>

namespace murex {

// The longest computer name kept, in bytes.
inline constexpr std::size_t kHostNameMax = 63;

// The system's host name, cut to at most kHostNameMax bytes; empty when it cannot be read.
std::string localHostName();

}  // namespace murex
