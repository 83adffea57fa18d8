// One route for menu, toolbar and key commands: the window's own handler (a compose or message
// window passes itself), then the frame's active view, the document, the frame and the application.
// The first that knows a command carries it out; a command nobody knows is grayed.
#pragma once

#include <functional>
#include <optional>

struct CommandState {
    bool enabled = true;
    bool checked = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when this target carried the command out.
    virtual bool OnCommand(int command) = 0;
    // The command's state when this target handles it; nullopt when it does not.
    virtual std::optional<CommandState> OnUpdateCommand(int command) const = 0;
};

class CommandRouter {
public:
    struct Route {
        std::function<CommandTarget*()> activeView;  // may be null or answer null
        CommandTarget* document = nullptr;
        CommandTarget* frame = nullptr;
        CommandTarget* application = nullptr;
    };

    explicit CommandRouter(Route route) : route_(std::move(route)) {}

    // False when no target on the route handles the command (or it is grayed).
    bool Execute(int command, CommandTarget* own = nullptr) const;
    // Grayed (enabled false) when no target on the route handles the command.
    CommandState Update(int command, CommandTarget* own = nullptr) const;

private:
    template <typename Visit> void Walk(CommandTarget* own, Visit visit) const;

    Route route_;
};
