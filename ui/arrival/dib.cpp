/*
 * Loads a bitmap file into an image that can be drawn directly. Read takes a limited number of
 * bytes, lets ParseDib check them, and derives the palette and the pixels from the result; Draw
 * then needs only the finished image. Read empties the object first and ParseDib leaves its output
 * empty on failure, so IsLoaded is true only after a successful read.
 */
#include "ui/arrival/dib.h"

#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "platform/prompt.h"

bool CDib::Read(QIODevice& file)
{
    Clear();
    // One byte beyond the cap tells a file that is too large from one that just fits.
    constexpr qint64 kWant = static_cast<qint64>(arrival::kDibMaxFileBytes) + 1;
    QByteArray bytes;
    if (file.isSequential()) {
        bytes = file.read(kWant);
    } else {
        // The lower bound covers a position beyond the end of the file, which would give a
        // negative size.
        bytes.resize(std::clamp<qint64>(file.size() - file.pos(), 0, kWant));
        const qint64 got = file.read(bytes.data(), bytes.size());
        if (got < 0) {
            Fail("Read error 1");
            return false;
        }
        // A short read leaves unused bytes at the end; they are cut off so the parser sees only
        // what came from the file.
        bytes.resize(got);
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    switch (arrival::ParseDib({data, static_cast<std::size_t>(bytes.size())}, m_data)) {
    case arrival::DibStatus::TooShort:
        Fail("read error 1");
        return false;
    case arrival::DibStatus::NotBitmap:
        Fail("Invalid bitmap file");
        return false;
    case arrival::DibStatus::Damaged:
        Fail("Read error 1");
        return false;
    case arrival::DibStatus::Ok:
        break;
    }
    m_dwImageSize = m_data.imageSize;
    m_nColors = m_data.colors;
    for (int i = 0; i < m_nColors; ++i) m_palette.push_back(arrival::DibColor(m_data, i));
    const std::vector<std::uint32_t> pixels = arrival::DibPixels(m_data);
    m_image = QImage(m_data.width, m_data.height, QImage::Format_RGB32);
    // DibPixels delivers rows from the top down in the 0xFFRRGGBB layout of Format_RGB32, so whole
    // rows can be copied.
    for (int row = 0; row < m_data.height; ++row)
        std::memcpy(m_image.scanLine(row), pixels.data() + static_cast<std::size_t>(row) * m_data.width,
                    static_cast<std::size_t>(m_data.width) * 4);
    return true;
}

bool CDib::Draw(QPainter& painter, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                int srcHeight) const
{
    if (!IsLoaded()) return false;
    // The image counts from the top and the caller from the bottom: with a height of 100, srcY = 0
    // and srcHeight = 30 the source begins at row 70.
    const QRect source(srcX, m_data.height - srcY - srcHeight, srcWidth, srcHeight);
    painter.drawImage(QRect(x, y, width, height), m_image, source);
    return true;
}

int CDib::ApplyPalette(QPainter&, bool) const
{
    return static_cast<int>(m_palette.size());
}

void CDib::Clear()
{
    m_data = arrival::DibData{};
    m_dwImageSize = 0;
    m_nColors = 0;
    m_palette.clear();
    m_image = QImage();
}

void CDib::Fail(const char* text) const
{
    if (m_prompts) m_prompts->tell(text, murex::PromptIcon::None);
}
