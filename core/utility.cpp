/*
 * Converts between texts, numbers and codings, handles files and folders, and prepares the drawing
 * and desktop calls that UtilityGui carries out. The hex members share m_cipher, and PadNumber
 * draws from the random generator that the constructor seeds. Text and hex files are written
 * through an atomic replacement that is committed last, so a failure on the way leaves the old
 * file. The drawing members fill a TextPaint and hand it to the gui; the turned one first gets its
 * corner from RotateFigure. Failure messages go through Tell, which stays silent without a prompt
 * service.
 */
#include "core/utility.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/line_source.h"
#include "core/utility_gui.h"
#include "platform/app_dir.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/msvc_rand.h"
#include "platform/number_text.h"
#include "platform/prompt.h"

namespace {

// The index of a character is its 6-bit value. Base64Value computes the inverse by ranges, so the
// two must change together.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const double kPi = 4.0 * std::atan2(1.0, 1.0);

// Follows symbolic links, so a link to a folder counts as a folder here, unlike in ListSubFolders.
bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes count bytes of 'S' from the start of the file, then flushes them to the disk.
bool overwriteWithS(int fd, off_t count)
{
    // One block serves every write: 100000 bytes go out as 65536 and then 34464.
    const std::string block(64 * 1024, 'S');
    off_t done = 0;
    while (done < count) {
        const auto chunk = static_cast<std::size_t>(std::min<off_t>(count - done, block.size()));
        const ssize_t n = ::pwrite(fd, block.data(), chunk, done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure, because retrying it could loop without end.
        if (n <= 0) return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

constexpr std::size_t kHexPieceBytes = 64 * 1024;  // bytes a hex file is written from at a time

// Each byte becomes two digits independently of its neighbours, so pieces coded one by one join
// into the same text as the whole. The caller passes hex in again for every piece to reuse the
// buffer.
bool writeHexPiece(CCipher& cipher, murex::AtomicFileWriter& writer, std::string_view piece, std::string& hex)
{
    cipher.Bin2CharHex(hex, piece);
    return writer.write(hex);
}

}  // namespace

CUtility::CUtility(murex::PromptService* prompts, const UtilityGui* gui) : m_prompts(prompts), m_gui(gui)
{
    murex::msvcSrand(static_cast<std::uint32_t>(std::time(nullptr)));
}

void CUtility::Tell(std::string text, bool warning) const
{
    if (m_prompts)
        m_prompts->tell(std::move(text),
                        warning ? murex::PromptIcon::Warning : murex::PromptIcon::Information);
}

std::string CUtility::Base64Encode(std::string_view bytes) const
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Each turn packs three bytes into 24 bits and cuts them into four 6-bit values. Bytes past
    // the end count as 0 and their characters become '='. For "M" the group is 0x4D0000, the
    // values are 19 and 16, and the result is "TQ==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const auto byte = [&](std::size_t k) {
            return k < left ? static_cast<unsigned char>(bytes[i + k]) : 0u;
        };
        const unsigned group = (byte(0) << 16) | (byte(1) << 8) | byte(2);
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? kBase64Alphabet[group & 63] : '=';
    }
    return out;
}

std::string CUtility::Base64Decode(std::string_view text) const
{
    std::string out;
    out.reserve((text.size() + 3) / 4 * 3);
    int shorten = 0;
    // Each group of four characters gives three bytes, padding included, and the surplus is cut
    // after the loop. For "TQ==" the values are 19, 16, 255 and 255: the first byte is 76 + 1 =
    // 77, 'M', and shorten becomes 2. A text that ends inside a group is filled up with NULs,
    // which also count as 255.
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        for (std::size_t k = 0; k < 4; ++k)
            v[k] = Base64Value(i + k < text.size() ? text[i + k] : '\0');
        out += static_cast<char>(((v[0] << 2) + ((v[1] >> 4) & 3)) & 0xFF);
        out += static_cast<char>(((v[1] << 4) + ((v[2] >> 2) & 15)) & 0xFF);
        out += static_cast<char>(((v[2] << 6) + (v[3] & 63)) & 0xFF);
        // Overwritten for every group, so the value left after the loop belongs to the last one.
        // It stays 0 for an empty text, which keeps the subtraction below from wrapping.
        shorten = v[0] == 255 ? 3 : (v[1] == 255 || v[2] == 255) ? 2 : v[3] == 255 ? 1 : 0;
    }
    out.resize(out.size() - static_cast<std::size_t>(shorten));
    return out;
}

