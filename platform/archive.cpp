/*
 * Turns record fields into little-endian bytes and back. The io() overloads choose the write or
 * read routine from storing_, so the same calls in the same order serve both directions. Reads get
 * their bytes through take(), which checks the limits and the remaining input before it moves
 * pos_. A failure is latched in state_ by fail(), and take() refuses from then on. Texts marked as
 * UTF-16 are converted to CP932 before the caller gets them.
 */
#include "platform/archive.h"

#include "platform/cp932.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace murex {
namespace {

// The lowest byte goes first whatever the host order: 0x1234 with bytes = 2 appends 34 12.
void putLE(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t getLE(std::string_view in)
{
    std::uint64_t value = 0;
    // Walks from the last byte to the first, so the most significant byte is shifted in first: 34
    // 12 gives 0x1234.
    for (std::size_t i = in.size(); i-- > 0;)
        value = (value << 8) | static_cast<std::uint8_t>(in[i]);
    return value;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Converts UTF-16 text as received: a character without a CP932 form (or a lone surrogate) becomes
// '?'. Works in bounded pieces so that text full of such characters still costs linear time.
std::string utf16ToCp932Lossy(std::u16string_view units)
{
    constexpr std::size_t kPiece = 256;
    std::string out;
    std::size_t pos = 0;
    while (pos < units.size()) {
        std::size_t end = std::min(units.size(), pos + kPiece);
        // A piece must not end between the halves of a surrogate pair, or each half would become
        // its own '?'. The piece then holds 257 units.
        if (end < units.size() && isHighSurrogate(units[end - 1]) && isLowSurrogate(units[end])) ++end;
        const std::u16string_view piece = units.substr(pos, end - pos);
        ConversionError error;
        if (auto converted = utf16ToCp932(piece, &error)) {
            out += *converted;
            pos = end;
            continue;
        }
        // error.offset counts units from the start of the piece. What lies before it is valid, so
        // it is converted again and kept.
        if (error.offset > 0) out += utf16ToCp932(piece.substr(0, error.offset)).value_or(std::string());
        pos += error.offset;
        const bool pair = pos + 1 < units.size() && isHighSurrogate(units[pos]) && isLowSurrogate(units[pos + 1]);
        out += '?';
        // A pair is one character and gives one '?', so both of its units are skipped; a lone
        // surrogate is one unit.
        pos += pair ? 2 : 1;
    }
    return out;
}

}  // namespace

Archive::Archive() : storing_(true) {}

Archive::Archive(std::string_view data, ArchiveLimits limits, bool measureOnly)
    : storing_(false), measureOnly_(measureOnly), in_(data), limits_(limits)
{
}

void Archive::io(std::int32_t& value)
{
    if (storing_)
        writeInt32(value);
    else
        readInt32(value);
}

void Archive::io(std::string& text)
{
    if (storing_)
        writeText(text);
    else
        readText(text);
}

void Archive::io(OleDate& date)
{
    if (storing_)
        writeDate(date);
    else
        readDate(date);
}

void Archive::writeInt32(std::int32_t value)
{
    putLE(out_, static_cast<std::uint32_t>(value), 4);
}

void Archive::writeText(std::string_view text)
{
    // 65534 cannot use the 2-byte form, because 0xFFFE there marks UTF-16. So 254 is written as
    // FE, 255 as FF FF 00, and 65534 as FF FF FF FE FF 00 00.
    const std::size_t n = text.size();
    if (n < 0xFF) {
        putLE(out_, n, 1);
    } else if (n < 0xFFFE) {
        putLE(out_, 0xFF, 1);
        putLE(out_, n, 2);
    } else {
        putLE(out_, 0xFF, 1);
        putLE(out_, 0xFFFF, 2);
        putLE(out_, n, 4);
    }
    out_.append(text);
}

void Archive::writeDate(const OleDate& date)
{
    writeInt32(date.status());
    std::uint64_t bits = 0;
    const double value = date.value();
    std::memcpy(&bits, &value, sizeof bits);
    putLE(out_, bits, 8);
}

bool Archive::fail(State state)
{
    // The first failure is kept, so a later one cannot turn Bad into NeedMore or the reverse.
    if (state_ == State::Ok) state_ = state;
    return false;
}

bool Archive::take(std::size_t count, std::string_view& out)
{
    if (state_ != State::Ok) return false;
    // Tested before the remaining input, so an oversized field is Bad at once instead of asking
    // for bytes that would be refused anyway.
    if (count > limits_.maxRecord || pos_ + count > limits_.maxRecord) return fail(State::Bad);
    // pos_ stays at or below in_.size(), so the subtraction cannot wrap.
    if (in_.size() - pos_ < count) return fail(State::NeedMore);
    out = in_.substr(pos_, count);
    pos_ += count;
    return true;
}

// The length prefix; 0xFF 0xFFFE announces a UTF-16 text, which readText handles (a second
// 0xFF 0xFFFE after it is the plain length 65534).
bool Archive::readLength(std::uint64_t& length)
{
    std::string_view b;
    if (!take(1, b)) return false;
    length = getLE(b);
    if (length < 0xFF) return true;
    if (!take(2, b)) return false;
    length = getLE(b);
    if (length < 0xFFFF) return true;  // 0xFFFE included: the caller sees the UTF-16 marker
    if (!take(4, b)) return false;
    length = getLE(b);
    if (length == 0xFFFFFFFFu) return fail(State::Bad);  // a 64-bit length is never sent
    return true;
}

bool Archive::readInt32(std::int32_t& value)
{
    std::string_view b;
    if (!take(4, b)) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(getLE(b)));
    return true;
}

bool Archive::readText(std::string& text)
{
    const std::size_t start = pos_;
    std::uint64_t length = 0;
    if (!readLength(length)) return false;
    bool utf16 = false;
    // Three bytes consumed means that 0xFFFE came from the 2-byte form and is the marker. The same
    // number from the 7-byte form is a real length.
    if (length == 0xFFFE && pos_ - start == 3) {
        utf16 = true;
        if (!readLength(length)) return false;
    }
    // After the marker the length counts 16-bit units. It is below 2^32, so doubling it fits in 64
    // bits.
    const std::uint64_t bytes = utf16 ? length * 2 : length;
    if (bytes > limits_.maxText) return fail(State::Bad);
    std::string_view raw;
    if (!take(static_cast<std::size_t>(bytes), raw)) return false;
    // pos_ is already past the text here, so the fields that follow can be measured; the caller's
    // string stays as it was.
    if (measureOnly_) return true;
    if (!utf16) {
        text.assign(raw);
        return true;
    }
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(getLE(raw.substr(i * 2, 2)));
    text = utf16ToCp932Lossy(units);
    return true;
}

bool Archive::readDate(OleDate& date)
{
    // The parts are read into locals, so date is unchanged when the value is cut short or refused.
    std::int32_t status = 0;
    std::string_view b;
    if (!readInt32(status) || !take(8, b)) return false;
    const std::uint64_t bits = getLE(b);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) return fail(State::Bad);
    date = OleDate(value, static_cast<OleDate::Status>(status));
    return true;
}

}  // namespace murex
