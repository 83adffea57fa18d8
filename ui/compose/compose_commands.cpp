/*
 * Supplies the fixed tables from which the compose window builds its menu and toolbar, and the
 * text for a command number. The tables only pair texts and positions with numbers: CDlgCompose
 * turns them into widgets, and its OnCommand decides what a number does. A number without a case
 * there goes to the main window's route, so a new entry needs one or the other. Both specs are
 * built on the first call and returned by reference, so they stay valid for the rest of the run.
 */
#include "ui/compose/compose_commands.h"

#include <map>

#include "platform/cp932.h"

const std::vector<MenuSpec>& ComposeMenuSpec()
{
    // BuildMenu adds the entries in this order. The part of a text after the tab is what the menu
    // shows as the key.
    static const std::vector<MenuSpec> menus = {
        {"ﾌｧｲﾙ(&F)",
         {{"新規作成(&N)\tCtrl+N", ID_COMPOSE_FILE_NEW},
          {"ﾃｷｽﾄﾌｧｲﾙを開く(&O)...\tCtrl+O", ID_COMPOSE_FILE_OPEN},
          {"上書き保存(&S)\tCtrl+S", ID_COMPOSE_FILE_SAVE},
          {"ﾃｷｽﾄ形式で名前を付けて保存(&A)...", ID_COMPOSE_FILE_SAVE_AS},
          {"", 0},
          {"中止(&X)", ID_COMPOSE_ABORT}}},
        {"編集(&E)",
         {{"元に戻す(&U)\tCtrl+Z", ID_COMPOSE_EDIT_UNDO},
          {"", 0},
          {"切り取り(&T)\tCtrl+X", ID_COMPOSE_EDIT_CUT},
          {"ｺﾋﾟｰ(&C)...\tCtrl+C", ID_COMPOSE_EDIT_COPY},
          {"貼り付け(&P)...\tCtrl+V", ID_COMPOSE_EDIT_PASTE},
          {"", 0},
          {"削除(&D)\tDel", ID_COMPOSE_EDIT_CLEAR},
          {"すべて選択(&L)", ID_COMPOSE_EDIT_SELECT_ALL}}},
        {"表示(&V)", {{"情報の更新(&M)", ID_COMPOSE_REFRESH}}},
        {"ｸﾘｯﾌﾟﾎﾞｰﾄﾞ(&C)",
         {{"ﾃｷｽﾄをすべて削除して貼り付け(&O)", ID_COMPOSE_PASTE_REPLACE},
          {"すべて選択してｺﾋﾟｰ(&C)", ID_COMPOSE_SELECT_ALL_COPY}}},
        {"ﾒｯｾｰｼﾞ(&D)", {{"返信用に「 > 」を付ける(H)", ID_COMPOSE_QUOTE_REPLY}}},
        {"作成ﾒｯｾｰｼﾞの暗号(&T)", {{"暗号化(&A)", ID_COMPOSE_ENCRYPT}, {"暗号解除(&F)", ID_COMPOSE_DECRYPT}}},
        {"ﾍﾙﾌﾟ(&H)",
         {{"ﾍﾙﾌﾟ(&H)", ID_HELP_INDEX},
          {"検索(&K)", ID_HELP_FINDER},
          {"", 0},
          {"ﾊﾞｰｼﾞｮﾝ情報 (&A)...", ID_APP_ABOUT}}},
    };
    return menus;
}

const ToolBarResource& ComposeToolBar()
{
    // ID_SETTINGS_SYSTEM and ID_HELP_INDEX are not the dialog's own commands: their strings come
    // from CommandPrompt and CommandTip, and a click on them ends in the route.
    static const ToolBarResource bar{
        .id = 167,
        .imageWidth = 16,
        .imageHeight = 15,
        .items = {ID_COMPOSE_FILE_NEW, ID_COMPOSE_FILE_OPEN, ID_COMPOSE_FILE_SAVE, ID_COMPOSE_FILE_SAVE_AS, 0,
                  ID_COMPOSE_REFRESH, 0, ID_COMPOSE_PASTE_REPLACE, ID_COMPOSE_SELECT_ALL_COPY, 0,
                  ID_COMPOSE_QUOTE_REPLY, 0, ID_COMPOSE_ENCRYPT, ID_COMPOSE_DECRYPT, 0, ID_SETTINGS_SYSTEM, 0,
                  ID_HELP_INDEX},
    };
    return bar;
}

std::string ComposeCommandString(int command)
{
    static const std::map<int, const char*> strings = {
        {ID_COMPOSE_FILE_NEW, "本文を空にして新しいﾃｷｽﾄを作ります\n新規作成"},
        {ID_COMPOSE_FILE_OPEN, "ﾃｷｽﾄﾌｧｲﾙを本文に読み込みます\nﾃｷｽﾄﾌｧｲﾙを開く"},
        {ID_COMPOSE_FILE_SAVE, "本文をﾃｷｽﾄﾌｧｲﾙに上書き保存します\n上書き保存"},
        {ID_COMPOSE_FILE_SAVE_AS, "本文を名前を付けてﾃｷｽﾄﾌｧｲﾙに保存します\nﾃｷｽﾄ形式で名前を付けて保存"},
        {ID_COMPOSE_REFRESH, "送信可能なMurexの一覧を更新します\n情報の更新"},
        {ID_COMPOSE_PASTE_REPLACE, "本文をすべて削除してｸﾘｯﾌﾟﾎﾞｰﾄﾞのﾃｷｽﾄを貼り付けます\nﾃｷｽﾄをすべて削除して貼り付け"},
        {ID_COMPOSE_SELECT_ALL_COPY, "本文をすべて選択してｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします\nすべて選択してｺﾋﾟｰ"},
        {ID_COMPOSE_QUOTE_REPLY, "本文の各行の前に「 > 」を付けます\n返信用に「 > 」を付ける"},
        {ID_COMPOSE_ENCRYPT, "本文を暗号化します\n暗号化"},
        {ID_COMPOSE_DECRYPT, "本文の暗号を解除します\n暗号解除"},
    };
    // The window's own wording wins; the edit commands, for instance, are not in this table and
    // take the main window's texts.
    const auto it = strings.find(command);
    if (it != strings.end()) return murex::cp932(it->second);
    const std::string prompt = CommandPrompt(command);
    const std::string tip = CommandTip(command);
    // Without this test an unknown command would yield a lone line feed instead of an empty
    // string.
    if (prompt.empty() && tip.empty()) return {};
    return murex::cp932(prompt) + "\n" + murex::cp932(tip);
}
