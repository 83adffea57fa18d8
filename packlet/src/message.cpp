/*
 * Routes library messages to one mutex-guarded handler, or to stderr when none is set.
 */
#include <packlet/message.h>

#include <cstdio>
#include <mutex>

#include "buffer_format.h"

namespace packlet {
namespace {

std::mutex handlerMutex;
MessageHandler handler;

}  // namespace

void SetMessageHandler(MessageHandler newHandler)
{
    std::lock_guard lock(handlerMutex);
    handler = std::move(newHandler);
}

namespace detail {

void showMessage(const std::string& cp932Text)
{
    // Called from a copy after the lock is released, so a handler may itself call
    // SetMessageHandler without deadlocking.
    MessageHandler current;
    {
        std::lock_guard lock(handlerMutex);
        current = handler;
    }
    if (current) {
        current(cp932Text);
        return;
    }
    std::fwrite(cp932Text.data(), 1, cp932Text.size(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace detail
}  // namespace packlet
