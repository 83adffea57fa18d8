/*
 * Writes and reads the trailer that ends a cipher file. Strings are stored as runs of enciphered
 * pieces, each behind a length byte, and the run lengths as number fields of fixed width, so a
 * reader can start at the two marker bytes and work backwards. The outer part opens with the
 * trailer keys and yields the prefix; the key pair derived from that prefix opens the inner
 * lengths and the hint, while the check text needs the user's own key. The trailer's first bytes
 * also supply the block-length stream for the body.
 */
#include "crypt/cipher_file.h"

#include <cstdio>

#include "core/key_table.h"
#include "core/utility.h"

namespace {

// The bytes of a hex text, nullopt when it is not one.
std::optional<std::string> hexBytes(CCipher& cipher, std::string_view hex)
{
    std::string bytes;
    // Empty text counts as success with no bytes, so a caller that needs some must test for that,
    // as WriteCipherString does.
    if (hex.empty()) return bytes;
    if (cipher.CharHex2Bin(bytes, hex) < 0) return std::nullopt;
    return bytes;
}

std::string upToNul(std::string text)
{
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

// The count bytes that begin distance bytes before the end of file; nullopt when they do not lie
// within it.
std::optional<std::string_view> fromEnd(std::string_view file, std::int64_t distance, std::int64_t count)
{
    const auto size = static_cast<std::int64_t>(file.size());
    // The distance must cover count, or the range would run past the end. In a 100-byte file,
    // distance 18 and count 16 give bytes 82 to 97, leaving the two markers behind them.
    if (count < 0 || distance < count || distance > size) return std::nullopt;
    return file.substr(static_cast<std::size_t>(size - distance), static_cast<std::size_t>(count));
}

}  // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    // Only capitals count as digits; a lower-case letter gives -1, which fails the block pass.
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

unsigned char BcdLengthByte(int value)
{
    // Each decimal digit takes four bits, so 75 becomes 0x75. The value must lie in 0 to 99: 100
    // would give 0xA0, which BcdLengthValue refuses.
    return static_cast<unsigned char>((value / 10) << 4 | (value % 10));
}

int BcdLengthValue(unsigned char byte)
{
    const int high = byte >> 4, low = byte & 0x0F;
    if (high > 9 || low > 9) return -1;
    return high * 10 + low;
}

long WriteCipherString(CCipher& cipher, std::string& out, std::string_view text, std::string_view exponent,
                       std::string_view n)
{
    // ReadCipherString refuses an empty run and cuts each piece at its first NUL, so neither kind
    // of text could be read back.
    if (text.empty() || text.find('\0') != std::string_view::npos) return -1;
    std::string run;
    // The returned length includes the length bytes: pieces of 40 and 38 cipher bytes are stored
    // as 0x40, 40 bytes, 0x38, 38 bytes, and give 80. They are collected in run first, so a
    // failure leaves out unchanged.
    for (std::size_t at = 0; at < text.size(); at += kPieceBytes) {
        std::string hex, cipherHex;
        cipher.Bin2CharHex(hex, text.substr(at, kPieceBytes));
        if (cipher.Cipher_(exponent, n, hex, cipherHex) != 0) return -1;
        const auto bytes = hexBytes(cipher, cipherHex);
        // The size has to fit the two decimal digits of the length byte.
        if (!bytes || bytes->empty() || bytes->size() > kMaxPieceCipher) return -1;
        run += static_cast<char>(BcdLengthByte(static_cast<int>(bytes->size())));
        run += *bytes;
    }
    out += run;
    return static_cast<long>(run.size());
}

std::optional<std::string> ReadCipherString(CCipher& cipher, std::string_view file, std::int64_t len,
                                            std::int64_t distance, std::string_view exponent,
                                            std::string_view n)
{
    if (len <= 0) return std::nullopt;
    const auto run = fromEnd(file, distance, len);
    if (!run) return std::nullopt;
    std::string text;
    std::size_t at = 0;
    while (at < run->size()) {
        const int count = BcdLengthValue(static_cast<unsigned char>((*run)[at]));
        // A zero length, an invalid digit or a piece reaching beyond the run fails the whole
        // string, so the last piece must end exactly where the run ends.
        if (count < 1 || at + 1 + static_cast<std::size_t>(count) > run->size()) return std::nullopt;
        std::string hex, plainHex;
        cipher.Bin2CharHex(hex, run->substr(at + 1, static_cast<std::size_t>(count)));
        if (cipher.Cipher_(exponent, n, hex, plainHex) != 0) return std::nullopt;
        const auto bytes = hexBytes(cipher, plainHex);
        if (!bytes) return std::nullopt;
        text += upToNul(*bytes);
        at += 1 + static_cast<std::size_t>(count);
    }
    return text;
}

bool WriteCipherNumber(CUtility& util, std::string& out, std::int64_t value, std::string_view key,
                       std::string_view n)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    const std::string text = util.PadNumber(digits, static_cast<int>(kNumberFieldBytes));
    // The reader finds these fields by fixed distances, so a number too long for the field is
    // refused, not stored wider.
    if (text.size() != kNumberFieldBytes) return false;
    std::string hex, scrambled;
    util.m_cipher.Bin2CharHex(hex, text);
    if (util.m_cipher.HeboCipher(key, n, hex, scrambled) != 0) return false;
    const auto bytes = hexBytes(util.m_cipher, scrambled);
    if (!bytes || bytes->size() != kNumberFieldBytes) return false;
    out += *bytes;
    return true;
}

