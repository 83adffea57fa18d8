// The compose window's menu and toolbar: every item with its command, and each command's string
// (the status-bar prompt, a line feed, the tool tip). Texts are UTF-8 here.
#pragma once

#include <string>
#include <vector>

#include "ui/common/tip_toolbar.h"
#include "ui/frame/frame_commands.h"

enum ComposeCommand : int {
    ID_COMPOSE_FILE_NEW = 57600,
    ID_COMPOSE_FILE_OPEN = 57601,
    ID_COMPOSE_FILE_SAVE = 57603,
    ID_COMPOSE_FILE_SAVE_AS = 57604,
    ID_COMPOSE_EDIT_CLEAR = 57632,
    ID_COMPOSE_EDIT_COPY = 57634,
    ID_COMPOSE_EDIT_CUT = 57635,
    ID_COMPOSE_EDIT_PASTE = 57637,
    ID_COMPOSE_EDIT_SELECT_ALL = 57642,
    ID_COMPOSE_EDIT_UNDO = 57643,
    ID_COMPOSE_ABORT = 32866,
    ID_COMPOSE_REFRESH = 32867,
    ID_COMPOSE_PASTE_REPLACE = 32868,
    ID_COMPOSE_SELECT_ALL_COPY = 32869,
    ID_COMPOSE_QUOTE_REPLY = 32870,
    ID_COMPOSE_ENCRYPT = 32871,
    ID_COMPOSE_DECRYPT = 32872,
};

// The compose window's menu, left to right (the frame's item type: command 0 is a separator).
const std::vector<MenuSpec>& ComposeMenuSpec();
// Toolbar 167 with its 16 x 15 images.
const ToolBarResource& ComposeToolBar();
// The command's string in CP932: the compose window's own, else the main window's.
std::string ComposeCommandString(int command);
