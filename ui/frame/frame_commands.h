// The main frame's menu bar, toolbar and keys: every item with its command, and each command's
// string (the status-bar prompt, then the tool tip). Texts are UTF-8 here; what they name is CP932.
#pragma once

#include <string>
#include <vector>

#include "core/doc_commands.h"

// Commands the frame and the application carry out themselves.
enum FrameCommand : int {
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_EDIT_PASTE = 57637,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,  // "ﾄﾚｲに入れる(&X)": closes the main window, which only hides it
    ID_HELP_INDEX = 57666,
    ID_HELP_FINDER = 57667,
    ID_HELP = 57670,         // a window's own "ﾍﾙﾌﾟ": the help contents, as ID_HELP_INDEX
    ID_HELP_SEARCH = 32788,  // a window's own "検索": the help search, as ID_HELP_FINDER
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// One menu item; command 0 is a separator.
struct MenuItemSpec {
    const char* text;
    int command;
};

struct MenuSpec {
    const char* title;
    std::vector<MenuItemSpec> items;
};

// Menu 128, left to right.
const std::vector<MenuSpec>& MainMenuSpec();
// Toolbar 128, left to right; 0 is a separator. Image i of the button strip belongs to button i.
const std::vector<int>& ToolbarCommands();

// The command's status-bar prompt and tool tip (UTF-8); empty when it has none.
std::string CommandPrompt(int command);
std::string CommandTip(int command);

// The idle text of the status bar's first pane (UTF-8).
inline constexpr char kIdleStatusText[] = "ﾈｯﾄﾜｰｸ内のMurex21にﾒｯｾｰｼﾞできます。";

// Where the toolbar's button images lie, one square each, side by side.
inline constexpr char kToolbarStripFile[] = "bitmap208.png";
inline constexpr int kToolbarButtonSize = 32;
