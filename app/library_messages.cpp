/*
 * Takes the text two libraries report, on whatever thread, and shows it as a warning through one
 * PromptService. Show is the common path: under g_mutex it looks for g_context, then prompts at
 * once or queues the prompt to that object's thread. Routing creates the context before setting
 * the handlers; unrouting clears the handlers before destroying it.
 */
#include "app/library_messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>
#include <mutex>
#include <string>

#include <packlet/message.h>
#include <veilcode/message.h>

#include "platform/prompt.h"

namespace {

std::mutex g_mutex;
std::unique_ptr<QObject> g_context;  // lives on the user-interface thread while messages are routed

void Show(murex::PromptService& prompt, const std::string& text)
{
    std::unique_lock lock(g_mutex);
    QObject* context = g_context.get();
    if (!context) return;
    if (QThread::currentThread() == context->thread()) {
        lock.unlock();  // the box runs the event loop
        prompt.tell(text, murex::PromptIcon::Warning);
        return;
    }
    // Posting under the lock keeps the context from being destroyed midway. The text is copied
    // because the call runs later.
    QMetaObject::invokeMethod(
        context, [&prompt, text] { prompt.tell(text, murex::PromptIcon::Warning); }, Qt::QueuedConnection);
}

}  // namespace

void RouteLibraryMessages(murex::PromptService& prompt)
{
    {
        std::lock_guard lock(g_mutex);
        g_context = std::make_unique<QObject>();
    }
    veilcode::SetMessageHandler([&prompt](const std::string& text) { Show(prompt, text); });
    packlet::SetMessageHandler([&prompt](const std::string& text) { Show(prompt, text); });
}

void UnrouteLibraryMessages()
{
    veilcode::SetMessageHandler({});
    packlet::SetMessageHandler({});
    std::lock_guard lock(g_mutex);
    g_context.reset();
}
