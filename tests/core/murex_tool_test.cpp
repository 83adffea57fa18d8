#include "core/murex_tool.h"
#include "core/recipient_list.h"
#include "core/window_directory.h"

#include <gmock/gmock.h>

#include <map>

#include "platform/cp932.h"

namespace {

// Windows by title; a message box titled like the main window is among them.
class FakeWindows : public WindowDirectory {
public:
    static constexpr WindowId kMain = 1;
    static constexpr WindowId kMessageBox = 2;
    static constexpr WindowId kChat = 3;

    std::optional<WindowId> mainWindow() const override
    {
        return hasMain ? std::optional(kMain) : std::nullopt;
    }
    std::optional<WindowId> findTopLevel(std::string_view title) const override
    {
        if (title == "Murex21") return kMessageBox;
        if (title == "chat") return kChat;
        return std::nullopt;
    }
    bool isVisible(WindowId w) const override { return visible.at(w); }
    void hide(WindowId w) override { visible[w] = false; }
    void showAndActivate(WindowId w) override { visible[w] = true; }

    bool hasMain = true;
    std::map<WindowId, bool> visible{{kMain, true}, {kMessageBox, true}, {kChat, false}};
};

}  // namespace

TEST(MurexTool, FormatInt)
{
    const CMurexTool tool;
    EXPECT_EQ(tool.FormatInt(-12), "-12");
    EXPECT_EQ(tool.FormatInt(0), "0");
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
