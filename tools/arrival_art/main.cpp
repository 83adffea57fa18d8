// Draws the arrival displays' own pictures and synthesises their sounds:
//   murex_arrival_art <output folder>
// The UFO and the crystal are drawn from the same outlines their windows are cut to.
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRadialGradient>
#include <QRegion>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "bmp_writer.h"
#include "ui/arrival/arrival_geometry.h"
#include "wave_writer.h"

namespace {

// Paints each picture into a QImage with QPainter and saves it through WriteBmp, while the sounds
// are plain functions from a time in seconds to a sample value, passed to WriteWave with a
// duration. The picture and sound functions share no changing state, so their order in main does
// not matter. One flag in main links all the writes: after the first failure the remaining ones
// are skipped and the program returns 1.
constexpr double kPi = std::numbers::pi;

QImage Building()
{
    QImage image(arrival::kBuildingW, arrival::kBuildingH, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(150, 190, 230));  // sky behind the roof
    QLinearGradient wall(0, 0, arrival::kBuildingW, 0);
    wall.setColorAt(0, QColor(120, 120, 130));
    wall.setColorAt(0.5, QColor(190, 190, 200));
    wall.setColorAt(1, QColor(100, 100, 110));
    p.fillRect(QRect(10, 40, 130, 360), wall);
    p.fillRect(QRect(5, 34, 140, 8), QColor(70, 70, 80));  // roof edge
    p.fillRect(QRect(60, 14, 30, 20), QColor(90, 90, 100));  // roof house
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawLine(75, 14, 75, 2);  // antenna
    p.fillRect(QRect(73, 0, 5, 3), QColor(230, 40, 40));
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 5; ++col) {
            // Exactly one window per row is dark, and it moves one column right with each row,
            // wrapping after five: row 1 gives 7 + 3 = 10 at column 1, row 2 gives 14 + 6 = 20 at
            // column 2.
            const bool lit = (row * 7 + col * 3) % 5 != 0;
            p.fillRect(QRect(20 + col * 24, 52 + row * 24, 14, 14),
                       lit ? QColor(255, 226, 120) : QColor(60, 80, 110));
        }
    p.fillRect(QRect(55, 345, 40, 30), QColor(50, 60, 70));  // entrance, above the close button
    p.fillRect(QRect(0, 375, arrival::kBuildingW, 25), QColor(80, 80, 80));
    return image;
}

QPolygon ToPolygon(const arrival::Quad& quad)
{
    QPolygon polygon;
    for (const arrival::Point& pt : quad) polygon << QPoint(pt.x, pt.y);
    return polygon;
}

// The window's outline once the legs are out: everything is drawn within it.
QRegion UfoOutline()
{
    const arrival::Rect& b = arrival::kUfoBody;
    QRegion region(b.left, b.top, b.right - b.left, b.bottom - b.top, QRegion::Ellipse);
    // Adding unites the regions, so a leg overlapping the body leaves no hole. Ufo draws the legs
    // with the same winding fill, which keeps picture and outline in agreement.
    for (const arrival::Quad& leg : arrival::kUfoLegs) region += QRegion(ToPolygon(leg), Qt::WindingFill);
    return region;
}

