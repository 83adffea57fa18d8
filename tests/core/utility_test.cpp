/*
 * Exercises the CUtility toolbox, from text and number conversion through file work to drawing.
 * CUtility takes an optional prompt and an optional window-system object; the tests pass a
 * ScriptedPrompt to collect the messages shown and a FakeGui to record opened URLs and painted
 * text. File tests each work in a folder of their own below the test home and compare the raw
 * bytes on disk. Tests that expect fixed random digits reseed the generator after building a
 * CUtility, because its construction seeds that generator from the clock.
 */
#include "core/utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/line_source.h"
#include "core/utility_gui.h"
#include "platform/cp932.h"
#include "platform/msvc_rand.h"
#include "read_file.h"
#include "scripted_prompt.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

// Creates the folder when needed and returns its path without a trailing slash; asking twice for
// the same name is allowed.
std::string dir(const std::string& name)
{
    const std::string path = murex::test::testHome() + "/" + name;
    fs::create_directories(path);
    return path;
}

using murex::test::readFile;

void writeFile(const std::string& path, std::string_view bytes)
{
    // Binary mode keeps line ends as given, and the temporary stream closes at the end of the
    // statement, so the file is complete when the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A LineSource held in memory. The count -2 means the true number of lines; another value is
// reported as it stands, so a test can pass -1 and play a source that fails to count.
class Lines : public LineSource {
public:
    explicit Lines(std::vector<std::string> lines, int count = -2) : lines_(std::move(lines)), count_(count)
    {
    }
    int LineCount() const override { return count_ == -2 ? static_cast<int>(lines_.size()) : count_; }
    // at() throws for an index outside the list, so a caller that reads too far fails the test.
    std::string Line(int index) const override { return lines_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::string> lines_;
    int count_;
};

}  // namespace

TEST(UtilityBase64, Rfc4648Vectors)
{
    const CUtility u;
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(u.Base64Encode(plain), coded) << plain;
        EXPECT_EQ(u.Base64Decode(coded), plain) << coded;
    }
    // Covers every byte value, NUL included. 256 is 3 * 85 + 1, so the round trip also ends in a
    // padded group.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(u.Base64Decode(u.Base64Encode(all)), all);
    // The bits 111110 111111 111100 are 62, 63 and 60, which reach the last two characters of the
    // alphabet, + and /, and then 8.
    EXPECT_EQ(u.Base64Encode("\xFB\xFF"), "+/8=");
}

TEST(UtilityBase64, DecodingPaddingRules)
{
    const CUtility u;
    // Only the last group shortens the result; a short group reads as if padded with NULs.
    const std::pair<const char*, std::size_t> lengths[] = {
        {"QUJD", 3}, {"QUI=", 2}, {"QQ==", 1},     {"Q=", 1}, {"QUI", 2},
        {"QQ", 1},   {"=QQQ", 0}, {"!!!!QUJD", 6}, {"", 0},
    };
    // In "!!!!QUJD" the unknown characters still count as a full group of three bytes, hence 6. In
    // "=QQQ" the padding opens the last group, so nothing of it remains.
    for (const auto& [text, length] : lengths)
        EXPECT_EQ(u.Base64Decode(text).size(), length) << text;
    EXPECT_EQ(u.Base64Decode("QUI"), "AB");
    for (int v = 0; v < 64; ++v)
        EXPECT_EQ(u.Base64Value(u.Base64Char(v)[0]), v);
    // 255 lies outside the digit range 0 to 63 and marks a character that is no Base64 digit.
    EXPECT_EQ(u.Base64Value('='), 255);
    EXPECT_EQ(u.Base64Value('\0'), 255);
}

TEST(Utility, InsertLineBreaks)
{
    const CUtility u;
    const std::string s140(140, 'x');
    const std::string out140 = u.InsertLineBreaks(s140, 70);
    // A break follows each full line, even the last one; the 71-character case shows that a
    // partial last line gets none.
    EXPECT_EQ(out140, std::string(70, 'x') + "\r\n" + std::string(70, 'x') + "\r\n");
    EXPECT_EQ(u.InsertLineBreaks(std::string(71, 'x'), 70), std::string(70, 'x') + "\r\nx");
    // A width of zero or less is taken as one character.
    EXPECT_EQ(u.InsertLineBreaks("ab", 0), "a\r\nb\r\n");
    EXPECT_EQ(u.InsertLineBreaks("ab", -3), "a\r\nb\r\n");
    EXPECT_EQ(u.InsertLineBreaks("", 70), "");
}

