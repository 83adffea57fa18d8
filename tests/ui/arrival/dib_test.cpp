/*
 * Builds small bitmap files in memory, reads them through a QBuffer into CDib, and checks the
 * return value, the prompt messages, the reported sizes and the drawn pixels. Bitmap lays out a
 * readable file, and a callback passed to it then damages the headers or fills in pixel bytes, so
 * a refusal comes from the edit shown in its row. The prompt is declared before the reader that
 * holds its address. Reading comes before drawing, because an empty reader refuses to draw and a
 * failed read empties a loaded one.
 */
#include "ui/arrival/dib.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <functional>
#include <string>

#include "scripted_prompt.h"
#include "ui/arrival/dib_format.h"

namespace {

// A bitmap file of w x h pixels at bits per pixel with colors table entries; fix changes it afterwards.
std::string Bitmap(int w, int h, int bits, int colors, const std::function<void(std::string&)>& fix = {})
{
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const int stride = (w * bits + 31) / 32 * 4;
    // The pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per table
    // entry: 256 colours put them at 54 + 1024 = 1078.
    const int offset = 54 + colors * 4;
    std::string f(static_cast<std::size_t>(offset + stride * h), '\0');
    // Bitmap fields are little-endian. Writing them byte by byte keeps the files the same on any
    // host.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, static_cast<std::uint32_t>(f.size()));
    put32(10, static_cast<std::uint32_t>(offset));
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    f[26] = 1;
    f[28] = static_cast<char>(bits);
    // The image size field at 34 stays zero from the fill, so a reader has to work the size out
    // from the rows. Cases that need a stated size write it themselves.
    put32(46, static_cast<std::uint32_t>(colors));
    for (int i = 0; i < colors; ++i) {  // entry i: blue i, green 255 - i, red 7
        f[54 + i * 4] = static_cast<char>(i);
        f[54 + i * 4 + 1] = static_cast<char>(255 - i);
        f[54 + i * 4 + 2] = 7;
    }
    // Runs last, so that nothing written above overwrites the edit. Sizes and offsets are not
    // recomputed afterwards, which is how a case makes them disagree with the file.
    if (fix) fix(f);
    return f;
}

// The string must already hold the four bytes from at on; it is not grown.
void Put32(std::string& f, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Outcome {
    bool ok;
    std::vector<std::string> messages;
};

// The buffer dies on return, so later drawing depends on what Read has taken over into the reader.
Outcome ReadBytes(const std::string& bytes, CDib& dib, murex::test::ScriptedPrompt& prompts)
{
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const bool ok = dib.Read(buffer);
    return {ok, prompts.texts()};
}

TEST(Dib, RefusesWhatDoesNotFitTheFileAndAllocatesNothing)
{
    // The unedited 4 x 4 file at 24 bits has 4 rows of 12 bytes, 48 in all, and is 102 bytes long.
    // An offset of 5000 or an image size of 100000 therefore lies past its end, and a size of 8 is
    // below its rows. The first row's literal ends at its first zero byte, which makes a
    // three-byte file.
    const struct {
        const char* name;
        std::string file;
        // Compared exactly, including case: a short file header gives "read error 1", the later
        // checks "Read error 1".
        const char* message;
    } table[] = {
        {"shorter than the file header", "BM\x10\0\0\0", "read error 1"},
        {"not BM", Bitmap(4, 4, 24, 0, [](std::string& f) { f[0] = 'P'; }), "Invalid bitmap file"},
        {"pixel offset inside the info header", Bitmap(4, 4, 24, 0, [](std::string& f) { Put32(f, 10, 30); }),
         "Read error 1"},
        {"pixel offset past the end", Bitmap(4, 4, 24, 0, [](std::string& f) { Put32(f, 10, 5000); }),
         "Read error 1"},
        {"info header shorter than its fields", Bitmap(4, 4, 24, 0, [](std::string& f) { Put32(f, 14, 12); }),
         "Read error 1"},
        {"image size past the end", Bitmap(4, 4, 24, 0, [](std::string& f) { Put32(f, 34, 100000); }),
         "Read error 1"},
        {"image size smaller than the rows", Bitmap(4, 4, 24, 0, [](std::string& f) { Put32(f, 34, 8); }),
         "Read error 1"},
        {"pixels cut short", Bitmap(4, 4, 24, 0, [](std::string& f) { f.resize(f.size() - 1); }), "Read error 1"},
        {"negative height", Bitmap(4, 4, 24, 0, [](std::string& f) { Put32(f, 22, 0xFFFFFFFCu); }), "Read error 1"},
        {"zero width", Bitmap(4, 4, 24, 0, [](std::string& f) { Put32(f, 18, 0); }), "Read error 1"},
        {"huge width", Bitmap(4, 4, 24, 0, [](std::string& f) { Put32(f, 18, 0x7FFFFFFF); }), "Read error 1"},
        {"huge height with a small image size",
         Bitmap(4, 4, 24, 0, [](std::string& f) { Put32(f, 22, 100000), Put32(f, 34, 48); }), "Read error 1"},
        {"unknown bit count", Bitmap(4, 4, 24, 0, [](std::string& f) { f[28] = 7; }), "Read error 1"},
        {"compressed", Bitmap(4, 4, 8, 256, [](std::string& f) { Put32(f, 30, 1); }), "Read error 1"},
        {"colour table past the header", Bitmap(4, 4, 8, 16, [](std::string& f) { Put32(f, 46, 200); }),
         "Read error 1"},
        {"more than 256 colours", Bitmap(4, 4, 8, 256, [](std::string& f) { Put32(f, 46, 0x40000000); }),
         "Read error 1"},
    };
    // A new prompt and reader for each row keep messages and state of one case out of the next.
    for (const auto& c : table) {
        murex::test::ScriptedPrompt prompts;
        CDib dib(&prompts);
        const Outcome out = ReadBytes(c.file, dib, prompts);
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_EQ(out.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_FALSE(dib.IsLoaded()) << c.name;
        EXPECT_EQ(dib.ImageSize(), 0u) << c.name;
        EXPECT_EQ(dib.Colors(), 0) << c.name;
    }
}

// Draws at one to one, so image pixels match bitmap pixels. The magenta fill equals none of the
// expected colours, so an unpainted pixel fails the comparison.
QImage Drawn(const CDib& dib, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    EXPECT_TRUE(dib.Draw(painter, 0, 0, w, h, 0, 0, w, h));
    return image;
}

TEST(Dib, ReadsEightBitsWithAFullColourTable)
{
    // Bottom row (stored first) uses entries 0..3, top row entries 252..255.
    const std::string file = Bitmap(4, 2, 8, 256, [](std::string& f) {
        const std::size_t bits = 54 + 1024;
        // A row is exactly 4 bytes here, without padding, so the top row starts at bits + 4.
        for (int x = 0; x < 4; ++x) f[bits + x] = static_cast<char>(x), f[bits + 4 + x] = static_cast<char>(252 + x);
    });
    murex::test::ScriptedPrompt prompts;
    CDib dib(&prompts);
    ASSERT_TRUE(ReadBytes(file, dib, prompts).ok);
    EXPECT_TRUE(prompts.texts().empty());
    EXPECT_EQ(dib.Colors(), 256);
    EXPECT_TRUE(dib.HasPalette());
    EXPECT_EQ(dib.ImageSize(), 8u);
    // ApplyPalette needs a painter, but only its returned entry count is checked, so one pixel is
    // enough.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    EXPECT_EQ(dib.ApplyPalette(p, false), 256);
    p.end();
    const QImage image = Drawn(dib, 4, 2);
    // Entry 0 is blue 0, green 255, red 7. Pixel (2, 0) below uses entry 254, which gives green 1
    // and blue 254; swapped channels or rows would show.
    EXPECT_EQ(image.pixel(0, 1), qRgb(7, 255, 0));
    EXPECT_EQ(image.pixel(3, 1), qRgb(7, 252, 3));
    EXPECT_EQ(image.pixel(2, 0), qRgb(7, 1, 254));
}

TEST(Dib, ReadsTwentyFourBitsWithoutAPaletteAndStillDraws)
{
    const std::string file = Bitmap(3, 2, 24, 0, [](std::string& f) {
        // Rows are 12 bytes (9 rounded up); bottom row first, blue green red.
        f[54] = 10, f[55] = 20, f[56] = 30;   // bottom left
        // The second stored row starts at 54 + 12 = 66, and its third pixel 2 * 3 = 6 bytes
        // further on.
        f[66 + 6] = 1, f[66 + 7] = 2, f[66 + 8] = 3;  // top right
    });
    murex::test::ScriptedPrompt prompts;
    CDib dib(&prompts);
    ASSERT_TRUE(ReadBytes(file, dib, prompts).ok);
    EXPECT_EQ(dib.Colors(), 0);
    EXPECT_FALSE(dib.HasPalette());
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    EXPECT_EQ(dib.ApplyPalette(p, true), 0);
    p.end();
    const QImage image = Drawn(dib, 3, 2);
    EXPECT_EQ(image.pixel(0, 1), qRgb(30, 20, 10));
    EXPECT_EQ(image.pixel(2, 0), qRgb(3, 2, 1));
}

TEST(Dib, AnEmptyReaderDrawsNothingAndAFailedReadEmptiesALoadedOne)
{
    murex::test::ScriptedPrompt prompts;
    CDib dib(&prompts);
    QImage image(2, 2, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_FALSE(dib.Draw(painter, 0, 0, 2, 2, 0, 0, 2, 2));
    ASSERT_TRUE(ReadBytes(Bitmap(2, 2, 24, 0), dib, prompts).ok);
    EXPECT_TRUE(dib.Draw(painter, 0, 0, 2, 2, 0, 0, 2, 2));
    // Two bytes cannot hold a file header. The image loaded before must go too, or the next Draw
    // would show it as if it were the new file.
    EXPECT_FALSE(ReadBytes("BM", dib, prompts).ok);
    EXPECT_FALSE(dib.Draw(painter, 0, 0, 2, 2, 0, 0, 2, 2));
}

}  // namespace
