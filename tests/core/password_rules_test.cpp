/*
 * Runs the check of a new password through a table of inputs and compares the verdict, the message
 * and the field to focus. Lengths count CP932 bytes, not characters, and an accepted verdict also
 * carries the password and hint converted to CP932.
 */
#include "core/password_rules.h"

#include <gtest/gtest.h>

#include <QString>

#include "platform/cp932.h"

using Field = PasswordVerdict::Field;

TEST(PasswordRules, ChecksInOrderCountingBytes)
{
    const QString eight = "abcdefgh";
    const QString fourWide = QString::fromUtf8("日本語文");  // 8 CP932 bytes
    struct Case {
        const char* what;
        QString password, reentry, hint;
        const char* message;  // UTF-8; null when accepted
        Field focus;
    };
    // The edges are 8 and 88 bytes: four full-width characters make 8 and pass, three make 6 and
    // fail, and 89 is too long. Two rows break more than one rule to pin the order, since both a
    // short password and an unencodable one are reported ahead of a differing re-entry.
    const Case cases[] = {
        {"empty", "", "", "h", "ﾊﾟｽﾜｰﾄﾞを入力して下さい", Field::Password},
        {"7 bytes, re-entry differs too", "abcdefg", "x", "h", "ﾊﾟｽﾜｰﾄﾞは半角で 8 文字以上必要です",
         Field::Password},
        {"8 bytes", eight, eight, "h", nullptr, Field::None},
        {"4 full-width characters", fourWide, fourWide, "h", nullptr, Field::None},
        {"3 full-width characters", QString::fromUtf8("日本語"), QString::fromUtf8("日本語"), "h",
         "ﾊﾟｽﾜｰﾄﾞは半角で 8 文字以上必要です", Field::Password},
        {"hint missing", eight, eight, "", "「連想ｷｰ」がありません。必ず設定して下さい。", Field::Hint},
        {"hint equal to password", eight, eight, eight, "ﾊﾟｽﾜｰﾄﾞと「連想ｷｰ」は変えて下さい！", Field::Hint},
        {"re-entry differs", eight, "abcdefgX", "h", "再入力が違います", Field::Reentry},
        {"88 bytes", QString(88, 'p'), QString(88, 'p'), "h", nullptr, Field::None},
        {"too long", QString(89, 'p'), QString(89, 'p'), "h",
         "ﾊﾟｽﾜｰﾄﾞは半角で 88 文字（全角で 44 文字）までにして下さい", Field::Password},
        {"outside CP932", QString::fromUtf8("abcdefgh\xF0\x9F\x98\x80"), "", "h",
         "ﾊﾟｽﾜｰﾄﾞに使えない文字が含まれています", Field::Password},
        {"hint outside CP932", eight, eight, QString::fromUtf8("\xF0\x9F\x98\x80"),
         "「連想ｷｰ」に使えない文字が含まれています", Field::Hint},
    };
    for (const auto& c : cases) {
        const PasswordVerdict v = CheckNewPassword(c.password, c.reentry, c.hint);
        EXPECT_EQ(v.ok, c.message == nullptr) << c.what;
        // The table holds UTF-8 while verdict messages are CP932, so the expected text is
        // converted first; acceptance means an empty message.
        EXPECT_EQ(v.message, c.message ? murex::cp932(c.message) : std::string()) << c.what;
        EXPECT_EQ(v.focus, c.focus) << c.what;
    }
    const PasswordVerdict ok = CheckNewPassword(fourWide, fourWide, "h");
    EXPECT_EQ(ok.password, murex::cp932("日本語文"));
    EXPECT_EQ(ok.hint, "h");
}