QImage Ufo()
{
    QImage image(arrival::kUfoW, arrival::kUfoH, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(20, 20, 40));  // outside the window's outline: never shown
    p.setClipRegion(UfoOutline());
    p.fillRect(image.rect(), QColor(50, 50, 60));  // the rim colour, right to the outline's edge
    p.setPen(QPen(QColor(60, 60, 70), 2));
    p.setBrush(QColor(140, 140, 150));
    // Legs go first so that the hull, painted next, covers the parts where they overlap it.
    for (const arrival::Quad& leg : arrival::kUfoLegs) p.drawPolygon(ToPolygon(leg), Qt::WindingFill);
    const arrival::Rect& b = arrival::kUfoBody;
    QLinearGradient hull(0, b.top, 0, b.bottom);
    hull.setColorAt(0, QColor(235, 238, 245));
    hull.setColorAt(0.55, QColor(170, 175, 190));
    hull.setColorAt(1, QColor(90, 95, 110));
    p.setBrush(hull);
    p.setPen(QPen(QColor(50, 50, 60), 3));
    // The inset of 1.5 is half the 3-pixel pen, so the outer edge of the stroke just touches the
    // body's rectangle.
    p.drawEllipse(QRectF(b.left + 1.5, b.top + 1.5, b.right - b.left - 3, b.bottom - b.top - 3));
    // A light panel where the sender and subject are written once it has landed.
    p.setPen(QPen(QColor(120, 120, 140), 1));
    p.setBrush(QColor(250, 250, 235));
    p.drawRoundedRect(QRectF(70, 36, 460, 50), 10, 10);
    // Rim lights.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        // Nine lights run from 0.15 pi to 0.85 pi along a flat arc, left to right. The middle one,
        // i = 4, has a = pi / 2 and sits at (300, 118); the outer ones are higher, at about y =
        // 110.
        const double a = kPi * (0.15 + 0.7 * i / 8.0);
        const QPointF at(300 - 250 * std::cos(a), 104 + 14 * std::sin(a));
        p.setBrush(i % 2 ? QColor(255, 220, 60) : QColor(80, 220, 255));
        p.drawEllipse(at, 8, 8);
    }
    return image;
}

QImage Snow()
{
    QImage image(arrival::kSnowSize, arrival::kSnowSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(16, 16, 16);
    glow.setColorAt(0, QColor(200, 225, 255));
    glow.setColorAt(1, QColor(120, 160, 220));
    p.fillRect(image.rect(), glow);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int arm = 0; arm < 6; ++arm) {
        const double a = arm * kPi / 3;
        const QPointF tip(16 + 13 * std::cos(a), 16 + 13 * std::sin(a));
        p.drawLine(QPointF(16, 16), tip);
        // Two twigs leave each arm 8 pixels from the centre, 45 degrees to either side of its
        // direction.
        for (double side : {-1.0, 1.0}) {
            const QPointF mid(16 + 8 * std::cos(a), 16 + 8 * std::sin(a));
            const double b = a + side * kPi / 4;
            p.drawLine(mid, QPointF(mid.x() + 4 * std::cos(b), mid.y() + 4 * std::sin(b)));
        }
    }
    // Painting has to be finished before the conversion reads the pixels.
    p.end();
    // Stored with a colour table: few colours, and the reader's palette path gets used.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

QImage Crystal()
{
    QImage image(arrival::kCrystalSize, arrival::kCrystalSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(10, 20, 60));  // outside the outline: never shown
    QPolygon outline;
    for (const arrival::Point& pt : arrival::CrystalOutline()) outline << QPoint(pt.x, pt.y);
    QRadialGradient ice(64, 64, 64);
    ice.setColorAt(0, QColor(255, 255, 255));
    ice.setColorAt(0.6, QColor(190, 235, 255));
    ice.setColorAt(1, QColor(120, 200, 250));
    // Filled to the window's outline, with a rim just inside it.
    p.setClipRegion(QRegion(outline, Qt::WindingFill));
    p.setBrush(ice);
    // The pen is centred on the outline and the clip cuts away its outer half, leaving a rim about
    // one pixel wide.
    p.setPen(QPen(QColor(70, 140, 220), 2));
    p.drawPolygon(outline, Qt::WindingFill);
    return image;
}

// A close button face: a bar with a cross, raised (up) or pressed in (down).
QImage Button(int w, int h, QColor face, bool down)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), down ? face.darker(115) : face);
    // Light comes from the top left: a raised face has white top and left edges and dark bottom
    // and right ones. Swapping the two colours makes it look pressed in.
    p.setPen(down ? QColor(60, 60, 60) : Qt::white);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(down ? Qt::white : QColor(60, 60, 60));
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    // The cross moves one pixel right and down when pressed. For a raised 150 by 25 button c = 75,
    // m = 12 and r = 6, so it spans (69, 6) to (81, 18).
    const int c = w / 2 + (down ? 1 : 0), m = h / 2 + (down ? 1 : 0), r = std::min(w, h) / 4;
    p.drawLine(c - r, m - r, c + r, m + r);
    p.drawLine(c - r, m + r, c + r, m - r);
    return image;
}

