// The menu commands the document carries out, with their identifiers and texts (CP932 via DocCommandText).
#pragma once

#include <string>

enum DocCommand : int {
    ID_FILE_EMPTY_TRASH = 32809,
    ID_FILE_EXIT_RESIDENT = 32826,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_FIND_MESSAGE = 32849,
    ID_VIEW_INFO_LIST = 32800,
    ID_MODE_BUSY = 32847,
    ID_MODE_NO_SPECIAL = 32848,
    ID_DESKTOP_PASTE_MEMO = 32819,
    ID_MESSAGE_NEW = 32839,
    ID_MESSAGE_PLAIN = 32818,
    ID_MESSAGE_NORMAL = 32817,
    ID_MESSAGE_MEMO = 32815,
    ID_MESSAGE_UFO = 32814,
    ID_MESSAGE_BUILDING = 32816,
    ID_MESSAGE_SNOW = 32820,
    ID_MESSAGE_DIAMOND_DUST = 32823,
    ID_SETTINGS_ADD_USER = 32842,
    ID_SETTINGS_PHRASE_BUTTONS = 32772,
    ID_SETTINGS_PASSWORD = 32789,
    ID_SETTINGS_SYSTEM = 32773,
    ID_HELP_MESSAGE = 32794,
    ID_HELP_HOME_PAGE = 32786,
};

// Commands of the message list and the text view.
enum ViewCommand : int {
    ID_LIST_DELETE = 32774,
    ID_LIST_REPLY = 32804,
    ID_CRYPT_ENCRYPT = 32813,
    ID_CRYPT_DECRYPT = 32837,
};

// The menu item text of a command, in CP932; empty for an unknown identifier.
std::string DocCommandText(int command);
