#include "platform/host_name.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace murex {

std::string localHostName()
{
    char buffer[256] = {};
    // gethostname may leave the text unterminated when it is cut; the last byte stays NUL.
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return {};
    const std::size_t length = ::strnlen(buffer, sizeof buffer);
    return std::string(buffer, std::min(length, kHostNameMax));
}

}  // namespace murex
