// The chat cipher: its built-in password frozen by known answers, the bounds of lines, passwords
// and received cipher texts, and lines that read back only with the same password.
#include <gtest/gtest.h>

#include <veilcode/cipher.h>

#include "core/chat_line.h"
#include "core/key_constants.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "test_env.h"

namespace {

// Key numbers in the order P, Q, N, shared by the tests below, so that two calls here differ by
// password and text alone.
const ChatNumbers kNumbers{kDefaultKeyP, kDefaultKeyQ, kDefaultKeyN};

TEST(ChatLine, KnownAnswers)
{
    // Compared with a spelled-out literal, so that a changed constant fails here even if the
    // default and the profile still agree with each other.
    EXPECT_STREQ(kDefaultChatPass, "glimvexu");
    EXPECT_EQ(KeyConstants::Defaults().chatPass, "glimvexu");
    murex::Profile profile(murex::test::testHome() + "/keys.ini");
    EXPECT_EQ(KeyConstants::FromProfile(profile).chatPass, "glimvexu");
    // Until this entry is stored the profile yields the built-in password; afterwards the stored
    // one wins.
    profile.writeString("Settings", "chat_pass", "office7");
    EXPECT_EQ(KeyConstants::FromProfile(profile).chatPass, "office7");

    CCipher cipher;
    std::string e;
    ASSERT_EQ(cipher.Char2E(kDefaultKeyP, kDefaultKeyQ, kDefaultChatPass, e), 0);
    EXPECT_EQ(e, "7452447402250041461");
    std::string line;
    // Seven bytes come out as fourteen hex digits, two for a byte.
    ASSERT_EQ(EncipherChatLine(cipher, kNumbers, kDefaultChatPass, "Murex21", line), ChatCheck::Ok);
    EXPECT_EQ(line, "5FC13A844F37FC");
}

TEST(ChatLine, TheSamePasswordReadsTheLineBackAnotherReadsOtherBytes)
{
    CCipher cipher;
    std::string full;
    // 漢 takes two bytes in CP932, so fifty of them make 100 bytes.
    for (int i = 0; i < 50; ++i)
        full += murex::cp932("漢");
    for (const std::string& text : {std::string("hello"), murex::cp932("こんにちは"), full}) {
        std::string sent, read, other;
        ASSERT_EQ(EncipherChatLine(cipher, kNumbers, "pw", text, sent), ChatCheck::Ok);
        EXPECT_EQ(sent.size(), 2 * text.size());
        // The text's plain hex form has the same length, so only this comparison shows that the
        // bytes were really enciphered.
        EXPECT_NE(sent, cipher.CString2CStringHex(text));
        ASSERT_TRUE(DecipherChatLine(cipher, kNumbers, "pw", sent, read));
        EXPECT_EQ(read, text);
        // A wrong password is not detected: the call succeeds and gives as many bytes as the text
        // had, but other ones.
        ASSERT_TRUE(DecipherChatLine(cipher, kNumbers, "other", sent, other));
        EXPECT_EQ(other.size(), text.size());
        EXPECT_NE(other, text) << text;
    }
}

TEST(ChatLine, InputTheCipherCannotTakeIsRefused)
{
    struct Case {
        std::size_t line, password;
        ChatCheck check;
    } cases[] = {
        {kMaxChatLineBytes, 1, ChatCheck::Ok},
        {kMaxChatLineBytes + 1, 1, ChatCheck::LineTooLong},
        {1, 0, ChatCheck::EmptyPassword},
        {1, kMaxChatPasswordBytes, ChatCheck::Ok},
        {1, kMaxChatPasswordBytes + 1, ChatCheck::PasswordTooLong},
    };
    CCipher cipher;
    for (const Case& c : cases) {
        // A refused line must leave the output as it was, which an empty string could not show.
        std::string out = "untouched";
        const ChatCheck check =
            EncipherChatLine(cipher, kNumbers, std::string(c.password, 'p'), std::string(c.line, 'x'), out);
        EXPECT_EQ(check, c.check) << c.line << " " << c.password;
        if (check != ChatCheck::Ok) {
            EXPECT_EQ(out, "untouched");
        }
    }
}

TEST(ChatLine, AReceivedTextThatIsNotACipherTextIsNotRead)
{
    CCipher cipher;
    std::string good;
    ASSERT_EQ(EncipherChatLine(cipher, kNumbers, "pw", std::string(100, 'z'), good), ChatCheck::Ok);
    // In turn: an odd number of digits, lower case, a space, letters beyond F, one byte more than
    // the 100 of good, and an embedded NUL. The last literal is split because \01 would read as
    // one octal escape, and its length is given because the NUL would end it.
    for (const std::string& bad : {std::string("ABC"), std::string("abcd"), std::string("12 4"),
                                   std::string("XY"), good + "00", std::string("00\0" "1", 4)}) {
        std::string text = "untouched";
        EXPECT_FALSE(DecipherChatLine(cipher, kNumbers, "pw", bad, text)) << bad;
        EXPECT_EQ(text, "untouched");
    }
    std::string text;
    EXPECT_FALSE(DecipherChatLine(cipher, kNumbers, "", good, text));
    EXPECT_FALSE(UnreadableChatLine().empty());
}

}  // namespace
