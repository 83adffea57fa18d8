/*
 * Builds the complete bitmap in memory, in the order file header, information header, colour
 * table, rows, and hands it to WriteBytes in one piece. Sizes are worked out first because the
 * headers state them before any pixel is appended.
 */
#include "bmp_writer.h"

#include <cstdint>
#include <string>

#include "le_bytes.h"

bool WriteBmp(const QImage& source, const QString& path)
{
    const bool indexed = source.format() == QImage::Format_Indexed8;
    const QImage image = indexed ? source : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int bits = indexed ? 8 : 24;
    // Rows are padded to a multiple of 4 bytes: 150 pixels at 24 bits take 450 bytes, and (3600 +
    // 31) / 32 * 4 gives 452.
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * bits + 31) / 32 * 4;
    const std::uint32_t colors = indexed ? static_cast<std::uint32_t>(image.colorCount()) : 0;
    // Pixels start at byte 54, or later by 4 bytes for each colour table entry.
    const std::uint32_t offset = 14 + 40 + colors * 4;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(h);

    std::string out;
    out += "BM";
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    // A positive height declares bottom-up rows, so the row loop below must run from h - 1 to 0.
    Put32(out, static_cast<std::uint32_t>(h));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, 0);  // no compression
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, colors);
    Put32(out, 0);
    for (std::uint32_t i = 0; i < colors; ++i) {
        const QRgb c = image.color(static_cast<int>(i));
        out += static_cast<char>(qBlue(c));
        out += static_cast<char>(qGreen(c));
        out += static_cast<char>(qRed(c));
        out += '\0';
    }
    for (int row = h - 1; row >= 0; --row) {
        std::string line;
        for (int x = 0; x < w; ++x) {
            if (indexed) {
                line += static_cast<char>(image.pixelIndex(x, row));
            } else {
                const QRgb c = image.pixel(x, row);
                line += static_cast<char>(qBlue(c));
                line += static_cast<char>(qGreen(c));
                line += static_cast<char>(qRed(c));
            }
        }
        line.resize(stride, '\0');
        out += line;
    }
    return WriteBytes(path, out);
}