TEST(Utility, NumberTextsIgnoreTheLocale)
{
    const CUtility u;
    // Copied into a string because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    // The German locale writes a decimal comma, so formatting that followed the locale would give
    // "36892,500000".
    EXPECT_EQ(u.DoubleToStr(36892.5), "36892.500000");
    EXPECT_EQ(u.DoubleToStr1(-0.05), "-0.1");
    // Leading blanks are skipped and parsing stops at the first character that does not belong to
    // the number; a text without a number gives 0.
    EXPECT_DOUBLE_EQ(u.StrToDouble("  36892.75xyz"), 36892.75);
    EXPECT_DOUBLE_EQ(u.StrToDouble("+1.5"), 1.5);
    EXPECT_EQ(u.StrToDouble("abc"), 0.0);
    // The locale belongs to the whole process, so leaving it changed would affect the tests that
    // follow.
    std::setlocale(LC_NUMERIC, old.c_str());
}

TEST(Utility, WholeNumbersAndAngles)
{
    const CUtility u;
    EXPECT_EQ(u.IntToStr(-12), "-12");
    EXPECT_EQ(u.StrToLong(" \t-12abc"), -12);
    EXPECT_EQ(u.StrToLong("+7"), 7);
    EXPECT_EQ(u.StrToLong("x1"), 0);
    // Values out of range stop at the 32-bit limits and do not wrap around.
    EXPECT_EQ(u.StrToLong("99999999999"), INT32_MAX);
    EXPECT_EQ(u.StrToLong("-99999999999"), INT32_MIN);
    EXPECT_DOUBLE_EQ(u.DegToRad(180), std::acos(-1.0));
}

TEST(Utility, RectangleTexts)
{
    const CUtility u;
    // A field has four columns with the sign among them, so -5 is written -005. -999 and 9999 are
    // the extremes that still fit and come back unchanged.
    const struct {
        WindowRect rect;
        const char* text;
    } table[] = {
        {{10, 20, 300, 400}, "0010 0020 0300 0400"},
        {{-5, -999, 9999, 0}, "-005 -999 9999 0000"},
        {{0, 0, 0, 0}, "0000 0000 0000 0000"},
    };
    for (const auto& [r, text] : table) {
        EXPECT_EQ(u.RectToStr(r.left, r.top, r.right, r.bottom), text);
        EXPECT_EQ(u.StrToRect(text), r) << text;
    }
    // An empty text gives a default rectangle, while a text that ends early gives zero for the
    // fields it lacks.
    EXPECT_EQ(u.StrToRect(""), (WindowRect{0, 0, 200, 200}));
    EXPECT_EQ(u.StrToRect("0010 0020"), (WindowRect{10, 20, 0, 0}));
    // A number wider than four digits shifts the fields after it.
    EXPECT_EQ(u.RectToStr(12345, 1, 2, 3), "12345 0001 0002 0003");
}

TEST(Utility, StringCuts)
{
    const CUtility u;
    // The number is how many characters to drop from the end, not how many to keep. Dropping more
    // than the text has returns it whole.
    EXPECT_EQ(u.StrLeft("abc", 3), "");
    EXPECT_EQ(u.StrLeft("abc", 4), "abc");
    EXPECT_EQ(u.StrLeft("abc", 1), "ab");
    // StrRight drops from the front instead, and a count beyond the length returns a message text
    // in CP932, not the original.
    EXPECT_EQ(u.StrRight("abc", 1), "bc");
    EXPECT_EQ(u.StrRight("abc", 3), "");
    EXPECT_EQ(u.StrRight("abc", 4), murex::cp932("文字列が短すぎます...StrRight"));
    EXPECT_EQ(u.StrCutTail("/data/taro/in.box", "in.box"), "/data/taro/");
}