std::string CUtility::Base64Char(int value) const
{
    if (value < 0 || value > 63) return {};
    return std::string(1, kBase64Alphabet[value]);
}

int CUtility::Base64Value(char c) const
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 255;
}

std::string CUtility::InsertLineBreaks(std::string_view text, int width) const
{
    const std::size_t step = width > 0 ? static_cast<std::size_t>(width) : 1;
    std::string out;
    out.reserve(text.size() + 2 * (text.size() / step));
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // A text whose length is a multiple of the width also ends with a break: "abcdef" at width
        // 3 gives "abc", CR LF, "def", CR LF.
        if ((i + 1) % step == 0) out += "\r\n";
    }
    return out;
}

std::int32_t CUtility::StrToLong(std::string_view text) const
{
    return murex::leadingInt32(text);
}

double CUtility::StrToDouble(std::string_view text) const
{
    return murex::leadingDouble(text);
}

std::string CUtility::IntToStr(int value) const
{
    return std::to_string(value);
}

std::string CUtility::DoubleToStr1(double value) const
{
    return murex::formatFixed(value, 1);
}

std::string CUtility::DoubleToStr(double value) const
{
    return murex::formatFixed6(value);
}

double CUtility::DegToRad(double degrees) const
{
    return degrees * kPi * (1.0 / 180.0);
}

std::string CUtility::RectToStr(int left, int top, int right, int bottom) const
{
    // Four numbers of at most 11 characters and three blanks need 47 characters, so snprintf never
    // truncates and n is the true length.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%04d %04d %04d %04d", left, top, right, bottom);
    return std::string(buf, static_cast<std::size_t>(n));
}

WindowRect CUtility::StrToRect(std::string_view text) const
{
    if (text.empty()) return {0, 0, 200, 200};
    const auto at = [&](std::size_t offset) {
        return offset < text.size() ? murex::leadingInt32(text.substr(offset)) : 0;
    };
    // The offsets match RectToStr while each number takes four characters, that is from -999 to
    // 9999. In "0010 0020 0300 0400" offset 5 starts at "0020". Fields past the end of a shorter
    // text become 0.
    return {at(0), at(5), at(10), at(15)};
}

bool CUtility::IsInsideScreen(QPoint point, QSize screen)
{
    return point.x() >= 0 && point.y() >= 0 && point.x() < screen.width() && point.y() < screen.height();
}

bool CUtility::IsOnScreen(QPoint point) const
{
    const std::optional<QSize> screen = m_gui ? m_gui->PrimaryScreenSize() : std::nullopt;
    return screen && IsInsideScreen(point, *screen);
}

QPoint CUtility::RotatePoint(int x, int y, int cx, int cy, double angle) const
{
    // With y growing downward, the negated angle makes a positive angle turn counter-clockwise on
    // the screen: (10, 0) turned about (0, 0) by a quarter turn becomes (0, -10).
    const double a = -angle;
    const double dx = x - cx;
    const double dy = y - cy;
    return {cx + static_cast<int>(dx * std::cos(a) - dy * std::sin(a)),
            cy + static_cast<int>(dx * std::sin(a) + dy * std::cos(a))};
}