std::int64_t ReadCipherNumber(CCipher& cipher, std::string_view file, std::int64_t distance,
                              std::string_view key, std::string_view n)
{
    const auto field = fromEnd(file, distance, kNumberFieldBytes);
    if (!field) return -1;
    std::string hex, plainHex;
    cipher.Bin2CharHex(hex, *field);
    // HeboCipher undoes itself with the same key, so this takes the key given to
    // WriteCipherNumber, unlike the strings, which are written with e and read with d.
    if (cipher.HeboCipher(key, n, hex, plainHex) != 0) return -1;
    const auto bytes = hexBytes(cipher, plainHex);
    if (!bytes) return -1;
    // At most 15 digits fit the field beside its separator, so the value cannot overflow.
    std::int64_t value = 0;
    // Reading stops at the first other character, and a field without a leading digit gives 0. The
    // callers here take 0 and the error value -1 alike as invalid.
    for (const char c : upToNul(*bytes)) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::string> BuildTrailer(CUtility& util, const TrailerFields& fields, std::string_view userE,
                                        std::string_view prefixE, const TrailerKeys& keys)
{
    CCipher& cipher = util.m_cipher;
    std::string inner, outer;
    // The check run comes first because the block-length stream is taken from the start of the
    // trailer. prefixE must belong to the pair DeriveKeyPair gives for fields.prefix, since
    // ReadTrailer recovers it from there.
    const long lenC = WriteCipherString(cipher, inner, fields.check, userE, keys.n);
    const long lenD = WriteCipherString(cipher, inner, fields.hint, prefixE, keys.n);
    if (lenC <= 0 || lenD <= 0) return std::nullopt;
    if (!WriteCipherNumber(util, inner, lenC, prefixE, keys.n) ||
        !WriteCipherNumber(util, inner, lenD, prefixE, keys.n))
        return std::nullopt;
    const long lenH = WriteCipherString(cipher, outer, fields.prefix, keys.trailerE, keys.n);
    const long lenK = WriteCipherString(cipher, outer, fields.secondKey, keys.trailerE, keys.n);
    if (lenH <= 0 || lenK <= 0) return std::nullopt;
    if (!WriteCipherNumber(util, outer, lenH, keys.trailerE, keys.n) ||
        !WriteCipherNumber(util, outer, lenK, keys.trailerE, keys.n))
        return std::nullopt;
    // The order is check, hint, lenC, lenD, prefix, second key, lenH, lenK, then the markers.
    // ReadTrailer's distances depend on it, so both must change together.
    std::string trailer = inner + outer;
    trailer += static_cast<char>(kMarkerLead);
    trailer += static_cast<char>(kMarkerDecrypt);
    return trailer;
}

TrailerStatus ReadTrailer(CCipher& cipher, std::string_view file, std::string_view p, std::string_view q,
                          const TrailerKeys& keys, TrailerInfo& info)
{
    const auto size = static_cast<std::int64_t>(file.size());
    if (size < 2 || static_cast<unsigned char>(file[file.size() - 2]) != kMarkerLead ||
        static_cast<unsigned char>(file[file.size() - 1]) != kMarkerDecrypt)
        return TrailerStatus::NotCipherFile;
    TrailerInfo t;
    t.lenK = ReadCipherNumber(cipher, file, 18, keys.trailerE, keys.n);
    t.lenH = ReadCipherNumber(cipher, file, 34, keys.trailerE, keys.n);
    // The 66 bytes are the two markers and four 16-byte number fields. This bound comes before the
    // runs are read, although the inner lengths are still unknown.
    if (t.lenK <= 0 || t.lenH <= 0 || 66 + t.lenK + t.lenH > size) return TrailerStatus::OuterDamaged;
    const auto secondKey = ReadCipherString(cipher, file, t.lenK, 34 + t.lenK, keys.trailerD, keys.n);
    const auto prefix = ReadCipherString(cipher, file, t.lenH, 34 + t.lenK + t.lenH, keys.trailerD, keys.n);
    // An empty second key is accepted, but an empty prefix is not, as the inner key pair is
    // derived from it.
    if (!secondKey || !prefix || prefix->empty()) return TrailerStatus::OuterDamaged;
    t.secondKey = *secondKey;
    t.prefix = *prefix;
    const auto prefixPair = DeriveKeyPair(cipher, p, q, t.prefix);
    if (!prefixPair) return TrailerStatus::OuterDamaged;
    t.prefixE = prefixPair->e;
    t.prefixD = prefixPair->d;
    // This is the distance from the end of the file to the start of lenC. With lenK 40, lenH 30,
    // lenD 50 and lenC 80 it is 136; lenD then starts at 120, the hint at 186 and the check text
    // at 266, which is the whole trailer.
    const std::int64_t outer = 66 + t.lenK + t.lenH;
    t.lenD = ReadCipherNumber(cipher, file, outer - 16, t.prefixE, keys.n);
    t.lenC = ReadCipherNumber(cipher, file, outer, t.prefixE, keys.n);
    if (t.lenD <= 0 || t.lenC <= 0) return TrailerStatus::InnerDamaged;
    t.size = outer + t.lenD + t.lenC;
    // A trailer shorter than the stream source could not supply the block lengths, so it is
    // refused here already.
    if (t.size > size || t.size < static_cast<std::int64_t>(kStreamSourceBytes))
        return TrailerStatus::InnerDamaged;
    const auto hint = ReadCipherString(cipher, file, t.lenD, outer + t.lenD, t.prefixD, keys.n);
    if (!hint) return TrailerStatus::InnerDamaged;
    t.hint = *hint;
    // Set only on success; with any other status the caller's info is unchanged.
    info = std::move(t);
    return TrailerStatus::Ok;
}

std::optional<std::string> ReadCheckText(CCipher& cipher, std::string_view file, const TrailerInfo& info,
                                         std::string_view userD, std::string_view n)
{
    // The check run opens the trailer, so its distance from the end is the trailer's full size.
    // info must come from a ReadTrailer that returned Ok.
    return ReadCipherString(cipher, file, info.lenC, info.size, userD, n);
}

bool IsCryptBytes(CCipher& cipher, std::string_view file, std::string_view key, std::string_view n)
{
    // The two markers and two number fields take 34 bytes; this also keeps the index size - 2 from
    // wrapping.
    if (file.size() < 34) return false;
    const auto lead = static_cast<unsigned char>(file[file.size() - 2]);
    const auto last = static_cast<unsigned char>(file[file.size() - 1]);
    if (lead != kMarkerLead || (last != kMarkerDecrypt && last != kMarkerOther)) return false;
    // Only the markers and the two outer lengths are tested, not whether the runs fit the file, so
    // ReadTrailer can still fail after true. It also refuses kMarkerOther, which is accepted here.
    return ReadCipherNumber(cipher, file, 18, key, n) > 0 && ReadCipherNumber(cipher, file, 34, key, n) > 0;
}

std::optional<std::string> BlockLengthStream(CCipher& cipher, std::string_view trailerHead,
                                             std::string_view e, std::string_view n)
{
    if (trailerHead.size() < kStreamSourceBytes) return std::nullopt;
    std::string hex, stream;
    cipher.Bin2CharHex(hex, trailerHead.substr(0, kStreamSourceBytes));
    // The block pass accepts only a stream of exactly kStreamChars characters, so any other length
    // fails here.
    if (cipher.HeboCipher(e, n, hex, stream) != 0 || stream.size() != kStreamChars) return std::nullopt;
    return stream;
}
