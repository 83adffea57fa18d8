#include "diagnostics.h"

#include <cstdio>
#include <mutex>

#include <veilcode/message.h>

namespace veilcode {

namespace {

std::mutex& HandlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

MessageHandler& Handler()
{
    static MessageHandler handler;
    return handler;
}

}  // namespace

void SetMessageHandler(MessageHandler handler)
{
    std::lock_guard lock(HandlerMutex());
    Handler() = std::move(handler);
}

namespace detail {

void Diagnose(const char* where)
{
    std::fprintf(stderr, "Oops status == TRUE in %s\n", where);
}

void Remark(const char* text)
{
    std::fputs(text, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void ReportMessage(const std::string& text)
{
    // Take a copy so that the handler runs without the mutex: it may show a dialog, call back into the
    // library or replace itself.
    MessageHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    if (handler) {
        handler(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

}  // namespace detail
}  // namespace veilcode