TEST(Utility, PadNumberWithFixedGenerator)
{
    const CUtility u;
    // With seed 1 the first draw is 41, giving the digit 41 % 9 + 1 = 6. The thirteenth is 23281,
    // giving the separator 23281 % 68 + 58 = 83, which is S.
    murex::msvcSrand(1);
    // The twelve digits are drawn first, then the separator that stands before them.
    EXPECT_EQ(u.PadNumber("123", 16), "123S698592418393");
    murex::msvcSrand(1);
    EXPECT_EQ(u.PadNumber(std::string(15, '7'), 16), std::string(15, '7') + "c");  // 41 % 68 + 58
    // A text already longer than the width is not cut and still gets its separator: 20 + 1.
    EXPECT_EQ(u.PadNumber(std::string(20, '7'), 16).size(), 21u);
    for (int i = 0; i < 200; ++i) {
        const std::string padded = u.PadNumber("9", 16);
        ASSERT_EQ(padded.size(), 16u);
        // The separator runs from 58 (:) to 58 + 67 = 125 (}), so it is never a digit and the end
        // of the real number can be found again. The filler digits never include 0.
        EXPECT_GE(padded[1], ':');
        EXPECT_LE(padded[1], '}');
        EXPECT_EQ(padded.find_first_not_of("123456789", 2), std::string::npos) << padded;
    }
}

TEST(Utility, ConstructionSeedsTheThreadGenerator)
{
    // A known seed beforehand: if construction did not reseed, the first draw would be the one
    // that belongs to seed 1.
    murex::msvcSrand(1);
    const CUtility a;
    const int first = murex::msvcRand();
    murex::MsvcRandom expected(static_cast<std::uint32_t>(std::time(nullptr)));
    const int fromNow = expected.next();
    // The clock may move on to the next second between the construction and this point, so the
    // second before is accepted too.
    murex::MsvcRandom previous(static_cast<std::uint32_t>(std::time(nullptr) - 1));
    EXPECT_TRUE(first == fromNow || first == previous.next());
}

TEST(UtilityFiles, MakeFoldersAndIsFileMissing)
{
    const CUtility u;
    const std::string base = dir("mk");
    // The result is true only when folders were made, so a path that already exists gives false,
    // just as a failure does.
    EXPECT_FALSE(u.MakeFolders(base));
    EXPECT_FALSE(u.IsFileMissing(base));
    EXPECT_TRUE(u.IsFileMissing(base + "/none"));

    EXPECT_TRUE(u.MakeFolders(base + "/outer/inner"));
    EXPECT_TRUE(fs::is_directory(base + "/outer/inner"));

    writeFile(base + "/file", "x");
    EXPECT_FALSE(u.MakeFolders(base + "/file/a/b"));
    EXPECT_TRUE(u.IsFileMissing(base + "/file/a"));
    EXPECT_FALSE(u.MakeFolders(base + "/file"));
}

TEST(UtilityFiles, ListSubFolders)
{
    const CUtility u;
    const std::string base = dir("list");
    fs::create_directories(base + "/taro");
    fs::create_directories(base + "/hanako");
    writeFile(base + "/note.txt", "x");
    // The old entry shows that the list is replaced and not appended to; the missing folder below
    // empties it as well.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(u.ListSubFolders(base, names), 2);
    // Directories are read in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"hanako", "taro"}));
    EXPECT_EQ(u.ListSubFolders(base + "/missing", names), 0);
    EXPECT_TRUE(names.empty());
}

TEST(UtilityFiles, ShredOverwritesTheDataBeforeDeleting)
{
    murex::test::ScriptedPrompt prompts;
    const CUtility u(&prompts);
    const std::string base = dir("shred");
    writeFile(base + "/secret", "hello");
    // A hard link keeps the data reachable after the first name is deleted, which is the only way
    // to see what was written over it.
    ASSERT_EQ(::link((base + "/secret").c_str(), (base + "/link").c_str()), 0);

    EXPECT_TRUE(u.ShredFile(base + "/secret"));
    EXPECT_FALSE(fs::exists(base + "/secret"));
    // Five bytes of "hello" become five S, so the overwrite covers the exact length.
    EXPECT_EQ(readFile(base + "/link"), "SSSSS");  // the same data, seen through the other name
    EXPECT_TRUE(prompts.texts().empty());
}