std::array<QPoint, 4> CUtility::RotateFigure(int x, int y, int n, int h, double angle, double scale) const
{
    // Coordinates are in tenths of a pixel, so a height h is 10 * h and a character, taken as half
    // as wide as high, is 5 * h. With x = 100, y = 200, n = 4, h = 12 and scale 1, the top is at
    // 80 and the right edge at 340. Scaling comes before turning, so the pivot is the scaled
    // corner.
    const int x0 = static_cast<int>(scale * x);
    const int y0 = static_cast<int>(scale * y);
    const int yTop = static_cast<int>(scale * (y - 10.0 * h));
    const int x1 = static_cast<int>(scale * (x + 5.0 * n * h));
    const double a = DegToRad(angle * 0.1);
    return {RotatePoint(x0, yTop, x0, y0, a), QPoint(x0, y0), RotatePoint(x1, y0, x0, y0, a),
            RotatePoint(x1, yTop, x0, y0, a)};
}

void CUtility::DrawRotatedText(QPainter& painter, int x, int y, int n, std::string_view text, int h,
                               int angle, const QColor& color, double scale) const
{
    if (!m_gui) return;
    const QPoint topLeft = RotateFigure(x, y, n, h, angle, scale)[0];
    TextPaint paint;
    // Back from tenths of a pixel to whole pixels. Element 0 of RotateFigure is the top-left
    // corner.
    paint.topLeft = QPoint(topLeft.x() / 10, topLeft.y() / 10);
    paint.angle = angle / 10.0;  // escapement turns counter-clockwise on the screen
    paint.text = murex::cp932ToDisplay(text);
    paint.faceName = QString::fromUtf8("ＭＳ 明朝");
    paint.serif = true;
    paint.pixelSize = std::max(1, static_cast<int>(h * scale));
    paint.weight = 700;
    m_gui->PaintText(painter, paint, color);
}

void CUtility::DrawFontText(QPainter& painter, int x, int y, std::string_view text, const TextFont& style,
                            const QColor& color) const
{
    if (!m_gui) return;
    const int dpi = m_gui->LogicalDpiY(painter);
    TextPaint paint;
    paint.topLeft = QPoint(x, y);
    paint.text = murex::cp932ToDisplay(text);
    paint.faceName = murex::cp932ToDisplay(style.faceName);
    // Points become pixels at 72 points an inch: 12 points at 96 dpi give 16 pixels. The sign of
    // the height is ignored, and the result is at least 1.
    paint.pixelSize = std::max(1, static_cast<int>(std::lround(std::abs(style.height) * dpi / 72.0)));
    paint.weight = style.weight <= 0 ? 400 : std::min(style.weight, 1000);
    paint.italic = style.italic;
    paint.underline = style.underline;
    paint.strikeOut = style.strikeOut;
    m_gui->PaintText(painter, paint, color);
}

std::string CUtility::StrToHex(std::string_view text)
{
    // The cut comes before the length check, so a long buffer with an early NUL is still coded.
    // Without a NUL, find gives npos and the whole text stays.
    text = text.substr(0, text.find('\0'));
    if (text.size() > kMaxHexSourceBytes) return {};
    std::string hex;
    m_cipher.Bin2CharHex(hex, text);
    return hex;
}

std::string CUtility::HexToStr(std::string_view hex)
{
    std::string bytes;
    if (hex.size() > kMaxHexTextChars || m_cipher.CharHex2Bin(bytes, hex) < 0) return {};
    return bytes.substr(0, bytes.find('\0'));
}

bool CUtility::FileToHexFile(const std::string& source, const std::string& destination)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the S_ISREG test below
    // then refuses anything but a regular file.
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd < 0) return false;
    murex::AtomicFileWriter writer;
    // The destination is opened last, so a source that is refused never touches it.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && writer.open(destination);
    std::string piece(kHexPieceBytes, '\0');
    std::string hex;
    while (ok) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        // 0 is the end of the file and a success, so an empty source gives an empty hex file; a
        // negative count leaves ok false and nothing is committed.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        const std::string_view read(piece.data(), static_cast<std::size_t>(n));
        ok = writeHexPiece(m_cipher, writer, read, hex);
    }
    ::close(fd);
    return ok && writer.commit();
}