// Volume envelope: a 5 ms linear rise that avoids a click at the start, times a linear fall
// reaching zero at length. The clamp keeps it at zero afterwards instead of going negative.
double Fade(double t, double length)
{
    return std::min(1.0, t * 200) * std::max(0.0, 1.0 - t / length);
}

// A small bell: a few inharmonic partials that die away.
double Bell(double t)
{
    const double partials[][2] = {{880, 1.0}, {1760 * 1.19, 0.5}, {880 * 2.76, 0.3}, {880 * 5.4, 0.15}};
    double v = 0;
    // Higher partials die away faster: 880 Hz decays at 3.1 per second, 4752 Hz at about 7.9.
    // After 1.5 seconds the lowest is down to about one percent.
    for (const auto& [f, a] : partials) v += a * std::sin(2 * kPi * f * t) * std::exp(-t * (2 + f / 800));
    // The partial weights add up to 1.95, so the factor 0.45 keeps the peak below 0.88.
    return 0.45 * v * std::min(1.0, t * 400);
}

// Something big rising: a low tone sweeping up under a soft rumble.
double Rise(double t)
{
    constexpr double kLength = 2.0;
    const double f = 70 + 110 * t / kLength;
    // The phase is the integral of the sweeping frequency f, which climbs from 70 to 180 Hz. Using
    // f * t here would make the pitch rise twice as fast.
    const double phase = 2 * kPi * (70 * t + 55 * t * t / kLength);
    const double rumble = std::sin(2 * kPi * 31 * t) * std::sin(2 * kPi * 47 * t);
    // The three weights total 0.9 and the slow wobble stays between 0.4 and 1, so the sample
    // cannot leave the range -1 to 1.
    return Fade(t, kLength) * (0.55 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.15 * rumble) *
           (0.7 + 0.3 * std::sin(2 * kPi * f / 40 * t));
}

// A warbling flying saucer.
double Saucer(double t)
{
    constexpr double kLength = 1.6;
    // The derivative of this phase gives a pitch of 620 + 180 * sin(2 * pi * 7 * t), swinging
    // between 440 and 800 Hz seven times a second.
    const double phase = 2 * kPi * (620 * t - 180 / (2 * kPi * 7) * std::cos(2 * kPi * 7 * t));
    return 0.5 * Fade(t, kLength) * std::sin(phase);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: murex_arrival_art <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parent folders.
    bool ok = out.exists() || QDir().mkpath(out.path());
    ok = ok && WriteBmp(Building(), out.filePath("biru.bmp"));
    ok = ok && WriteBmp(Ufo(), out.filePath("ufostand.bmp"));
    ok = ok && WriteBmp(Snow(), out.filePath("snow.bmp"));
    ok = ok && WriteBmp(Crystal(), out.filePath("diamond.bmp"));
    const struct {
        const char* name;
        int w, h;
        QColor face;
    } buttons[] = {{"01", 150, 25, QColor(200, 205, 220)},
                   {"03", 150, 25, QColor(190, 190, 190)},
                   {"10", 21, 25, QColor(255, 170, 170)}};
    for (const auto& b : buttons) {
        // The suffix tells the two faces apart: "01" yields 01U.bmp raised and 01D.bmp pressed.
        ok = ok && WriteBmp(Button(b.w, b.h, b.face, false), out.filePath(QString(b.name) + "U.bmp"));
        ok = ok && WriteBmp(Button(b.w, b.h, b.face, true), out.filePath(QString(b.name) + "D.bmp"));
    }
    ok = ok && WriteWave(out.filePath("kane.wav"), 1.5, Bell);
    // The durations for Rise and Saucer must match their own kLength: a longer one would end in
    // silence, a shorter one would cut the fade off.
    ok = ok && WriteWave(out.filePath("bill.wav"), 2.0, Rise);
    ok = ok && WriteWave(out.filePath("ufo.wav"), 1.6, Saucer);
    if (!ok) {
        std::fprintf(stderr, "murex_arrival_art: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