TEST(UtilityFiles, ShredFailuresAreShownAndLeaveFilesAlone)
{
    murex::test::ScriptedPrompt prompts;
    const CUtility u(&prompts);
    const std::string base = dir("shred2");
    const std::string missing = base + "/missing";
    EXPECT_FALSE(u.ShredFile(missing));
    // One failure shows two messages in this order, first that the data cannot be read and then
    // that shredding failed, each starting with the path.
    EXPECT_EQ(prompts.texts(),
              (std::vector<std::string>{missing + murex::cp932("のﾃﾞｰﾀが読み込めません"),
                                        missing + murex::cp932("のｼｭﾚｯﾀﾞｰに失敗しました。")}));
    // A symbolic link is refused, and what it points to is not touched.
    writeFile(base + "/target", "keep");
    fs::create_symlink(base + "/target", base + "/alias");
    EXPECT_FALSE(u.ShredFile(base + "/alias"));
    EXPECT_EQ(readFile(base + "/target"), "keep");
    EXPECT_TRUE(fs::is_symlink(base + "/alias"));
}

TEST(UtilityFiles, SaveEditTextWritesWholeLines)
{
    murex::test::ScriptedPrompt prompts;
    const CUtility u(&prompts);
    const std::string path = dir("edit") + "/out.txt";
    std::size_t size = 0;
    EXPECT_TRUE(u.SaveEditText(Lines({"a", "b"}), path, size));
    // Line breaks stand between lines only, so the last line has none and the size is 1 + 2 + 1 =
    // 4.
    EXPECT_EQ(readFile(path), "a\r\nb");
    EXPECT_EQ(size, 4u);

    const std::string longLine(5000, 'L');
    // The sizes add up to 5000 + 2 + 0 + 2 + 2 = 5006. The last line is one two-byte CP932
    // character whose second byte equals a backslash and must pass unchanged.
    EXPECT_TRUE(u.SaveEditText(Lines({longLine, "", "\x95\x5C"}), path, size));
    EXPECT_EQ(readFile(path), longLine + "\r\n\r\n\x95\x5C");
    EXPECT_EQ(size, 5006u);

    // No lines is a success that leaves an empty file, with the longer text from before gone.
    EXPECT_TRUE(u.SaveEditText(Lines({}), path, size));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(prompts.texts().empty());
}

TEST(UtilityFiles, SaveEditTextFailures)
{
    murex::test::ScriptedPrompt prompts;
    const CUtility u(&prompts);
    const std::string path = dir("edit2") + "/out.txt";
    writeFile(path, "old");
    // 77 is a marker: the size is assigned on success only.
    std::size_t size = 77;
    // A negative line count is refused before the destination is opened for writing, which is why
    // "old" is still there at the end.
    EXPECT_FALSE(u.SaveEditText(Lines({"a"}, -1), path, size));
    EXPECT_FALSE(u.SaveEditText(Lines({"a"}), dir("edit2") + "/no/such/folder/out.txt", size));
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{murex::cp932("ﾌﾟﾛｸﾞﾗﾑ内部ｴﾗｰ2002/11/21"),
                                                         murex::cp932("ﾌｧｲﾙ作成ｼｽﾃﾑｴﾗｰ。")}));
    EXPECT_EQ(prompts.asked()[0].icon, murex::PromptIcon::Warning);
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(readFile(path), "old");
}

