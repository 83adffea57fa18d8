/*
 * Holds the tables from which the main frame builds its menu bar and toolbar, and looks up the
 * texts of a command. The command number ties them together: a menu item or toolbar entry carries
 * the number, and CommandPrompt and CommandTip find its string by it. The frame makes one action
 * per number, so a command in both the menu and the toolbar shares its text and state. A new
 * command needs an entry in the string table too, or it has neither prompt nor tool tip.
 */
#include "ui/frame/frame_commands.h"

#include <utility>

const std::vector<MenuSpec>& MainMenuSpec()
{
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // reference. Qt displays what follows a tab as the key beside the item but binds no key by it;
    // a working key needs a shortcut such as those in CMainFrame::BuildKeys.
    static const std::vector<MenuSpec> menus = {
        {"ﾌｧｲﾙ(&F)",
         {{"ｺﾞﾐ箱ﾌｫﾙﾀﾞを空にする(&G)", ID_FILE_EMPTY_TRASH},
          {nullptr, 0},
          {"ﾄﾚｲに入れる(&X)", ID_APP_EXIT},
          {"常駐Murex21の終了(&J)", ID_FILE_EXIT_RESIDENT}}},
        {"編集(&E)",
         {{"元に戻す(&U)\tCtrl+Z", ID_EDIT_UNDO},
          {nullptr, 0},
          {"ﾒｯｾｰｼﾞを検索(&F)\tCtrl+F", ID_EDIT_FIND_MESSAGE},
          {nullptr, 0},
          {"ﾒｯｾｰｼﾞを削除(&D)\tDEL", ID_LIST_DELETE}}},
        {"表示(&V)",
         {{"ﾂｰﾙ ﾊﾞｰ(&T)", ID_VIEW_TOOLBAR},
          {"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR},
          {nullptr, 0},
          {"情報一覧ﾀﾞｲｱﾛｸﾞ(J)", ID_VIEW_INFO_LIST}}},
        {"Murexﾓｰﾄﾞ(&W)",
         {{"忙しい（何も受け付けない）(&A)", ID_MODE_BUSY},
          {nullptr, 0},
          {"特殊ﾒｯｾｰｼﾞを表示しない(&E)", ID_MODE_NO_SPECIAL}}},
        {"ﾃﾞｽｸﾄｯﾌﾟ(&D)", {{"ﾒﾓを貼る(&M)", ID_DESKTOP_PASTE_MEMO}}},
        {"ﾒｯｾｰｼﾞ(&M)",
         {{"新規ﾒｯｾｰｼﾞ(&S)", ID_MESSAGE_NEW},
          {"返信(&H)", ID_LIST_REPLY},
          {nullptr, 0},
          {"何もしないﾒｯｾｰｼﾞ(&L)", ID_MESSAGE_PLAIN},
          {"通常のﾒｯｾｰｼﾞ(&N)", ID_MESSAGE_NORMAL},
          {"目立たないﾒﾓのﾒｯｾｰｼﾞ(&F)", ID_MESSAGE_MEMO},
          {"UFOを飛ばすﾒｯｾｰｼﾞ(&U)", ID_MESSAGE_UFO},
          {"ﾋﾞﾙの建築ﾒｯｾｰｼﾞ(&B)", ID_MESSAGE_BUILDING},
          {"ﾎﾞﾀﾝ雪を静かに降らす(&G)", ID_MESSAGE_SNOW},
          {"ﾀﾞｲﾔﾓﾝﾄﾞﾀﾞｽﾄを見せてあげる(&D)", ID_MESSAGE_DIAMOND_DUST}}},
        {"送受信ﾛｸﾞの暗号(&T)", {{"暗号化(&A)", ID_CRYPT_ENCRYPT}, {"暗号解除(&F)", ID_CRYPT_DECRYPT}}},
        {"設定(&S)",
         {{"新規ﾕｰｻﾞｰ追加(&K)", ID_SETTINGS_ADD_USER},
          {"定型ﾎﾞﾀﾝの変更(&B)", ID_SETTINGS_PHRASE_BUTTONS},
          {nullptr, 0},
          {"ﾕｰｻﾞｰﾊﾟｽﾜｰﾄﾞの変更(&S)", ID_SETTINGS_PASSWORD},
          {"ｼｽﾃﾑ設定(&P)", ID_SETTINGS_SYSTEM}}},
        {"ﾍﾙﾌﾟ(&H)",
         {{"ﾍﾙﾌﾟ(&H)", ID_HELP_INDEX},
          {"検索(&K)", ID_HELP_FINDER},
          {nullptr, 0},
          {"ﾒｯｾｰｼﾞ(&W)", ID_HELP_MESSAGE},
          {"くいろんそふとﾎｰﾑﾍﾟｰｼﾞ(&N)", ID_HELP_HOME_PAGE},
          {"ﾊﾞｰｼﾞｮﾝ情報(&A)...", ID_APP_ABOUT}}},
    };
    return menus;
}

const std::vector<int>& ToolbarCommands()
{
    // Entries and button images are matched by order, not by command: the frame counts the entries
    // that are not 0 and cuts that square from the strip. ID_EDIT_UNDO is the fourth entry but the
    // third button, so its image has index 2 and starts at pixel 64. Inserting, removing or moving
    // a button means changing the strip as well.
    static const std::vector<int> buttons = {
        ID_APP_EXIT,
        ID_VIEW_INFO_LIST,
        0,
        ID_EDIT_UNDO,
        ID_LIST_DELETE,
        0,
        ID_MESSAGE_NEW,
        ID_LIST_REPLY,
        0,
        ID_MESSAGE_MEMO,
        ID_MESSAGE_UFO,
        ID_MESSAGE_BUILDING,
        ID_MESSAGE_SNOW,
        ID_MESSAGE_DIAMOND_DUST,
        0,
        ID_CRYPT_ENCRYPT,
        ID_CRYPT_DECRYPT,
        0,
        ID_SETTINGS_ADD_USER,
        ID_SETTINGS_PHRASE_BUTTONS,
        ID_SETTINGS_PASSWORD,
        ID_SETTINGS_SYSTEM,
        0,
        ID_HELP_INDEX,
    };
    return buttons;
}

namespace {

// The string of each command: its prompt, a line break, its tool tip.
const std::pair<int, const char*> kStrings[] = {
    {ID_FILE_EMPTY_TRASH, "ｺﾞﾐ箱の中のﾒｯｾｰｼﾞをすべて消します\nｺﾞﾐ箱を空にする"},
    {ID_APP_EXIT, "ﾒｲﾝｳｨﾝﾄﾞｳを隠してﾄﾚｲに入れます\nﾄﾚｲに入れる"},
    {ID_FILE_EXIT_RESIDENT, "常駐しているMurex21を終了します\n常駐Murex21の終了"},
    {ID_EDIT_UNDO, "最後に送ったﾒｯｾｰｼﾞを相手のﾊﾟｿｺﾝから取り消します\n元に戻す"},
    {ID_EDIT_FIND_MESSAGE, "ﾒｰﾙﾎﾞｯｸｽの中のﾒｯｾｰｼﾞを検索します\nﾒｯｾｰｼﾞを検索"},
    {ID_LIST_DELETE, "選択したﾒｯｾｰｼﾞを削除します\nﾒｯｾｰｼﾞを削除"},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの表示/非表示を切り替えます\nﾂｰﾙ ﾊﾞｰ"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示を切り替えます\nｽﾃｰﾀｽ ﾊﾞｰ"},
    {ID_VIEW_INFO_LIST, "ﾈｯﾄﾜｰｸ内のMurex21の一覧を表示します\n情報一覧ﾀﾞｲｱﾛｸﾞ"},
    {ID_MODE_BUSY, "ﾒｯｾｰｼﾞを何も受け付けないようにします\n忙しい"},
    {ID_MODE_NO_SPECIAL, "届いた特殊ﾒｯｾｰｼﾞの演出を表示しません\n特殊ﾒｯｾｰｼﾞを表示しない"},
    {ID_DESKTOP_PASTE_MEMO, "自分あてのﾒﾓをﾃﾞｽｸﾄｯﾌﾟに貼ります\nﾒﾓを貼る"},
    {ID_MESSAGE_NEW, "新しいﾒｯｾｰｼﾞを書きます\n新規ﾒｯｾｰｼﾞ"},
    {ID_LIST_REPLY, "選択したﾒｯｾｰｼﾞに返信します\n返信"},
    {ID_MESSAGE_PLAIN, "演出のないﾒｯｾｰｼﾞを書きます\n何もしないﾒｯｾｰｼﾞ"},
    {ID_MESSAGE_NORMAL, "通知の画面が開くﾒｯｾｰｼﾞを書きます\n通常のﾒｯｾｰｼﾞ"},
    {ID_MESSAGE_MEMO, "目立たないﾒﾓが貼られるﾒｯｾｰｼﾞを書きます\n目立たないﾒﾓのﾒｯｾｰｼﾞ"},
    {ID_MESSAGE_UFO, "UFOが飛んでくるﾒｯｾｰｼﾞを書きます\nUFOを飛ばすﾒｯｾｰｼﾞ"},
    {ID_MESSAGE_BUILDING, "ﾋﾞﾙが建つﾒｯｾｰｼﾞを書きます\nﾋﾞﾙの建築ﾒｯｾｰｼﾞ"},
    {ID_MESSAGE_SNOW, "ﾎﾞﾀﾝ雪が降るﾒｯｾｰｼﾞを書きます\nﾎﾞﾀﾝ雪を静かに降らす"},
    {ID_MESSAGE_DIAMOND_DUST, "ﾀﾞｲﾔﾓﾝﾄﾞﾀﾞｽﾄが舞うﾒｯｾｰｼﾞを書きます\nﾀﾞｲﾔﾓﾝﾄﾞﾀﾞｽﾄを見せてあげる"},
    {ID_CRYPT_ENCRYPT, "表示しているﾃｷｽﾄを暗号化します\n暗号化"},
    {ID_CRYPT_DECRYPT, "表示している暗号を解除します\n暗号解除"},
    {ID_SETTINGS_ADD_USER, "新しいﾕｰｻﾞｰを登録します\n新規ﾕｰｻﾞｰ追加"},
    {ID_SETTINGS_PHRASE_BUTTONS, "定型ﾎﾞﾀﾝの文を変更します\n定型ﾎﾞﾀﾝの変更"},
    {ID_SETTINGS_PASSWORD, "ﾛｸﾞｲﾝ中のﾕｰｻﾞｰのﾊﾟｽﾜｰﾄﾞを変更します\nﾊﾟｽﾜｰﾄﾞの変更"},
    {ID_SETTINGS_SYSTEM, "ﾈｯﾄﾜｰｸや表示の設定を変更します\nｼｽﾃﾑ設定"},
    {ID_HELP_INDEX, "ﾍﾙﾌﾟの目次を開きます\nﾍﾙﾌﾟ"},
    {ID_HELP_FINDER, "ﾍﾙﾌﾟの索引を開きます\n検索"},
    {ID_HELP_MESSAGE, "Murex21の使い方のﾋﾝﾄを表示します\nﾒｯｾｰｼﾞ"},
    {ID_HELP_HOME_PAGE, "くいろんそふとのﾎｰﾑﾍﾟｰｼﾞを開きます\nﾎｰﾑﾍﾟｰｼﾞ"},
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報とﾊﾞｰｼﾞｮﾝを表示します\nﾊﾞｰｼﾞｮﾝ情報"},
};

std::string StringPart(int command, bool tip)
{
    // A linear search in which the first entry of a command wins; a duplicate further down would
    // go unnoticed.
    for (const auto& [id, text] : kStrings) {
        if (id != command) continue;
        const std::string s = text;
        const auto cut = s.find('\n');
        // A text without a line break would serve whole as both: find gives npos, npos + 1 is 0,
        // and substr from 0 returns everything.
        return tip ? s.substr(cut + 1) : s.substr(0, cut);
    }
    // Reached for commands without an entry, such as ID_HELP or ID_EDIT_PASTE, which have no menu
    // item.
    return {};
}

}  // namespace

std::string CommandPrompt(int command)
{
    return StringPart(command, false);
}

std::string CommandTip(int command)
{
    return StringPart(command, true);
}
