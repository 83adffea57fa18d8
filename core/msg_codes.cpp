/*
 * Turns kind and open-state codes into CP932 texts, held in tables that are built on the first
 * call and indexed by the code itself.
 */
#include "core/msg_codes.h"

#include "platform/cp932.h"

#include <array>

std::string MsgKindMenuText(std::int32_t kind)
{
    static const std::array<std::string, 7> texts = {
        murex::cp932("何もしないﾒｯｾｰｼﾞ(&L)"),
        murex::cp932("通常のﾒｯｾｰｼﾞ(&N)"),
        murex::cp932("目立たないﾒﾓのﾒｯｾｰｼﾞ(&F)"),
        murex::cp932("UFOを飛ばすﾒｯｾｰｼﾞ(&U)"),
        murex::cp932("ﾋﾞﾙの建築ﾒｯｾｰｼﾞ(&B)"),
        murex::cp932("ﾎﾞﾀﾝ雪を静かに降らす(&G)"),
        murex::cp932("ﾀﾞｲﾔﾓﾝﾄﾞﾀﾞｽﾄを見せてあげる(&D)"),
    };
    // Entry order is the code's value: 2 gives the third text, while -1 or 7 gives an empty
    // string.
    return kind >= 0 && kind < static_cast<std::int32_t>(texts.size()) ? texts[kind] : std::string();
}

std::string MsgStateText(std::int32_t state)
{
    static const std::array<std::string, 4> texts = {murex::cp932("未"), murex::cp932("済"),
                                                     murex::cp932("忙"), murex::cp932("失敗")};
    return state >= 0 && state < static_cast<std::int32_t>(texts.size()) ? texts[state] : std::string();
}
