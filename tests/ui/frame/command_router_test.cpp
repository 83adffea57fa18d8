/*
 * Checks in which order a command router asks its targets: the asking window, the active view, the
 * document, the frame and the application. Every target writes to one shared log, so a test sees
 * who carried out a command and that nobody else did. The first target that knows a command
 * settles it, even when its answer is that the command is disabled.
 */
#include "ui/frame/command_router.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A target that knows some commands, records what it carried out.
struct Target : CommandTarget {
    Target(std::string name, std::map<int, CommandState> known, std::vector<std::string>& log)
        : name(std::move(name)), known(std::move(known)), log(log)
    {
    }
    // Records every call without looking at known, so a command sent to the wrong target shows up
    // in the log.
    bool OnCommand(int command) override
    {
        log.push_back(name + ":" + std::to_string(command));
        return true;
    }
    // No value means that the target does not know the command and the next one is asked; a state
    // with enabled false is an answer and ends the search.
    std::optional<CommandState> OnUpdateCommand(int command) const override
    {
        const auto it = known.find(command);
        if (it == known.end()) return std::nullopt;
        return it->second;
    }
    std::string name;
    std::map<int, CommandState> known;
    // A reference shared by all the targets; the log must outlive them.
    std::vector<std::string>& log;
};

TEST(CommandRouter, TheFirstTargetThatKnowsACommandHandlesItAndNobodyElse)
{
    std::vector<std::string> log;
    Target own("own", {{1, {}}}, log);
    Target view("view", {{1, {}}, {2, {}}}, log);
    Target doc("doc", {{2, {}}, {3, {.enabled = false}}, {4, {.checked = true}}}, log);
    Target frame("frame", {{3, {}}, {5, {}}}, log);
    Target app("app", {{6, {}}}, log);
    Target* active = &view;
    // The view is fetched through a function at each call, so setting active later changes the
    // route without a new router.
    const CommandRouter router(
        {.activeView = [&] { return active; }, .document = &doc, .frame = &frame, .application = &app});

    const struct {
        int command;
        CommandTarget* own;
        bool done;
        const char* handler;
    } cases[] = {
        {1, &own, true, "own:1"},                                     // the asking window first
        {1, nullptr, true, "view:1"},  {2, nullptr, true, "view:2"},  // the view comes before the document
        {3, nullptr, false, ""},  // grayed where it is known: not passed on to the frame
        {5, nullptr, true, "frame:5"}, {6, nullptr, true, "app:6"},
        {7, nullptr, false, ""},  // nobody knows it
    };
    for (const auto& c : cases) {
        log.clear();
        EXPECT_EQ(router.Execute(c.command, c.own), c.done) << c.command;
        // A command that was not carried out must leave the log empty; its handler text is then
        // not used.
        EXPECT_EQ(log, c.done ? std::vector<std::string>{c.handler} : std::vector<std::string>{})
            << c.command;
    }
    EXPECT_FALSE(router.Update(7).enabled);
    // The frame has command 3 enabled, but the document comes first and has it grayed.
    EXPECT_FALSE(router.Update(3).enabled);
    EXPECT_TRUE(router.Update(4).checked);
    active = nullptr;  // no active view: the document takes command 2
    log.clear();
    EXPECT_TRUE(router.Execute(2));
    EXPECT_EQ(log, std::vector<std::string>{"doc:2"});
    // Command 1 is known only to the view and the asking window, and neither takes part now.
    EXPECT_FALSE(router.Update(1).enabled);
}

}  // namespace
