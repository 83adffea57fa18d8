/*
 * Exercises the text form of a cipher, Base64 lines between a begin and an end marker line, in
 * both directions: a block is made from bytes, found again in a window's text, decoded, and
 * swapped for the plain text. An in-memory window holds its text both whole and split into lines,
 * because the code under test writes the first and reads the second. The last test takes the path
 * through work files on disk and checks that they are gone afterwards.
 */
#include <gtest/gtest.h>

#include "crypt/marked_block.h"
#include "crypt_fixture.h"
#include "platform/cp932.h"
#include "scripted_prompt.h"

using namespace crypt_test;

namespace {

// Lines end at CR LF only; a lone LF stays inside its line. Text after the last break counts as a
// line, but a break at the very end adds no empty one: "a\r\n\r\nb" gives "a", "" and "b", while
// "a\r\n" gives just "a".
std::vector<std::string> SplitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

class FakeWindow : public MarkedTextWindow {
public:
    explicit FakeWindow(std::string text = {}) { SetWindowText(std::move(text)); }
    int LineCount() const override { return unknownCount ? -1 : static_cast<int>(lines.size()); }
    std::string Line(int index) const override { return lines[static_cast<std::size_t>(index)]; }
    void SetWindowText(const std::string& text) override
    {
        this->text = text;
        lines = SplitCrLf(text);
    }
    std::string text;
    std::vector<std::string> lines;
    // Makes LineCount answer -1, for which GetCipherText has a message of its own, different from
    // the one for a damaged block.
    bool unknownCount = false;
};

}  // namespace

TEST(MarkedBlock, LayoutAtWidth70)
{
    CUtility util;
    // 300 bytes make 400 Base64 characters: five full lines of 70 and a rest of 50. With the two
    // markers and the two empty lines inside them, that is 10 lines.
    const std::string block = MakeMarkedBlock(util, std::string(300, '\x5A'), 70);
    const auto lines = SplitCrLf(block);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], kBlockBeginLine);
    EXPECT_EQ(lines[1], "");
    for (int i = 2; i < 7; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].size(), 70u);
    EXPECT_EQ(lines[7].size(), 50u);
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], kBlockEndLine);
    // SplitCrLf drops a final break, so the line count above cannot show it.
    EXPECT_EQ(block.substr(block.size() - 2), "\r\n");

    // 105 bytes: 140 characters, two full lines, then two empty lines before the end line.
    const auto exact = SplitCrLf(MakeMarkedBlock(util, std::string(105, 'a'), 70));
    ASSERT_EQ(exact.size(), 7u);
    EXPECT_EQ(exact[4], "");
    EXPECT_EQ(exact[5], "");
}

TEST(MarkedBlock, ReadsBackAtEveryWidth)
{
    CUtility util;
    const std::string cipher = readFile(std::string(MUREX_CRYPT_TEST_DATA) + "/golden.hv3");
    for (const int width : {-5, 1, 70, 200, 250}) {
        SCOPED_TRACE(width);
        // The block ends with its own CR LF, so "Regards" starts a new line. Neither it nor the
        // greeting may leak into the extracted text.
        FakeWindow window("Dear Taro,\r\n" + MakeMarkedBlock(util, cipher, width) + "Regards");
        std::string text;
        ASSERT_EQ(ExtractCipherText(window, text), CipherTextStatus::Found);
        EXPECT_EQ(util.Base64Decode(text), cipher);
    }
    // Blanks around the lines do not matter.
    FakeWindow padded;
    // Only lines is filled and text stays empty, which is enough for reading through LineCount and
    // Line.
    for (const auto& line : SplitCrLf(MakeMarkedBlock(util, cipher, 70)))
        padded.lines.push_back("  " + line + " \t");
    std::string text;
    ASSERT_EQ(ExtractCipherText(padded, text), CipherTextStatus::Found);
    EXPECT_EQ(util.Base64Decode(text), cipher);
}

