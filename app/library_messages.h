// The two libraries' messages (damaged data, failed checks) go to the user's message boxes rather
// than to stderr. A library may report on the cipher worker's thread; its text is then shown on the
// user-interface thread, without making the worker wait.
#pragma once

namespace murex {
class PromptService;
}

// Routes both libraries' messages to prompt until UnrouteLibraryMessages. Call on the
// user-interface thread.
void RouteLibraryMessages(murex::PromptService& prompt);
// Restores the libraries' own handlers; messages still on their way are dropped.
void UnrouteLibraryMessages();
