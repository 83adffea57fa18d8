// Windows are named across layers by an opaque number, never by pointer: a window that has closed
// is simply not found any more.
#pragma once

#include <cstdint>

using WindowId = std::uint64_t;
