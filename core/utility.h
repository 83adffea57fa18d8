// The program's toolbox: number, date and rectangle texts, Base64 and hex codings, line breaking,
// string cuts, text files as line lists, folders, padding with random characters, shredding,
// opening documents on the desktop and drawing turned text. Texts are CP932 bytes. The toolbox
// owns one cipher object for its hex codings, which the cipher jobs use for their keys too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QSize>
#include <QUrl>

#include <veilcode/veilcode.h>

class LineSource;
class QColor;
class QPainter;
class UtilityGui;

namespace murex {
class PromptService;
}

// A window rectangle as the settings store it.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const WindowRect&) const = default;
};

// What DrawFontText needs of a font: its size in points, weight (1-1000, 0 for normal), style
// and face name (CP932).
struct TextFont {
    int height = 12;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string faceName;
};

class CUtility {
public:
    // Seeds the calling thread's random generator with the present time in seconds, so two
    // toolboxes made in the same second draw the same numbers. prompts, when given, shows the
    // failures of ShredFile and SaveEditText; gui, when given, serves the screen, desktop and
    // painting members (without it there is no screen, nothing opens and nothing is painted).
    explicit CUtility(murex::PromptService* prompts = nullptr, const UtilityGui* gui = nullptr);

    // Standard Base64 without line breaks; 4 * ceil(n / 3) characters.
    std::string Base64Encode(std::string_view bytes) const;
    // Decodes unbroken Base64 group by group. A character outside the alphabet counts as 255;
    // only the last group's padding shortens the result.
    std::string Base64Decode(std::string_view text) const;
    std::string Base64Char(int value) const;
    // The 6-bit value of an alphabet character, 255 for any other.
    int Base64Value(char c) const;
    // CR LF after every width characters; a width of 0 or less breaks after every character.
    std::string InsertLineBreaks(std::string_view text, int width) const;

    // The leading decimal number of the text (blanks and a sign allowed), clamped to 32 bits;
    // 0 when there is none.
    std::int32_t StrToLong(std::string_view text) const;
    // The leading decimal number of the text read in the C form whatever the locale; 0 when none.
    double StrToDouble(std::string_view text) const;
    std::string IntToStr(int value) const;
    std::string DoubleToStr1(double value) const;
    // "%f": six decimals, '.' always.
    std::string DoubleToStr(double value) const;
    double DegToRad(double degrees) const;

    // "%04d %04d %04d %04d".
    std::string RectToStr(int left, int top, int right, int bottom) const;
    // Reads the numbers at offsets 0, 5, 10 and 15; the empty text gives (0, 0, 200, 200).
    WindowRect StrToRect(std::string_view text) const;
    // Whether point lies on the primary screen (right and bottom edges outside); false without
    // a screen.
    bool IsOnScreen(QPoint point) const;
    static bool IsInsideScreen(QPoint point, QSize screen);

    // (x, y) turned about (cx, cy) by -angle radians, each coordinate truncated toward zero.
    QPoint RotatePoint(int x, int y, int cx, int cy, double angle) const;
    // The corners (top-left, bottom-left, bottom-right, top-right) of a line of n characters of
    // height h whose bottom-left corner is (x, y) in tenths of a pixel, turned by angle tenths of
    // a degree about that corner and multiplied by scale.
    std::array<QPoint, 4> RotateFigure(int x, int y, int n, int h, double angle, double scale) const;
    // Draws text (n characters of height h) turned by angle tenths of a degree in a bold serif
    // face, its top-left corner at the turned corner of RotateFigure.
    void DrawRotatedText(QPainter& painter, int x, int y, int n, std::string_view text, int h, int angle,
                         const QColor& color, double scale) const;
    // Draws text with its top-left corner at (x, y) pixels in the given font.
    void DrawFontText(QPainter& painter, int x, int y, std::string_view text, const TextFont& style,
                      const QColor& color) const;

    // Two upper-case hex digits a byte of the text up to its first NUL; empty when that is longer
    // than kMaxHexSourceBytes.
    std::string StrToHex(std::string_view text);
    // The bytes of a hex text up to the first NUL; empty when the text is refused (longer than 200
    // characters, of odd length, or holding a character outside 0-9 A-F).
    std::string HexToStr(std::string_view hex);
    // Replaces destination with the bytes of source as upper-case hex text, no line breaks.
    // False when source cannot be read or destination written; destination then stays as it was.
    bool FileToHexFile(const std::string& source, const std::string& destination);
    // The same from bytes in memory.
    bool BytesToHexFile(std::string_view bytes, const std::string& destination);

    // Lines of the file, each ended by LF (a CR before the LF dropped). A missing file is created
    // empty. The list stays empty when the file cannot be read or exceeds kMaxTextFileBytes.
    bool LoadTextList(std::vector<std::string>& list, const std::string& path) const;
    // Replaces the file with the entries, each followed by CR LF. On failure the old file stays.
    bool SaveTextList(const std::vector<std::string>& list, const std::string& path) const;

    // The text without its last n characters; the text unchanged when it is shorter than n.
    std::string StrLeft(std::string_view text, int n) const;
    // The text without its first n characters; a fixed complaint when it is shorter than n.
    std::string StrRight(std::string_view text, int n) const;
    // The text without the length of tail at its end: the folder part of a path and its file name.
    std::string StrCutTail(std::string_view text, std::string_view tail) const;

    // Overwrites the regular file once with 'S' bytes, flushes it to disk, then deletes it.
    // Failures are shown; the file is then left in place.
    bool ShredFile(const std::string& path) const;
    // Opens a local document or a web address with the desktop's handler. Parameters are not
    // passed on (the desktop takes none); a target that is neither is refused.
    bool ShellOpen(std::string_view target, std::string_view parameters = {}) const;
    // The URL ShellOpen would open; invalid when the target is refused.
    static QUrl ShellTargetUrl(std::string_view target);
    // The program's data folder, ending in '/'.
    std::string GetAppDir() const;
    // Names of the folder's sub-folders in the order the system lists them; returns their count.
    int ListSubFolders(const std::string& folder, std::vector<std::string>& list) const;
    // The text, one separator character from ':' to '}', then random digits 1-9 up to width
    // characters (none when the text already fills it).
    std::string PadNumber(std::string_view digits, int width) const;
    // Whether nothing of that name exists.
    bool IsFileMissing(const std::string& path) const;
    // Creates every missing folder of path, outer first. False when path already exists, a part
    // of it is not a folder, or a folder cannot be made.
    bool MakeFolders(const std::string& path) const;
    // Writes the lines of source with CR LF between them and none at the end, replacing the file;
    // size receives the file's length. Failures are shown.
    bool SaveEditText(const LineSource& source, const std::string& path, std::size_t& size) const;

    // The largest file LoadTextList reads.
    static constexpr std::size_t kMaxTextFileBytes = 16u << 20;
    // The longest text StrToHex codes (its hex fills a presence field); the longest hex HexToStr reads.
    static constexpr std::size_t kMaxHexSourceBytes = 127;
    static constexpr std::size_t kMaxHexTextChars = 200;

    CCipher m_cipher;

private:
    void Tell(std::string text, bool warning) const;

    murex::PromptService* m_prompts;
    const UtilityGui* m_gui;
};
