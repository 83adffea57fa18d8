/*
 * Converts text between CP932 and UTF-8, UTF-16 or QString through iconv, and counts, cuts and
 * searches CP932 bytes by whole characters. The strict conversions use Converter::run, which stops
 * at the first bad character and reports its offset. Text for display uses runReplacing, which
 * marks bad bytes and goes on. Converters are kept per thread and reset before each use, so calls
 * share no conversion state. The byte routines rely on isCp932LeadByte to step over one or two
 * bytes.
 */
#include "platform/cp932.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace murex {
namespace {

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
public:
    // iconv_open takes the target encoding first. A failure is kept as the -1 that valid() tests,
    // and it surfaces as an exception on first use.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid()) iconv_close(cd_);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> run(const char* data, std::size_t size, ConversionError* error)
    {
        if (!valid()) throw std::runtime_error("iconv has no CP932 table");
        // Returns the descriptor to its initial state, since it is reused and an earlier
        // conversion may have stopped partway.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        // A first guess, not a bound: half-width katakana take one byte in CP932 and three in
        // UTF-8. For 17 of them the buffer is 50 bytes and 51 are needed, so it grows below.
        out.resize(size * 2 + 16);
        char* in = const_cast<char*>(data);
        std::size_t inLeft = size;
        std::size_t done = 0;
        while (true) {
            // Computed anew in each round, because resize may move the buffer.
            char* outPtr = out.data() + done;
            std::size_t outLeft = out.size() - done;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            done = out.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) {
                // Flush any shift state; CP932 and UTF-8 have none, but be exact.
                outPtr = out.data() + done;
                outLeft = out.size() - done;
                iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
                done = out.size() - outLeft;
                break;
            }
            if (errno == E2BIG) {
                // iconv has already moved in and inLeft past what it converted, so the next round
                // goes on from there.
                out.resize(out.size() * 2);
                continue;
            }
            // in stands at the start of the bad or incomplete character, so the offset is the
            // number of input bytes before it.
            if (error) error->offset = size - inLeft;
            return std::nullopt;
        }
        out.resize(done);
        return out;
    }

    // Converts in one pass; every byte that does not start a valid character (or ends the input in
    // the middle of one) becomes U+FFFD and the conversion goes on after it.
    QByteArray runReplacing(const char* data, std::size_t size)
    {
        if (!valid()) throw std::runtime_error("iconv has no CP932 table");
        static constexpr char kReplacement[] = "\xEF\xBF\xBD";
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        QByteArray out;
        out.resize(static_cast<qsizetype>(size * 2 + 16));
        char* in = const_cast<char*>(data);
        std::size_t inLeft = size;
        std::size_t done = 0;
        while (inLeft > 0) {
            char* outPtr = out.data() + done;
            std::size_t outLeft = static_cast<std::size_t>(out.size()) - done;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            done = static_cast<std::size_t>(out.size()) - outLeft;
            if (rc != static_cast<std::size_t>(-1)) break;
            // Makes room for the replacement before writing it. After growing, iconv runs again
            // and stops at the same byte, now with enough space.
            if (errno == E2BIG || static_cast<std::size_t>(out.size()) - done < sizeof kReplacement) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: the byte at in is not (the start of) a character.
            std::memcpy(out.data() + done, kReplacement, 3);
            done += 3;
            // Skips just one byte, so a valid character that begins right after a stray lead byte
            // is still found.
            ++in;
            --inLeft;
        }
        out.resize(static_cast<qsizetype>(done));
        return out;
    }

private:
    iconv_t cd_;
};

Converter& toCp932FromUtf8()
{
    // An iconv descriptor holds conversion state and must not be used by two threads at once; one
    // per thread needs no lock.
    thread_local Converter c("CP932", "UTF-8");
    return c;
}
Converter& toUtf8FromCp932()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& toCp932FromUtf16()
{
    // The byte order is named so that it matches the bytes utf16ToCp932 builds and no byte order
    // mark is needed.
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

}  // namespace

