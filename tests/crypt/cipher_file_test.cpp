/*
 * Follows the cipher file format from plain text to finished file and back. WriteFixture
 * compresses a text, enciphers it and returns the file together with the keys and trailer fields
 * that went into it; several tests then read that file or change bytes in it. Reading starts at
 * the end of the file: ReadTrailer recovers lengths, prefix and hint, the prefix joined to the
 * password yields the user's key pair, ReadCheckText confirms that pair, and then the body can be
 * deciphered and decompressed. Other tests run the block pass and the compression on their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "crypt/block_pass.h"
#include "crypt/cipher_body.h"
#include "crypt/compress_file.h"
#include "crypt_fixture.h"
#include "platform/cp932.h"
#include "platform/msvc_rand.h"

using namespace crypt_test;

namespace {

const std::string& P()
{
    return Keys()[KEY_P];
}
const std::string& Q()
{
    return Keys()[KEY_Q];
}
const std::string& N()
{
    return Keys()[KEY_N];
}

// The finished file next to what a reader should recover from it. userE and userD come from prefix
// plus password, prefixE from the prefix alone.
struct Written {
    std::string file;
    std::string userE, userD, prefixE;
    TrailerFields fields;
};

// A cipher file made with fixed random numbers: the same bytes on every run and build.
Written WriteFixture(std::string_view plain, std::string password)
{
    CUtility util;
    // The lambda yields 1000, 1077, 1154 and so on, and the two times are constants, so the prefix
    // does not depend on the clock or on chance.
    const std::string prefix = MakeRandomPrefix(
        util.m_cipher, [n = 0]() mutable { return 1000 + 77 * n++; }, 2, 10000000.0, 1700000000,
        1700000000 + 3600);
    const auto user = DeriveKeyPair(util.m_cipher, P(), Q(), prefix + password);
    // This second pair needs no password, which is what lets ReadTrailer show the hint before the
    // password is known.
    const auto fromPrefix = DeriveKeyPair(util.m_cipher, P(), Q(), prefix);
    Written w;
    w.userE = user->e;
    w.userD = user->d;
    w.prefixE = fromPrefix->e;
    w.fields = {user->d, "golden hint", prefix, "12"};
    // Building the CUtility above seeded this generator from the clock, so the fixed seed has to
    // come after it and before EncipherHex draws its filler digits.
    murex::msvcSrand(12345);
    const auto compressed = CompressBytes(plain);
    std::string hex;
    util.m_cipher.Bin2CharHex(hex, *compressed);
    // ASSERT_EQ cannot be used here, since it returns without a value and this function returns
    // one.
    EXPECT_EQ(EncipherHex(util, hex, w.fields, w.userE, w.prefixE, TrailerKeysOf(Keys()), {}, w.file),
              BlockPassResult::Done);
    return w;
}

// The content of golden.hv3; any change to it makes the stored file stop matching.
const char kGoldenPlain[] = "A golden text that freezes the cipher file format of this build.\r\n"
                            "A golden text that freezes the cipher file format of this build.\r\n";

// The 16 bytes of a number field holding value under key, put over the field at distance.
std::string WithNumber(std::string file, std::int64_t distance, std::int64_t value, const std::string& key)
{
    CUtility util;
    std::string field;
    EXPECT_TRUE(WriteCipherNumber(util, field, value, key, N()));
    // The distance runs from the end of the file to the start of the field. 18, for example, is
    // the 16-byte field right before the two marker bytes.
    file.replace(file.size() - static_cast<std::size_t>(distance), 16, field);
    return file;
}

}  // namespace

TEST(CipherFile, TrailerReadsBackFieldByField)
{
    CCipher cipher;
    const Written w =
        WriteFixture("some plain text to encipher, long enough to compress well well well", "pw");
    TrailerInfo info;
    // No password goes in: what the trailer tells at this stage is readable without one.
    ASSERT_EQ(ReadTrailer(cipher, w.file, P(), Q(), TrailerKeysOf(Keys()), info), TrailerStatus::Ok);
    EXPECT_EQ(info.prefix, w.fields.prefix);
    EXPECT_EQ(info.secondKey, "12");
    EXPECT_EQ(info.hint, "golden hint");
    EXPECT_EQ(info.prefixE, w.prefixE);

    // Each length equals the run the writer produced for that field.
    CCipher writer;
    std::string run;
    // The runs are enciphered in layers. The built-in key covers the prefix and the second key,
    // the prefix's key covers the hint, and the user's key covers the check text.
    EXPECT_EQ(info.lenC, WriteCipherString(writer, run, w.userD, w.userE, N()));
    EXPECT_EQ(info.lenD, WriteCipherString(writer, run, "golden hint", w.prefixE, N()));
    EXPECT_EQ(info.lenH, WriteCipherString(writer, run, w.fields.prefix, Keys()[KEY_BUILTIN_E], N()));
    EXPECT_EQ(info.lenK, WriteCipherString(writer, run, "12", Keys()[KEY_BUILTIN_E], N()));
    // The 66 bytes are four number fields of 16 bytes and the two marker bytes.
    EXPECT_EQ(info.size, info.lenC + info.lenD + info.lenH + info.lenK + 66);
    // The check text is the user's own d enciphered with the matching e. A correct password
    // therefore reads back the key it was read with, and any other key gives something else.
    EXPECT_EQ(ReadCheckText(cipher, w.file, info, w.userD, N()), w.userD);
    EXPECT_NE(ReadCheckText(cipher, w.file, info, info.prefixD, N()), w.userD);
    EXPECT_EQ(static_cast<unsigned char>(w.file[w.file.size() - 2]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(w.file.back()), 0x1F);
}

TEST(CipherFile, BlockRunPiecesAndLengthBytes)
{
    CCipher cipher;
    const std::string& e = Keys()[KEY_BUILTIN_E];
    const std::string& d = Keys()[KEY_BUILTIN_D];
    // The sizes lie on both sides of the 64-byte piece limit, plus one that needs several pieces.
    for (const std::size_t size : {1u, 63u, 64u, 65u, 200u}) {
        SCOPED_TRACE(size);
        std::string text(size, 'k');
        std::string run;
        const long len = WriteCipherString(cipher, run, text, e, N());
        ASSERT_GT(len, 0);
        // Walk the pieces by their BCD length bytes.
        std::size_t pieces = 0;
        // Each piece is preceded by one byte with its length, whose hex digits are read as
        // decimal: 0x64 means 64. The step is that length plus the byte itself.
        for (std::size_t at = 0; at < run.size(); ++pieces)
            at += 1 + static_cast<std::size_t>(BcdLengthValue(static_cast<unsigned char>(run[at])));
        // Rounded up: 65 bytes take (65 + 63) / 64 = 2 pieces and 200 take 4.
        EXPECT_EQ(pieces, (size + 63) / 64);
        EXPECT_EQ(ReadCipherString(cipher, run, len, len, d, N()), text);
    }
    std::string run;
    // An empty text and a text with a NUL inside are both refused with -1.
    EXPECT_EQ(WriteCipherString(cipher, run, "", e, N()), -1);
    EXPECT_EQ(WriteCipherString(cipher, run, std::string("a\0b", 3), e, N()), -1);
    EXPECT_EQ(BcdLengthByte(64), 0x64);
    EXPECT_EQ(BcdLengthByte(9), 0x09);
    // A is not a decimal digit, so the byte is no valid length.
    EXPECT_EQ(BcdLengthValue(0x9A), -1);
    EXPECT_EQ(HexDigitValue('F'), 15);
    // Only upper-case hex digits count, which the block pass relies on too.
    EXPECT_EQ(HexDigitValue('f'), -1);
}

TEST(CipherFile, IsCryptFileClassifies)
{
    CCipher cipher;
    const std::string good = WriteFixture("plain enough text for a file", "pw").file;
    std::string ff0f = good;
    ff0f.back() = '\x0F';
    std::string lastChanged = good;
    lastChanged.back() = '\x1E';
    // The marker alone does not decide. 34 bytes is exactly room for the marker and two 16-byte
    // number fields, and plain letters there are still not taken for a cipher file.
    const struct {
        const char* name;
        std::string file;
        bool crypt;
    } cases[] = {
        {"cipher file", good, true},
        {"ends in FF 0F", ff0f, true},
        {"last byte changed", lastChanged, false},
        {"33 bytes ending FF 1F", std::string(31, 'a') + "\xFF\x1F", false},
        {"34 plain bytes ending FF 1F", std::string(32, 'a') + "\xFF\x1F", false},
        {"empty", "", false},
    };
    const std::string folder = FreshFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        murex::replaceFileAtomically(folder + "probe", c.file);
        EXPECT_EQ(IsCryptFile(cipher, folder + "probe", Keys()[KEY_BUILTIN_E], N()), c.crypt);
    }
    // FF 0F is filed as enciphered but is not a file to decrypt.
    TrailerInfo info;
    EXPECT_EQ(ReadTrailer(cipher, ff0f, P(), Q(), TrailerKeysOf(Keys()), info), TrailerStatus::NotCipherFile);
}

TEST(CipherFile, CraftedTrailersAreRefused)
{
    CCipher cipher;
    const Written w = WriteFixture("crafted trailer base text", "pw");
    const std::string& good = w.file;
    TrailerInfo info;
    ASSERT_EQ(ReadTrailer(cipher, good, P(), Q(), TrailerKeysOf(Keys()), info), TrailerStatus::Ok);
    // An altered number must be enciphered with the key the reader expects for that field.
    // Otherwise the case would only show that the field is unreadable, not that its value is out
    // of range.
    const std::string& te = Keys()[KEY_BUILTIN_E];
    const auto size = static_cast<std::int64_t>(good.size());
    // Distance from the end to the start of the lenC field. Going backwards come the marker (2),
    // lenK and lenH (16 each), their two runs, then lenD and lenC (16 each).
    const std::int64_t outer = 66 + info.lenK + info.lenH;
    std::string notBcd = good;
    // This is the first byte of the two outer runs, so it is a piece's length byte; 0xAB has no
    // decimal digits.
    notBcd[good.size() - static_cast<std::size_t>(34 + info.lenK + info.lenH)] = '\xAB';
    // Damage to lenK, lenH or their runs counts as outer. lenD and lenC are read with the prefix's
    // key, which is known only once the outer part is good, so their damage counts as inner. "T
    // beyond the file" makes lenC one byte larger than what is left.
    const struct {
        const char* name;
        std::string file;
        TrailerStatus status;
    } cases[] = {
        {"one byte", "\x1F", TrailerStatus::NotCipherFile},
        {"marker alone", "\xFF\x1F", TrailerStatus::OuterDamaged},
        {"lenK 0", WithNumber(good, 18, 0, te), TrailerStatus::OuterDamaged},
        {"lenK beyond the file", WithNumber(good, 18, size, te), TrailerStatus::OuterDamaged},
        {"lenK huge", WithNumber(good, 18, 999999999999999, te), TrailerStatus::OuterDamaged},
        {"lenH 0", WithNumber(good, 34, 0, te), TrailerStatus::OuterDamaged},
        {"lenH beyond the file", WithNumber(good, 34, size - 60, te), TrailerStatus::OuterDamaged},
        {"lenH one short", WithNumber(good, 34, info.lenH - 1, te), TrailerStatus::OuterDamaged},
        {"lenD 0", WithNumber(good, outer - 16, 0, info.prefixE), TrailerStatus::InnerDamaged},
        {"lenD huge", WithNumber(good, outer - 16, 999999999999999, info.prefixE),
         TrailerStatus::InnerDamaged},
        {"lenC 0", WithNumber(good, outer, 0, info.prefixE), TrailerStatus::InnerDamaged},
        {"T beyond the file", WithNumber(good, outer, size - outer - info.lenD + 1, info.prefixE),
         TrailerStatus::InnerDamaged},
        {"length byte not BCD", notBcd, TrailerStatus::OuterDamaged},
        {"trailer without its body cut short", good.substr(good.size() - 40), TrailerStatus::OuterDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrailerInfo out;
        EXPECT_EQ(ReadTrailer(cipher, c.file, P(), Q(), TrailerKeysOf(Keys()), out), c.status);
    }
}

// More than 199 body blocks, so that the block-length stream starts again from S[1]: bytes no coder
// shrinks, from a fixed generator.
std::string LongGoldenPlain()
{
    // A block holds at most 100 bytes, so 24000 incompressible bytes make at least 240 blocks.
    std::string plain(24000, '\0');
    std::uint32_t x = 2026;
    for (char& c : plain) {
        x = x * 1103515245u + 12345u;
        // The top eight bits are used because the low bits of such a generator repeat after short
        // periods. The 32-bit arithmetic wraps by definition, so the bytes are the same on each
        // platform.
        c = static_cast<char>(x >> 24);
    }
    return plain;
}

// A text of numbered CP932 lines, like the mail a job enciphers: both coders gain on it, and its body
// runs to many blocks.
std::string NumberedLinesPlain()
{
    const std::string line =
        murex::cp932("本日の会議は午後三時から第二会議室で行います。資料ｎｏ．") + "\r\n";
    std::string text;
    // Stops at the first line that brings the text to 65536 bytes or more; the running number
    // keeps the lines from being identical.
    for (int i = 0; text.size() < 64 * 1024; ++i)
        text += std::to_string(i) + line;
    return text;
}

TEST(CipherFile, GoldenFilesFreezeTheFormat)
{
    // minBody guards the purpose of the longer files: with at most 100 bytes in a block, 200 * 100
    // bytes guarantee at least 200 blocks. If better compression shrank the body below that, the
    // test would fail rather than cover less.
    const struct {
        const char* file;
        std::string plain;
        std::size_t minBody;  // bytes
    } goldens[] = {
        {"golden.hv3", kGoldenPlain, 0},
        {"golden_long.hv3", LongGoldenPlain(), 200 * 100},
        {"golden_lines.hv3", NumberedLinesPlain(), 50 * 100},
    };
    for (const auto& g : goldens) {
        SCOPED_TRACE(g.file);
        const std::string path = std::string(MUREX_CRYPT_TEST_DATA) + "/" + g.file;
        const Written w = WriteFixture(g.plain, "golden password");
        // With this variable set the stored file is rewritten first, so the comparison below
        // proves nothing. Set it only when the format is meant to change.
        if (std::getenv("MUREX_WRITE_GOLDEN")) murex::replaceFileAtomically(path, w.file, nullptr, 0644);
        const std::string golden = readFile(path);
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(w.file, golden);

        CCipher cipher;
        TrailerInfo info;
        ASSERT_EQ(ReadTrailer(cipher, golden, P(), Q(), TrailerKeysOf(Keys()), info), TrailerStatus::Ok);
        // The body is what remains in front of the trailer.
        EXPECT_GE(golden.size() - static_cast<std::size_t>(info.size), g.minBody);
        // From here on the test does what a reader does, with the prefix taken from the file and
        // not from the fixture.
        const auto user = DeriveKeyPair(cipher, P(), Q(), info.prefix + "golden password");
        ASSERT_EQ(ReadCheckText(cipher, golden, info, user->d, N()), user->d);
        std::string hex, compressed;
        cipher.Bin2CharHex(hex, golden);
        ASSERT_EQ(DecipherBody(cipher, golden, hex, info, user->e, N(), {}, compressed), BlockPassResult::Done);
        EXPECT_EQ(DecompressBytes(compressed), g.plain);
    }
}

TEST(CipherFile, DecompressionIsBounded)
{
    const std::string plain(5000, 'z');
    const auto packed = CompressBytes(plain);
    ASSERT_TRUE(packed);
    ASSERT_NE(*packed, plain);
    EXPECT_EQ(DecompressBytes(*packed), plain);
    EXPECT_FALSE(CompressBytes(""));
    // A short source passes unchanged.
    EXPECT_EQ(CompressBytes("taro\r\n"), "taro\r\n");

    // The header's uncompressed length (bytes 8-11, big-endian) above the cap, or not what the data holds.
    std::string huge = *packed;
    // 5000 is 00 00 13 88 in these bytes; with 7F in front the header claims 0x7F001388, over two
    // thousand million bytes.
    huge[8] = '\x7F';
    EXPECT_FALSE(DecompressBytes(huge));
    std::string wrongCount = *packed;
    // One more than the data holds: 0x1389, or 5001. The count has to match exactly, not just stay
    // below the cap.
    wrongCount[11] = static_cast<char>(wrongCount[11] + 1);
    EXPECT_FALSE(DecompressBytes(wrongCount));
    std::string allOnes = *packed;
    allOnes.replace(8, 4, "\xFF\xFF\xFF\xFF");
    EXPECT_FALSE(DecompressBytes(allOnes));
}

TEST(CipherFile, SourcesThatBeginWithTheMagicComeBack)
{
    const std::string compressible(3000, 'z');
    // DecompressBytes has to tell a packed buffer from a source that was passed on unchanged. A
    // source that itself begins with these letters could be mistaken for a packed one, so the pair
    // must still return it as it was.
    const std::string sources[] = {
        "QSCo",                                   // no coder gains
        "QSCo" + std::string(5000, 'z'),          // the coders gain
        *CompressBytes(compressible),             // a compressed buffer itself
        "QSCo\x01\x00\x00\x01\x00\x00\x00\x05",  // a header that claims more than follows
    };
    for (const std::string& source : sources) {
        SCOPED_TRACE(source.size());
        const auto packed = CompressBytes(source);
        ASSERT_TRUE(packed);
        EXPECT_EQ(DecompressBytes(*packed), source);
    }
}

TEST(CipherFile, BlockPassProgressAndInverse)
{
    CCipher cipher;
    const std::string& e = Keys()[KEY_BUILTIN_E];
    std::string stream(kStreamChars, '0');  // every block 200 characters
    // The first block takes its length from index 1, not 0. Each step of the hex digit shortens
    // the block by two characters: 200 - 2 * 15 = 170.
    stream[1] = 'F';                        // the first block 170
    std::string hex;
    cipher.Bin2CharHex(hex, std::string(2000, 'q'));  // 4000 characters: a report every 4 blocks
    std::vector<int> percents;
    std::string body;
    ASSERT_EQ(RunBlockPass(cipher, hex, hex.size(), stream, e, N(), body,
                           [&](int percent) {
                               percents.push_back(percent);
                               return false;
                           }),
              BlockPassResult::Done);
    // Blocks 4, 8, ... start at 170 + 200 k characters.
    EXPECT_EQ(percents, (std::vector<int>{14, 34, 54, 74, 94}));
    EXPECT_EQ(body.size(), 2000u);
    std::string bodyHex, back;
    cipher.Bin2CharHex(bodyHex, body);
    // The same call with the same stream and key undoes itself. The output is as long as the
    // input, so the blocks fall on the same borders both times.
    ASSERT_EQ(RunBlockPass(cipher, bodyHex, bodyHex.size(), stream, e, N(), back, {}), BlockPassResult::Done);
    EXPECT_EQ(back, std::string(2000, 'q'));

    // A stop at a progress point ends the pass there.
    int calls = 0;
    std::string cut;
    EXPECT_EQ(RunBlockPass(cipher, hex, hex.size(), stream, e, N(), cut, [&](int) { return ++calls == 2; }),
              BlockPassResult::Cancelled);
    // The second report comes before the eighth block, when one block of 170 and six of 200
    // characters are done. Their 685 bytes stay in the output although the pass was cancelled.
    EXPECT_EQ(cut.size(), (170u + 6 * 200u) / 2);
    // A text character that is not an upper-case hex digit, deep in the text, fails the pass.
    for (const char bad : {'a', 'G', ':', '\0'}) {
        std::string damaged = hex;
        damaged[2999] = bad;
        EXPECT_EQ(RunBlockPass(cipher, damaged, damaged.size(), stream, e, N(), cut, {}), BlockPassResult::Failed)
            << static_cast<int>(bad);
    }
    // A stream character that is not a hex digit fails the pass.
    stream[2] = 'x';
    EXPECT_EQ(RunBlockPass(cipher, hex, hex.size(), stream, e, N(), cut, {}), BlockPassResult::Failed);
}

TEST(CipherFile, TheByteFormsCutReportAndEncipherAsTheHexForms)
{
    CCipher cipher;
    const std::string& e = Keys()[KEY_BUILTIN_E];
    // The output of mt19937 for a given seed is fixed by the C++ standard, so a failure can be
    // repeated anywhere.
    std::mt19937 rng(3);
    std::string stream(kStreamChars, '0');
    for (char& c : stream)
        c = "0123456789ABCDEF"[rng() % 16];  // blocks of 170 to 200 characters
    // Nothing, less than a block, a few blocks, and an odd size of at least 241 blocks, enough for
    // the length stream to start over.
    for (const std::size_t size : {0u, 1u, 1000u, 24001u}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        std::string hex;
        cipher.Bin2CharHex(hex, bytes);
        // The whole text counts a trailer after the data, as a decryption's does.
        const std::size_t totalHex = hex.size() + 300;
        std::vector<int> hexPercents, bytePercents;
        // Both outputs begin with the same content, so a difference in how the two forms treat it
        // would show in the comparison.
        std::string hexOut = "kept", byteOut = "kept";
        EXPECT_EQ(RunBlockPass(cipher, hex, totalHex, stream, e, N(), hexOut,
                               [&](int p) {
                                   hexPercents.push_back(p);
                                   return false;
                               }),
                  BlockPassResult::Done);
        EXPECT_EQ(RunBytePass(cipher, bytes, totalHex, stream, e, N(), byteOut,
                              [&](int p) {
                                  bytePercents.push_back(p);
                                  return false;
                              }),
                  BlockPassResult::Done);
        EXPECT_EQ(byteOut, hexOut);
        EXPECT_EQ(bytePercents, hexPercents);
        // A stop at the second progress point cuts both at the same block.
        int hexCalls = 0, byteCalls = 0;
        hexOut.clear();
        byteOut.clear();
        // With 0 or 1 bytes there is at most one block and no second report, so the pass ends
        // normally. The two results are therefore compared with each other and not with Cancelled.
        const BlockPassResult hexStop =
            RunBlockPass(cipher, hex, totalHex, stream, e, N(), hexOut, [&](int) { return ++hexCalls == 2; });
        EXPECT_EQ(RunBytePass(cipher, bytes, totalHex, stream, e, N(), byteOut,
                              [&](int) { return ++byteCalls == 2; }),
                  hexStop);
        EXPECT_EQ(byteOut, hexOut);
        // More data than the whole text, or a bad stream character, fails.
        EXPECT_EQ(RunBytePass(cipher, bytes + "x", hex.size(), stream, e, N(), byteOut, {}),
                  BlockPassResult::Failed);
    }
    std::string badStream = stream;
    badStream[1] = 'x';
    std::string out;
    // Four bytes are 8 hex characters. They fit in one block, whose length comes from the bad
    // character at index 1.
    EXPECT_EQ(RunBytePass(cipher, "data", 8, badStream, e, N(), out, {}), BlockPassResult::Failed);

    // The whole body: the same file from the compressed data as from its hex, and the same data back.
    const std::string plain = LongGoldenPlain();
    const Written w = WriteFixture(plain, "byte password");
    CUtility util;
    // It has to follow the construction of util, which seeds the same generator from the clock.
    murex::msvcSrand(12345);  // the seed WriteFixture draws the trailer's filler digits with
    const auto compressed = CompressBytes(plain);
    std::string file;
    ASSERT_EQ(EncipherBytes(util, *compressed, w.fields, w.userE, w.prefixE, TrailerKeysOf(Keys()), {}, file),
              BlockPassResult::Done);
    EXPECT_EQ(file, w.file);
    TrailerInfo info;
    ASSERT_EQ(ReadTrailer(cipher, file, P(), Q(), TrailerKeysOf(Keys()), info), TrailerStatus::Ok);
    std::string fileHex, fromHex, fromBytes;
    cipher.Bin2CharHex(fileHex, file);
    ASSERT_EQ(DecipherBody(cipher, file, fileHex, info, w.userE, N(), {}, fromHex), BlockPassResult::Done);
    ASSERT_EQ(DecipherBodyBytes(cipher, file, info, w.userE, N(), {}, fromBytes), BlockPassResult::Done);
    EXPECT_EQ(fromBytes, fromHex);
    // This closes the circle: the body comes back as the very bytes that were enciphered.
    EXPECT_EQ(fromBytes, *compressed);
    // A trailer size that does not fit the file fails.
    TrailerInfo tooLong = info;
    // One byte more than the whole file would leave the body a negative length.
    tooLong.size = static_cast<std::int64_t>(file.size()) + 1;
    EXPECT_EQ(DecipherBodyBytes(cipher, file, tooLong, w.userE, N(), {}, fromBytes), BlockPassResult::Failed);
}
