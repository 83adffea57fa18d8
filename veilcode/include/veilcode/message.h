#pragma once

#include <functional>
#include <string>

#include <veilcode/export.h>

namespace veilcode {

// Receives the texts the library would show in a message box, as CP932 bytes.
using MessageHandler = std::function<void(const std::string&)>;

// Replaces the handler; an empty handler restores the default, which writes the text and a newline to
// stderr. The handler runs on the thread that raised the message, never while the library holds a lock.
VEILCODE_API void SetMessageHandler(MessageHandler handler);

}  // namespace veilcode