bool CUtility::BytesToHexFile(std::string_view bytes, const std::string& destination)
{
    murex::AtomicFileWriter writer;
    if (!writer.open(destination)) return false;
    std::string hex;
    for (std::size_t at = 0; at < bytes.size(); at += kHexPieceBytes)
        if (!writeHexPiece(m_cipher, writer, bytes.substr(at, kHexPieceBytes), hex)) return false;
    return writer.commit();
}

bool CUtility::LoadTextList(std::vector<std::string>& list, const std::string& path) const
{
    list.clear();
    struct stat st {};
    // lstat sees a link itself, so a link whose target is gone does not count as missing and
    // nothing is created through it. O_EXCL makes the creation fail if the name has appeared in
    // the meantime.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    std::string data;
    if (!murex::readWholeFile(path, data, kMaxTextFileBytes)) return false;
    std::size_t start = 0;
    // A last line without LF is kept, but a final LF adds no empty entry: "a\nb" gives two entries
    // and "a\n" gives one.
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) {
            list.push_back(data.substr(start));
            break;
        }
        // The test end > start keeps an empty line from looking at the byte before its own start.
        const std::size_t cut = end > start && data[end - 1] == '\r' ? end - 1 : end;
        list.push_back(data.substr(start, cut - start));
        start = end + 1;
    }
    return true;
}

bool CUtility::SaveTextList(const std::vector<std::string>& list, const std::string& path) const
{
    std::string data;
    // LoadTextList gives the same entries back as long as none of them holds an LF, which would
    // split it in two.
    for (const auto& entry : list) {
        data += entry;
        data += "\r\n";
    }
    return murex::replaceFileAtomically(path, data);
}

std::string CUtility::StrLeft(std::string_view text, int n) const
{
    // The sign is tested first, because a negative n cast to size_t would become a huge number.
    if (n < 0 || text.size() < static_cast<std::size_t>(n)) return std::string(text);
    return std::string(text.substr(0, text.size() - static_cast<std::size_t>(n)));
}

std::string CUtility::StrRight(std::string_view text, int n) const
{
    if (n < 0) return std::string(text);
    if (text.size() < static_cast<std::size_t>(n)) return murex::cp932("文字列が短すぎます...StrRight");
    return std::string(text.substr(static_cast<std::size_t>(n)));
}

std::string CUtility::StrCutTail(std::string_view text, std::string_view tail) const
{
    // Only the length of tail counts; its characters are not compared. "/a/b.txt" with the tail
    // "b.txt" leaves "/a/". The clamp keeps the cast to int from turning negative.
    return StrLeft(text, static_cast<int>(std::min<std::size_t>(tail.size(), INT_MAX)));
}

bool CUtility::ShredFile(const std::string& path) const
{
    const std::string failed = path + murex::cp932("のｼｭﾚｯﾀﾞｰに失敗しました。");
    // A symbolic link is not followed: only the file the name itself holds is overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        Tell(path + murex::cp932("のﾃﾞｰﾀが読み込めません"), false);
        Tell(failed, false);
        return false;
    }
    const bool overwritten = overwriteWithS(fd, st.st_size);
    const bool closed = ::close(fd) == 0;
    // The order matters: the name is removed only after the overwriting has been flushed and the
    // file closed without an error.
    if (!overwritten || !closed || ::unlink(path.c_str()) != 0) {
        Tell(failed, false);
        return false;
    }
    return true;
}

