#pragma once

#include <functional>
#include <string>

#include <packlet/export.h>

namespace packlet {

// Receives the decoders' messages on damaged data, as CP932 bytes.
using MessageHandler = std::function<void(const std::string& cp932Text)>;

// Replaces the process-wide handler; an empty handler restores the default, which writes the text and a
// newline to stderr. The handler runs on the thread of the decoder that reports, outside any lock.
PACKLET_EXPORT void SetMessageHandler(MessageHandler handler);

}  // namespace packlet