TEST(UtilityFiles, TextLists)
{
    const CUtility u;
    const std::string base = dir("lists");
    std::vector<std::string> list{"stale"};
    EXPECT_TRUE(u.LoadTextList(list, base + "/new.txt"));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(fs::exists(base + "/new.txt"));  // a missing file is created empty

    const std::vector<std::string> entries{"one", "", "\x95\x5C\x8E\xA6", "last"};
    ASSERT_TRUE(u.SaveTextList(entries, base + "/l.txt"));
    // Unlike SaveEditText, each entry is followed by a line break, the last one too, so empty
    // entries survive the round trip.
    EXPECT_EQ(readFile(base + "/l.txt"), "one\r\n\r\n\x95\x5C\x8E\xA6\r\nlast\r\n");
    EXPECT_TRUE(u.LoadTextList(list, base + "/l.txt"));
    EXPECT_EQ(list, entries);

    // LF and CRLF both end a line, a lone CR stays part of the text, and a last line without an
    // end still counts.
    writeFile(base + "/mixed.txt", "a\nb\r\nc\rd\ne");
    EXPECT_TRUE(u.LoadTextList(list, base + "/mixed.txt"));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c\rd", "e"}));

    EXPECT_FALSE(u.SaveTextList(entries, base + "/missing/l.txt"));
    // A path that exists but cannot be read is not replaced by an empty file.
    EXPECT_FALSE(u.LoadTextList(list, base));
    // The list is emptied even when loading fails, so no entries from the previous file remain.
    EXPECT_TRUE(list.empty());
}

TEST(Utility, HexTexts)
{
    CUtility u;
    EXPECT_EQ(u.StrToHex("AB\x95\x5C"), "4142955C");
    EXPECT_EQ(u.StrToHex(std::string("A\0B", 3)), "41");  // the text ends at its first NUL
    // 127 characters is the longest text converted; one more gives an empty result, the same as
    // for empty input.
    EXPECT_EQ(u.StrToHex(std::string(127, 'z')).size(), 254u);
    EXPECT_EQ(u.StrToHex(std::string(128, 'z')), "");
    EXPECT_EQ(u.StrToHex(""), "");

    EXPECT_EQ(u.HexToStr("4142955C"), "AB\x95\x5C");
    // The byte 00 ends the decoded text, so 42 and 43 are lost.
    EXPECT_EQ(u.HexToStr("41004243"), "A");
    // 200 digits is the limit here, lower than the 254 StrToHex can produce. 77 hex is w.
    EXPECT_EQ(u.HexToStr(std::string(200, '7')), std::string(100, 'w'));
    // Refused in turn: an odd number of digits, a lower-case digit, a character that is no hex
    // digit, and a text over the limit.
    for (const std::string& refused :
         {std::string("414"), std::string("4a"), std::string("4G"), std::string(202, '7')})
        EXPECT_EQ(u.HexToStr(refused), "") << refused;
}

TEST(UtilityFiles, FileToHexFile)
{
    CUtility u;
    const std::string base = dir("hex");
    writeFile(base + "/two", "\x0A\xFF");
    ASSERT_TRUE(u.FileToHexFile(base + "/two", base + "/two.hex"));
    EXPECT_EQ(readFile(base + "/two.hex"), "0AFF");

    std::string bytes;
    // The byte is i * 7 modulo 256, so the file starts 00 07 0E 15.
    for (int i = 0; i < 100000; ++i)
        bytes += static_cast<char>(i * 7);
    writeFile(base + "/big", bytes);
    ASSERT_TRUE(u.FileToHexFile(base + "/big", base + "/big.hex"));
    const std::string hex = readFile(base + "/big.hex");
    ASSERT_EQ(hex.size(), 200000u);
    EXPECT_EQ(hex.substr(0, 8), "00070E15");
    // The last five bytes, at two digits each. i * 7 is a zero byte only when i is a multiple of
    // 256, which none of these is, so StrToHex does not stop early.
    EXPECT_EQ(hex.substr(199990), u.StrToHex(bytes.substr(99995)));

    writeFile(base + "/empty", "");
    ASSERT_TRUE(u.FileToHexFile(base + "/empty", base + "/empty.hex"));
    EXPECT_EQ(readFile(base + "/empty.hex"), "");

    // A source that is missing or a folder fails without touching the destination, which keeps its
    // earlier content.
    EXPECT_FALSE(u.FileToHexFile(base + "/missing", base + "/two.hex"));
    EXPECT_FALSE(u.FileToHexFile(base, base + "/two.hex"));
    EXPECT_EQ(readFile(base + "/two.hex"), "0AFF");
}