TEST(MarkedBlock, GetCipherTextMessages)
{
    // An end line without a begin line gives an empty text and no message, whereas a missing end
    // line or no marker at all also brings up the message about a damaged cipher.
    const struct {
        const char* name;
        std::string text;
        bool unknownCount;
        std::string expected;
        std::vector<std::string> messages;
    } cases[] = {
        {"block", std::string(kBlockBeginLine) + "\r\nQUJD\r\n" + kBlockEndLine, false, "QUJD", {}},
        {"end line only", "QUJD\r\n" + std::string(kBlockEndLine), false, "", {}},
        {"no end line",
         std::string(kBlockBeginLine) + "\r\nQUJD",
         false,
         "",
         {murex::cp932("暗号文では無いか、または暗号文が壊れています")}},
        {"no begin line",
         "just text",
         false,
         "",
         {murex::cp932("暗号文では無いか、または暗号文が壊れています")}},
        {"no line count", "", true, "", {murex::cp932("暗号ﾃﾞｰﾀがありません")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindow window(c.text);
        window.unknownCount = c.unknownCount;
        murex::test::ScriptedPrompt prompts;
        EXPECT_EQ(GetCipherText(window, &prompts), c.expected);
        EXPECT_EQ(prompts.texts(), c.messages);
    }
}

TEST(MarkedBlock, ReplaceFirstBlock)
{
    const std::string block = std::string(kBlockBeginLine) + "\r\n\r\nQUJD\r\n\r\n" + kBlockEndLine + "\r\n";
    const std::string plain = "plain one\r\nplain two\r\n";
    // Without a begin line the old text is dropped and the plain text alone is left. Without an
    // end line the text before the begin line is kept and everything from that line on is
    // replaced. In each case the result ends in CR LF, even where the input did not, as with
    // "last".
    const struct {
        const char* name;
        std::string text;
        std::string result;
        ReplaceOutcome outcome;
    } cases[] = {
        {"before and after kept", "first\r\n" + block + "last", "first\r\n" + plain + "last\r\n",
         ReplaceOutcome::Replaced},
        {"only the first block", block + block, plain + block, ReplaceOutcome::Replaced},
        {"indented markers", "  " + std::string(kBlockBeginLine) + "\r\nQUJD\r\n" + kBlockEndLine + " \r\nx",
         plain + "x\r\n", ReplaceOutcome::Replaced},
        {"no begin line", "nothing here\r\n", plain, ReplaceOutcome::NoBegin},
        {"no end line", "first\r\n" + std::string(kBlockBeginLine) + "\r\nQUJD", "first\r\n" + plain,
         ReplaceOutcome::NoEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceOutcome outcome{};
        EXPECT_EQ(ReplaceFirstBlock(c.text, plain, &outcome), c.result);
        EXPECT_EQ(outcome, c.outcome);
    }
    // A lone LF becomes CR LF, an existing CR LF is not doubled, and the last line gets a break.
    EXPECT_EQ(TextWithCrLf("a\nb\r\nc"), "a\r\nb\r\nc\r\n");
}

TEST(MarkedBlock, WindowOperationsUseAndRemoveTheWorkFiles)
{
    CUtility util;
    murex::test::ScriptedPrompt prompts;
    const std::string folder = FreshFolder();
    const std::string cipherPath = folder + "mail_data.pdt.hv3";
    const std::string plainPath = folder + "mail_data.pdt";
    const std::string tempPath = folder + "temp_data.pdt";
    const std::string cipher = readFile(std::string(MUREX_CRYPT_TEST_DATA) + "/golden.hv3");

    murex::replaceFileAtomically(cipherPath, cipher);
    FakeWindow window("old text");
    std::string out;
    EncryptToMarkedBlock(window, cipherPath, 70, out, util, &prompts);
    EXPECT_EQ(window.text, out);
    EXPECT_EQ(out, MakeMarkedBlock(util, cipher, 70));
    EXPECT_FALSE(Exists(cipherPath));

    // The file is gone now: a message, and the window keeps its text.
    EncryptToMarkedBlock(window, cipherPath, 70, out, util, &prompts);
    EXPECT_EQ(prompts.texts(),
              std::vector<std::string>{murex::cp932("ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾃﾞｰﾀ保存関連のｴﾗｰです(1222)")});
    EXPECT_EQ(window.text, out);

    // The failed call must have left the block in out, as the markers in it are needed here.
    window.SetWindowText("Hello\r\n" + out + "Bye");
    // The text put into the window comes from this file, not from decoding the block. Its lone LF
    // and its missing final break both come out as CR LF.
    murex::replaceFileAtomically(plainPath, "secret line\nsecond");
    DecryptMarkedBlock(window, plainPath, tempPath, util, &prompts);
    EXPECT_EQ(window.text, "Hello\r\nsecret line\r\nsecond\r\nBye\r\n");
    EXPECT_FALSE(Exists(plainPath));
    EXPECT_FALSE(Exists(tempPath));

    // The user replaced the text meanwhile: the plain text alone.
    window.SetWindowText("something else");
    SmartDecryptBlock(window, "plain\r\n", tempPath, util, &prompts);
    EXPECT_EQ(window.text, "plain\r\n");
    EXPECT_FALSE(Exists(tempPath));
}
