/*
 * Finds the target for a command by asking the route in order until one knows it; Execute and
 * Update share this walk, so the target that supplies a command's state is also the one that
 * carries it out.
 */
#include "ui/frame/command_router.h"

template <typename Visit> void CommandRouter::Walk(CommandTarget* own, Visit visit) const
{
    // Asked for anew on each walk, because the active view changes with the focus.
    CommandTarget* view = route_.activeView ? route_.activeView() : nullptr;
    for (CommandTarget* target : {own, view, route_.document, route_.frame, route_.application})
        if (target && visit(*target)) return;
}

bool CommandRouter::Execute(int command, CommandTarget* own) const
{
    bool done = false;
    Walk(own, [&](CommandTarget& target) {
        const auto state = target.OnUpdateCommand(command);
        if (!state) return false;
        done = state->enabled && target.OnCommand(command);
        return true;  // the first target that knows the command is the only one asked
    });
    return done;
}

CommandState CommandRouter::Update(int command, CommandTarget* own) const
{
    CommandState result{.enabled = false};
    Walk(own, [&](CommandTarget& target) {
        const auto state = target.OnUpdateCommand(command);
        if (state) result = *state;
        return state.has_value();
    });
    return result;
}