TEST(Utility, RotatePointAndFigure)
{
    const CUtility u;
    const double quarter = std::acos(-1.0) / 2;
    // Counter-clockwise on the screen: a point to the right of the centre goes up.
    EXPECT_EQ(u.RotatePoint(10, 0, 0, 0, quarter), QPoint(0, -10));
    EXPECT_EQ(u.RotatePoint(15, 7, 5, 7, 0.0), QPoint(15, 7));
    // (7.58, -0.72): each coordinate truncated toward zero.
    EXPECT_EQ(u.RotatePoint(7, 3, 0, 0, 0.5), QPoint(7, 0));

    // The given point is the bottom left corner. Two characters of size 10 are 2 * 10 * 5 = 100
    // wide and 10 * 10 = 100 high; corners run top left, bottom left, bottom right, top right.
    const auto flat = u.RotateFigure(100, 200, 2, 10, 0, 1.0);
    EXPECT_EQ(flat, (std::array<QPoint, 4>{QPoint(100, 100), QPoint(100, 200), QPoint(200, 200),
                                           QPoint(200, 100)}));
    // The angle is in tenths of a degree, so 900 turns the box a quarter to the left around (100,
    // 200), and its top left corner lands at (0, 200).
    const auto upright = u.RotateFigure(100, 200, 2, 10, 900, 1.0);
    EXPECT_EQ(upright,
              (std::array<QPoint, 4>{QPoint(0, 200), QPoint(100, 200), QPoint(100, 100), QPoint(0, 100)}));
    // Scaling comes before truncation: 15 * 0.5 = 7.5 gives 7, yet the right edge is 7.5 + 2.5 =
    // 10 and not 7 + 2.
    const auto scaled = u.RotateFigure(15, 25, 1, 1, 0, 0.5);
    EXPECT_EQ(scaled, (std::array<QPoint, 4>{QPoint(7, 7), QPoint(7, 12), QPoint(10, 12), QPoint(10, 7)}));
}

// Records what the toolbox asks of the window system.
struct FakeGui : UtilityGui {
    // Empty means there is no screen at all.
    std::optional<QSize> screen;
    // The interface's methods are const, so the records they fill have to be mutable.
    mutable std::vector<QUrl> opened;
    mutable std::vector<TextPaint> painted;
    std::optional<QSize> PrimaryScreenSize() const override { return screen; }
    bool OpenUrl(const QUrl& url) const override
    {
        opened.push_back(url);
        return true;
    }
    int LogicalDpiY(QPainter&) const override { return 144; }
    void PaintText(QPainter&, const TextPaint& paint, const QColor&) const override { painted.push_back(paint); }
};

TEST(Utility, ScreenAndShellTargets)
{
    const QSize screen(800, 600);
    // The bounds are half open: 0 to 799 across and 0 to 599 down.
    EXPECT_TRUE(CUtility::IsInsideScreen({0, 0}, screen));
    EXPECT_TRUE(CUtility::IsInsideScreen({799, 599}, screen));
    EXPECT_FALSE(CUtility::IsInsideScreen({800, 10}, screen));
    EXPECT_FALSE(CUtility::IsInsideScreen({10, 600}, screen));
    EXPECT_FALSE(CUtility::IsInsideScreen({-1, 10}, screen));

    EXPECT_EQ(CUtility::ShellTargetUrl("http://example.com/a b"), QUrl("http://example.com/a%20b"));
    EXPECT_EQ(CUtility::ShellTargetUrl("/tmp/read me.txt"), QUrl::fromLocalFile("/tmp/read me.txt"));
    EXPECT_EQ(CUtility::ShellTargetUrl("file:///tmp/x.txt"), QUrl("file:///tmp/x.txt"));
    EXPECT_TRUE(CUtility::ShellTargetUrl("mailto:taro@example.com").isValid());
    // A refused target comes back as an invalid QUrl. Besides foreign schemes this covers relative
    // paths and a lone CP932 lead byte, which is not a complete character.
    for (const char* refused :
         {"", "javascript:alert(1)", "smb://host/share", "x-scheme:run", "relative/path", "\x81"})
        EXPECT_FALSE(CUtility::ShellTargetUrl(refused).isValid()) << refused;

    FakeGui gui;
    const CUtility u(nullptr, &gui);
    EXPECT_FALSE(u.IsOnScreen({0, 0}));  // no screen
    gui.screen = screen;
    EXPECT_TRUE(u.IsOnScreen({799, 599}));
    EXPECT_FALSE(u.IsOnScreen({800, 10}));

    EXPECT_FALSE(u.ShellOpen("javascript:alert(1)"));
    EXPECT_TRUE(u.ShellOpen("http://example.com/a b"));
    // Just one entry: the refused target never reached the window system.
    EXPECT_EQ(gui.opened, std::vector<QUrl>{QUrl("http://example.com/a%20b")});
    EXPECT_FALSE(CUtility().ShellOpen("http://example.com/"));  // no desktop to hand it to
}

