/*
 * Checks number formatting, the toggling of windows by title and the plain list of recipients. The
 * window tests run against a fake directory that maps titles to ids and keeps a visibility flag
 * for each, so a toggle shows up as a flipped flag. The recipient functions work on a list owned
 * by the caller.
 */
#include "core/murex_tool.h"
#include "core/recipient_list.h"

#include <gmock/gmock.h>

#include <map>

#include "fake_directory.h"
#include "platform/cp932.h"

namespace {

// Windows by title; a message box titled like the main window is among them.
struct FakeWindows : murex::test::FakeDirectory {
    static constexpr WindowId kMessageBox = 2;
    static constexpr WindowId kChat = 3;

    FakeWindows()
    {
        // The main window is left out of the title map, so looking up its caption yields the
        // message box. The tool must reach the main window some other way for the toggle test to
        // pass.
        titles = {{"Murex21", kMessageBox}, {"chat", kChat}};
        visible = {{kMain, true}, {kMessageBox, true}, {kChat, false}};
    }
};

}  // namespace

TEST(MurexTool, FormatInt)
{
    const CMurexTool tool;
    EXPECT_EQ(tool.FormatInt(-12), "-12");
    EXPECT_EQ(tool.FormatInt(0), "0");
    // The magnitude of this value does not fit in 32 bits, so code that negates first and then
    // prints would overflow.
    EXPECT_EQ(tool.FormatInt(INT32_MIN), "-2147483648");
}

TEST(MurexTool, ToggleWindowByTitle)
{
    FakeWindows windows;
    CMurexTool tool(nullptr, &windows);
    tool.ToggleWindowByTitle("Murex21");
    EXPECT_FALSE(windows.visible[FakeWindows::kMain]);
    EXPECT_TRUE(windows.visible[FakeWindows::kMessageBox]);  // never the box with that caption
    tool.ToggleWindowByTitle("Murex21");
    EXPECT_TRUE(windows.visible[FakeWindows::kMain]);

    tool.ToggleWindowByTitle("chat");
    EXPECT_TRUE(windows.visible[FakeWindows::kChat]);
    tool.ToggleWindowByTitle("nobody");

    // With no main window the tool must do nothing, not fall back to the title lookup, which would
    // hide the message box.
    windows.hasMain = false;  // during the wizard or the login
    tool.ToggleWindowByTitle("Murex21");
    EXPECT_TRUE(windows.visible[FakeWindows::kMessageBox]);

    CMurexTool withoutWindows;
    withoutWindows.ToggleWindowByTitle("Murex21");
}

TEST(RecipientList, AddFindFree)
{
    RecipientList list;
    EXPECT_FALSE(FindRecipient(list, "sales"));
    // Freeing an empty list is allowed and leaves it empty.
    FreeRecipients(list);
    EXPECT_TRUE(list.empty());

    AddRecipient(list, "dev", "PC01", "taro");
    AddRecipient(list, murex::cp932("営業"), "PC02", "hanako");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], (CRecipient{murex::cp932("営業"), "PC02", "hanako"}));
    EXPECT_TRUE(FindRecipient(list, murex::cp932("営業")));
    EXPECT_TRUE(FindRecipient(list, "dev"));
    EXPECT_FALSE(FindRecipient(list, "DEV"));   // byte for byte
    EXPECT_FALSE(FindRecipient(list, "PC01"));  // the group only
    EXPECT_FALSE(FindRecipient(list, "de"));

    FreeRecipients(list);
    EXPECT_TRUE(list.empty());
}
