// A bitmap read from a file and drawn on a window: the picture of a building, UFO, snowflake or
// crystal. Reading checks the whole file first (dib_format.h); a bad file is reported and leaves the
// object empty.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

#include "ui/arrival/dib_format.h"

class QIODevice;
class QPainter;

namespace murex {
class PromptService;
}

class CDib {
public:
    // prompts shows the reading failures; null: they are not shown.
    explicit CDib(murex::PromptService* prompts = nullptr) : m_prompts(prompts) {}

    // Replaces the contents by the bitmap read from the current position of file. On failure it
    // shows "read error 1" (shorter than a file header), "Invalid bitmap file" (not "BM") or
    // "Read error 1" (a read failure or a header that does not fit the file) and returns false.
    bool Read(QIODevice& file);
    // Stretches the source rectangle (counted from the picture's bottom-left corner, as the file
    // stores it) onto the destination rectangle. False when no bitmap is loaded.
    bool Draw(QPainter& painter, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
              int srcHeight) const;
    // The number of palette entries the picture brings (0 without a colour table). Drawing is
    // always in true colour, so nothing else needs doing.
    int ApplyPalette(QPainter& painter, bool background) const;
    void Clear();

    bool IsLoaded() const { return !m_data.header.empty(); }
    int Width() const { return m_data.width; }
    int Height() const { return m_data.height; }
    std::uint32_t ImageSize() const { return m_dwImageSize; }
    int Colors() const { return m_nColors; }
    bool HasPalette() const { return !m_palette.empty(); }

private:
    void Fail(const char* text) const;

    murex::PromptService* m_prompts;
    arrival::DibData m_data;  // header (with its colour table) and bits
    std::uint32_t m_dwImageSize = 0;
    int m_nColors = 0;
    std::vector<QRgb> m_palette;  // empty when m_nColors is 0
    QImage m_image;               // the pixels ready to draw
};