// Stands for the painter or colour a widget passes; core has neither type, and the fake never
// looks at them.
template <typename T> T& Untouched()
{
    // A reference needs only an address, so this works for types that are merely declared. The
    // bytes are no real object, so whatever receives the reference must not use it.
    alignas(std::max_align_t) static unsigned char storage[64];
    return reinterpret_cast<T&>(storage);
}

TEST(Utility, DrawingHandsTheTurnedLineToTheWindowSystem)
{
    FakeGui gui;
    const CUtility u(nullptr, &gui);
    auto& painter = Untouched<QPainter>();
    const auto& color = Untouched<QColor>();
    u.DrawRotatedText(painter, 2000, 2000, 7, "Murex21", 20, 900, color, 1.0);
    TextFont font;
    // The negative height is taken in points: 10 * 144 / 72 = 20 pixels with the resolution
    // FakeGui reports.
    font.height = -10;
    font.faceName = murex::cp932("ＭＳ ゴシック");
    u.DrawFontText(painter, 5, 6, "x", font, color);
    CUtility().DrawFontText(painter, 5, 6, "x", font, color);  // without a window system: nothing

    ASSERT_EQ(gui.painted.size(), 2u);
    const TextPaint& turned = gui.painted[0];
    // Positions are in tenths of a pixel. The upper edge lies 20 * 10 = 200 from the base point,
    // and the quarter turn moves that to the left: (2000 - 200) / 10 = 180.
    EXPECT_EQ(turned.topLeft, QPoint(180, 200));  // RotateFigure's first corner, in pixels
    EXPECT_EQ(turned.angle, 90.0);
    EXPECT_EQ(turned.pixelSize, 20);
    EXPECT_EQ(turned.weight, 700);
    EXPECT_TRUE(turned.serif);
    const TextPaint& level = gui.painted[1];
    EXPECT_EQ(level.topLeft, QPoint(5, 6));
    EXPECT_EQ(level.pixelSize, 20);  // 10 points at 144 dots per inch
    EXPECT_EQ(level.weight, 400);
    EXPECT_EQ(level.faceName, QString::fromUtf8("ＭＳ ゴシック"));
}

TEST(UtilityFiles, BytesToHexFileWritesWhatFileToHexFileWrites)
{
    CUtility u;
    const std::string base = dir("hexbytes");
    std::string bytes;
    // Adding i / 256 keeps one run of 256 bytes from being equal to the next.
    for (int i = 0; i < 150000; ++i)  // more than two pieces
        bytes += static_cast<char>(i * 7 + i / 256);
    writeFile(base + "/big", bytes);
    ASSERT_TRUE(u.FileToHexFile(base + "/big", base + "/from_file.hex"));
    const struct {
        std::string bytes, hex;
    } cases[] = {{bytes, readFile(base + "/from_file.hex")}, {"\x0A\xFF", "0AFF"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        ASSERT_TRUE(u.BytesToHexFile(c.bytes, base + "/from_bytes.hex"));
        EXPECT_EQ(readFile(base + "/from_bytes.hex"), c.hex);
    }
    // A destination that cannot be replaced fails and stays as it was.
    EXPECT_FALSE(u.BytesToHexFile("x", base));
    EXPECT_TRUE(std::filesystem::is_directory(base));
}
