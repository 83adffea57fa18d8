/*
 * Turns the three texts of a password dialog into one verdict, stopping at the first failed check,
 * so that a refusal carries a single message and the field to focus, while the converted bytes
 * come back only on success.
 */
#include "core/password_rules.h"

#include <QString>

#include "core/key_constants.h"
#include "platform/cp932.h"

namespace {

PasswordVerdict refuse(const char* utf8, PasswordVerdict::Field focus)
{
    return {false, murex::cp932(utf8), focus, {}, {}};
}

}  // namespace

PasswordVerdict CheckNewPassword(const QString& password, const QString& reentry, const QString& hint)
{
    using Field = PasswordVerdict::Field;
    if (password.isEmpty()) return refuse("ﾊﾟｽﾜｰﾄﾞを入力して下さい", Field::Password);
    const auto bytes = murex::qstringToCp932(password);
    if (!bytes) return refuse("ﾊﾟｽﾜｰﾄﾞに使えない文字が含まれています", Field::Password);
    // Four full-width characters make 8 bytes and pass; seven ASCII letters fail.
    if (bytes->size() < kMinPasswordBytes)
        return refuse("ﾊﾟｽﾜｰﾄﾞは半角で 8 文字以上必要です", Field::Password);
    if (bytes->size() > kMaxPasswordBytes) return {false, PasswordTooLongMessage(), Field::Password, {}, {}};
    if (hint.isEmpty()) return refuse("「連想ｷｰ」がありません。必ず設定して下さい。", Field::Hint);
    const auto hintBytes = murex::qstringToCp932(hint);
    if (!hintBytes) return refuse("「連想ｷｰ」に使えない文字が含まれています", Field::Hint);
    // 256 bytes hold the 128 full-width characters that the message names.
    if (hintBytes->size() > kMaxHintBytes)
        return refuse("「連想ｷｰ」は全角で128文字までにして下さい", Field::Hint);
    if (hint == password) return refuse("ﾊﾟｽﾜｰﾄﾞと「連想ｷｰ」は変えて下さい！", Field::Hint);
    // Checked last, so a mismatch is reported only once both texts are acceptable.
    if (reentry != password) return refuse("再入力が違います", Field::Reentry);
    return {true, {}, Field::None, *bytes, *hintBytes};
}

std::string PasswordTooLongMessage()
{
    return murex::cp932("ﾊﾟｽﾜｰﾄﾞは半角で 88 文字（全角で 44 文字）までにして下さい");
}
