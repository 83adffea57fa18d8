// The pictures and sounds the build draws and synthesises for the arrival displays.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>

#include "scripted_prompt.h"
#include "ui/arrival/dib.h"
#include "ui/arrival/dlg_falling.h"
#include "ui/arrival/dlg_ufo.h"

namespace {

QImage Picture(const char* name, int w, int h)
{
    QFile file(QString(MUREX_RES_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    murex::test::ScriptedPrompt prompts;
    CDib dib(&prompts);
    EXPECT_TRUE(dib.Read(file)) << name;
    EXPECT_EQ(dib.Width(), w) << name;
    EXPECT_EQ(dib.Height(), h) << name;
    QImage image(w, h, QImage::Format_RGB32);
    // Magenta is neither of the backdrop colours used below, so a pixel that Draw leaves untouched
    // outside the outline is counted as a fault by ExpectDrawnWithin.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    dib.Draw(painter, 0, 0, w, h, 0, 0, w, h);
    return image;
}

TEST(ArrivalArt, PicturesAndButtonsHaveTheirSizes)
{
    const struct {
        const char* file;
        int w, h;
    } table[] = {{"biru.bmp", 150, 400}, {"snow.bmp", 32, 32}, {"01U.bmp", 150, 25}, {"01D.bmp", 150, 25},
                 {"03U.bmp", 150, 25},   {"03D.bmp", 150, 25}, {"10U.bmp", 21, 25},  {"10D.bmp", 21, 25}};
    for (const auto& c : table) Picture(c.file, c.w, c.h);
}

// Every pixel the window's outline shows is drawn; what it cuts away is left in the backdrop colour.
void ExpectDrawnWithin(const QImage& image, const QRegion& shape, QRgb backdrop, const char* name)
{
    // Two separate counts, so a failure tells a hole inside the outline from paint outside it.
    int shownBackdrop = 0, hiddenDrawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool shown = shape.contains(QPoint(x, y));
            const bool isBackdrop = image.pixel(x, y) == backdrop;
            shownBackdrop += shown && isBackdrop;
            hiddenDrawn += !shown && !isBackdrop;
        }
    EXPECT_EQ(shownBackdrop, 0) << name;
    EXPECT_EQ(hiddenDrawn, 0) << name;
}

TEST(ArrivalArt, UfoAndCrystalAreDrawnToTheirWindowsOutlines)
{
    ExpectDrawnWithin(Picture("ufostand.bmp", 600, 196), CDlgUfo::LandedRegion(), qRgb(20, 20, 40), "ufo");
    ExpectDrawnWithin(Picture("diamond.bmp", 128, 128), CDlgDiamond::CrystalRegion(), qRgb(10, 20, 60), "crystal");
}

// Reads a little-endian number from its highest byte down: the bytes 80 3E (hex) give 0x3E80,
// which is 16000. The cast to an unsigned byte keeps values from 0x80 up from being sign-extended
// into the upper bits. The caller must make sure that at + bytes lies within b.
std::uint32_t Le(const QByteArray& b, int at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

TEST(ArrivalArt, SoundsArePlainWaveFiles)
{
    for (const char* name : {"kane.wav", "bill.wav", "ufo.wav"}) {
        QFile file(QString(MUREX_RES_DIR "/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray b = file.readAll();
        // An assertion, because the header fields read below reach up to byte 43.
        ASSERT_GT(b.size(), 44) << name;
        EXPECT_EQ(b.left(4), "RIFF");
        EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(Le(b, 20, 2), 1u) << name;      // PCM
        EXPECT_EQ(Le(b, 22, 2), 1u) << name;      // mono
        EXPECT_EQ(Le(b, 34, 2), 16u) << name;     // 16 bits
        const std::uint32_t rate = Le(b, 24, 4), data = Le(b, 40, 4);
        // The samples must run to the very end of the file, with no further chunk after them.
        EXPECT_EQ(data, static_cast<std::uint32_t>(b.size() - 44)) << name;
        // Two bytes make one mono sample, so at a rate of 8000 the data must exceed 16000 bytes.
        EXPECT_GT(data / 2.0 / rate, 1.0) << name;  // more than a second
        int loud = 0;
        // Going through int16_t brings the sign back: 0xE000 becomes -8192, whose magnitude of
        // 8192 counts as loud.
        for (int i = 44; i + 1 < b.size(); i += 2) loud += std::abs(static_cast<std::int16_t>(Le(b, i, 2))) > 8000;
        EXPECT_GT(loud, 1000) << name;
    }
}

}  // namespace