std::optional<std::string> utf8ToCp932(std::string_view utf8, ConversionError* error)
{
    return toCp932FromUtf8().run(utf8.data(), utf8.size(), error);
}

std::optional<std::string> cp932ToUtf8(std::string_view cp932, ConversionError* error)
{
    return toUtf8FromCp932().run(cp932.data(), cp932.size(), error);
}

std::optional<std::string> utf16ToCp932(std::u16string_view utf16, ConversionError* error)
{
    // iconv reads the units as little-endian bytes; build them explicitly so the host order never matters.
    std::string bytes;
    bytes.reserve(utf16.size() * 2);
    for (char16_t unit : utf16) {
        // Low byte first: U+3042 becomes 42 30.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    auto result = toCp932FromUtf16().run(bytes.data(), bytes.size(), error);
    // An error at byte 6 is reported as unit 3.
    if (!result && error) error->offset /= 2;  // report the offset in 16-bit units
    return result;
}

std::optional<std::string> qstringToCp932(const QString& text, ConversionError* error)
{
    // An error offset from here counts bytes of this UTF-8 form, not units of the QString.
    const QByteArray utf8 = text.toUtf8();
    return utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), error);
}

std::optional<QString> cp932ToQString(std::string_view cp932, ConversionError* error)
{
    auto utf8 = cp932ToUtf8(cp932, error);
    if (!utf8) return std::nullopt;
    return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

QString cp932ToDisplay(std::string_view cp932)
{
    // Malformed input still gives a result; an exception remains possible when iconv has no CP932
    // table.
    return QString::fromUtf8(toUtf8FromCp932().runReplacing(cp932.data(), cp932.size()));
}

std::string cp932(std::string_view utf8)
{
    auto bytes = utf8ToCp932(utf8);
    // Throws instead of returning an empty result, so this suits text known to have a CP932 form;
    // for other text use utf8ToCp932.
    if (!bytes) throw std::logic_error("text has no CP932 form: " + std::string(utf8));
    return *bytes;
}

std::size_t cp932CharCount(std::string_view cp932)
{
    // The bytes 82 A0 41 count as two characters. A lead byte at the very end counts as one, which
    // keeps i within the text.
    std::size_t count = 0;
    for (std::size_t i = 0; i < cp932.size(); ++count)
        i += (isCp932LeadByte(static_cast<std::uint8_t>(cp932[i])) && i + 1 < cp932.size()) ? 2 : 1;
    return count;
}

std::size_t cp932CutLength(std::string_view cp932, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < cp932.size()) {
        const std::size_t width = isCp932LeadByte(static_cast<std::uint8_t>(cp932[i])) ? 2 : 1;
        // Stops before a character that would cross either limit: 82 A0 82 A2 with maxBytes 3
        // gives 2. A lone lead byte at the end is left out even when maxBytes has room for it.
        if (i + width > maxBytes || i + width > cp932.size()) break;
        i += width;
    }
    return i;
}

std::string cp932Cut(std::string_view cp932, std::size_t maxBytes)
{
    return std::string(cp932.substr(0, cp932CutLength(cp932, maxBytes)));
}

std::size_t cp932Find(std::string_view text, std::string_view needle)
{
    // Keeps the subtraction below from wrapping. An empty needle passes and is found at 0.
    if (needle.size() > text.size()) return std::string_view::npos;
    const std::size_t last = text.size() - needle.size();
    for (std::size_t i = 0; i <= last;) {
        if (text.compare(i, needle.size(), needle) == 0) return i;
        // Moves by whole characters because a second byte can equal an ASCII one: in 83 5C the 5C
        // is not a backslash, and a search for "\" must not match there.
        i += isCp932LeadByte(static_cast<std::uint8_t>(text[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}

bool cp932Contains(std::string_view text, std::string_view needle)
{
    return cp932Find(text, needle) != std::string_view::npos;
}

}  // namespace murex
