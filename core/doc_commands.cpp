/*
 * Finds a menu command's caption in a fixed table and converts it to CP932 for each caller.
 */
#include "core/doc_commands.h"

#include "platform/cp932.h"

std::string DocCommandText(int command)
{
    // Static, so the table is built once, on the first call. In a caption & marks the access key
    // and the tab sets off the shortcut text.
    static const std::pair<int, const char*> texts[] = {
        {ID_FILE_EMPTY_TRASH, "ｺﾞﾐ箱ﾌｫﾙﾀﾞを空にする(&G)"},
        {ID_FILE_EXIT_RESIDENT, "常駐Murex21の終了(&J)"},
        {ID_EDIT_UNDO, "元に戻す(&U)\tCtrl+Z"},
        {ID_EDIT_FIND_MESSAGE, "ﾒｯｾｰｼﾞを検索(&F)\tCtrl+F"},
        {ID_VIEW_INFO_LIST, "情報一覧ﾀﾞｲｱﾛｸﾞ(J)"},
        {ID_MODE_BUSY, "忙しい（何も受け付けない）(&A)"},
        {ID_MODE_NO_SPECIAL, "特殊ﾒｯｾｰｼﾞを表示しない(&E)"},
        {ID_DESKTOP_PASTE_MEMO, "ﾒﾓを貼る(&M)"},
        {ID_MESSAGE_NEW, "新規ﾒｯｾｰｼﾞ(&S)"},
        {ID_MESSAGE_PLAIN, "何もしないﾒｯｾｰｼﾞ(&L)"},
        {ID_MESSAGE_NORMAL, "通常のﾒｯｾｰｼﾞ(&N)"},
        {ID_MESSAGE_MEMO, "目立たないﾒﾓのﾒｯｾｰｼﾞ(&F)"},
        {ID_MESSAGE_UFO, "UFOを飛ばすﾒｯｾｰｼﾞ(&U)"},
        {ID_MESSAGE_BUILDING, "ﾋﾞﾙの建築ﾒｯｾｰｼﾞ(&B)"},
        {ID_MESSAGE_SNOW, "ﾎﾞﾀﾝ雪を静かに降らす(&G)"},
        {ID_MESSAGE_DIAMOND_DUST, "ﾀﾞｲﾔﾓﾝﾄﾞﾀﾞｽﾄを見せてあげる(&D)"},
        {ID_SETTINGS_ADD_USER, "新規ﾕｰｻﾞｰ追加(&K)"},
        {ID_SETTINGS_PHRASE_BUTTONS, "定型ﾎﾞﾀﾝの変更(&B)"},
        {ID_SETTINGS_PASSWORD, "ﾕｰｻﾞｰﾊﾟｽﾜｰﾄﾞの変更(&S)"},
        {ID_SETTINGS_SYSTEM, "ｼｽﾃﾑ設定(&P)"},
        {ID_HELP_MESSAGE, "ﾒｯｾｰｼﾞ(&W)"},
        {ID_HELP_HOME_PAGE, "くいろんそふとﾎｰﾑﾍﾟｰｼﾞ(&N)"},
    };
    for (const auto& [id, text] : texts)
        if (id == command) return murex::cp932(text);
    // Identifiers without a row end here, among them the ViewCommand ones such as ID_LIST_DELETE,
    // so callers must expect an empty text.
    return {};
}
