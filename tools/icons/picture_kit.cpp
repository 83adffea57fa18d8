/*
 * Turns drawing callbacks into images: Picture runs one on a fresh transparent canvas, Strip
 * pastes such pictures side by side, and Save reports a failed write through its return value.
 */
#include "picture_kit.h"

#include <QtMath>

#include <cstdio>

QImage Picture(int w, int h, const Draw& draw, double scale)
{
    QImage image(qRound(w * scale), qRound(h * scale), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Callbacks keep drawing in w x h units at any scale: 32 units at scale 4 fill 128 pixels.
    p.scale(scale, scale);
    draw(p);
    return image;
}

QImage Strip(const std::vector<Draw>& images, int w, int h)
{
    QImage strip(w * static_cast<int>(images.size()), h, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (std::size_t i = 0; i < images.size(); ++i)
        p.drawImage(static_cast<int>(w * i), 0, Picture(w, h, images[i]));
    return strip;
}

bool Save(const QImage& image, const std::string& dir, const char* name)
{
    const std::string path = dir + "/" + name;
    if (image.save(QString::fromStdString(path), "PNG")) return true;
    std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
    return false;
}