QUrl CUtility::ShellTargetUrl(std::string_view target)
{
    if (target.empty()) return {};
    // An absolute path is decoded as a file name in the system's encoding, while any other target
    // is read as CP932.
    if (target.front() == '/')
        return QUrl::fromLocalFile(QFile::decodeName(QByteArray(target.data(), target.size())));
    const auto text = murex::cp932ToQString(target);
    if (!text) return {};
    const QUrl url(text->trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme();
    // QUrl gives the scheme in lower case, so "HTTP:" matches too. A relative path has no scheme
    // and is refused.
    const bool web = scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto";
    if (!url.isValid() || !(web || (scheme == "file" && url.isLocalFile()))) return {};
    return url;
}

bool CUtility::ShellOpen(std::string_view target, std::string_view /*parameters*/) const
{
    const QUrl url = ShellTargetUrl(target);
    return url.isValid() && m_gui && m_gui->OpenUrl(url);
}

std::string CUtility::GetAppDir() const
{
    return murex::appDataDir();
}

int CUtility::ListSubFolders(const std::string& folder, std::vector<std::string>& list) const
{
    list.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool folderEntry = entry->d_type == DT_DIR;
        // Some file systems do not report a type, and only then is lstat asked. A link to a folder
        // is left out either way.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            folderEntry = ::lstat(murex::joinPath(folder, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (folderEntry) list.push_back(name);
    }
    ::closedir(dir);
    return static_cast<int>(list.size());
}

std::string CUtility::PadNumber(std::string_view digits, int width) const
{
    // One character is set aside for the separator: "42" at width 8 gives k = 5, so 2 + 1 + 5 = 8.
    // When k is 0 or less there is no tail, but the separator is still added.
    const long long k = static_cast<long long>(width) - static_cast<long long>(digits.size()) - 1;
    std::string tail;
    for (long long i = 0; i < k; ++i)
        tail += static_cast<char>('0' + murex::msvcRand() % 9 + 1);
    std::string out(digits);
    out += static_cast<char>(murex::msvcRand() % 68 + 58);
    return out + tail;
}

bool CUtility::IsFileMissing(const std::string& path) const
{
    struct stat st {};
    // Links are not followed, so one whose target is gone counts as present.
    return ::lstat(path.c_str(), &st) != 0;
}

bool CUtility::MakeFolders(const std::string& path) const
{
    if (path.empty() || !IsFileMissing(path)) return false;
    // Each '/' and the end of the path close one part: "/a/b" tries "/a" and then "/a/b". Parts
    // that end in '/' come from the root or from doubled or final slashes and are skipped.
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos < path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (part.back() == '/' || isFolder(part)) continue;
        // A name that exists but is no folder stops here. Folders made before a failure remain,
        // and new ones are open to their owner only.
        if (!IsFileMissing(part) || ::mkdir(part.c_str(), 0700) != 0) return false;
    }
    return true;
}

bool CUtility::SaveEditText(const LineSource& source, const std::string& path, std::size_t& size) const
{
    const int count = source.LineCount();
    if (count < 0) {
        Tell(murex::cp932("ﾌﾟﾛｸﾞﾗﾑ内部ｴﾗｰ2002/11/21"), true);
        return false;
    }
    murex::AtomicFileWriter writer;
    bool ok = writer.open(path);
    std::size_t written = 0;
    std::string chunk;
    for (int i = 0; ok && i < count; ++i) {
        chunk += source.Line(i);
        if (i + 1 < count) chunk += "\r\n";
        // Lines are gathered into pieces of at least 64 KiB to save writes, and the last line
        // flushes the rest. With no lines the loop does not run and an empty file is committed.
        if (chunk.size() >= 64 * 1024 || i + 1 == count) {
            ok = writer.write(chunk);
            written += chunk.size();
            chunk.clear();
        }
    }
    if (!ok || !writer.commit()) {
        Tell(murex::cp932("ﾌｧｲﾙ作成ｼｽﾃﾑｴﾗｰ。"), false);
        return false;
    }
    // Set only after the commit, so on failure the caller's value is unchanged.
    size = written;
    return true;
}
