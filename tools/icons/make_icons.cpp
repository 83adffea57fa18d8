// Draws the program's own icons and pictures: the program icon (128, also as a large desktop icon),
// the support icon (132), the three tray pictures (194 idle, 148 new message, 211 its blink phase),
// the toolbar's button strip (208) and the picture across the top of the login and wizard (197).
// Usage: make_icons <output folder>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "picture_kit.h"
#include "view_pictures.h"

namespace {

// Several drawers derive shades from these with lighter and darker, so a change to kSea also
// recolours envelope outlines, the tray arrow and the help button. Banner has its own blues.
const QColor kSea(28, 92, 160);
const QColor kShell(240, 150, 60);
const QColor kPaper(250, 250, 244);
const QColor kInk(40, 40, 48);

// A spiral shell, the program's sign, inside the square (x, y, size).
void Shell(QPainter& p, double x, double y, double size, const QColor& color)
{
    QPainterPath body;
    const QPointF c(x + size * 0.5, y + size * 0.5);
    // 61 points, a quarter radian apart, sweep 15 radians, about 2.4 turns, clockwise on screen
    // because y grows downwards. The radius grows evenly from 0.06 to 0.48 of size. The first
    // point must be a moveTo, or the path would start at (0, 0).
    for (int i = 0; i <= 60; ++i) {
        const double a = i * 0.25;
        const double r = size * 0.06 + size * 0.42 * i / 60.0;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? body.moveTo(pt) : body.lineTo(pt);
    }
    // drawPath also fills an open path, so a brush left by the caller would flood the spiral.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, std::max(1.0, size * 0.12), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(body);
}

// Line width, corners and flap all scale with the height: 18 gives a 1.5 line, 1.8 corners and a
// flap 10.44 deep. It leaves its own pen and an empty brush on the painter, so callers set theirs
// again before drawing on.
void Envelope(QPainter& p, const QRectF& r, const QColor& paper, const QColor& line)
{
    p.setPen(QPen(line, std::max(1.0, r.height() / 12)));
    p.setBrush(paper);
    p.drawRoundedRect(r, r.height() / 10, r.height() / 10);
    QPainterPath flap;
    flap.moveTo(r.topLeft());
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.58);
    flap.lineTo(r.topRight());
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}

void ProgramIcon(QPainter& p)
{
    p.setPen(Qt::NoPen);
    QLinearGradient sea(0, 0, 0, 32);
    sea.setColorAt(0, kSea.lighter(130));
    sea.setColorAt(1, kSea);
    p.setBrush(sea);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    Envelope(p, QRectF(5, 9, 22, 15), kPaper, kSea.darker(150));
    // Drawn last, so the shell lies over the envelope's lower right corner.
    Shell(p, 17, 15, 13, kShell);
}

void SupportIcon(QPainter& p)
{
    p.setPen(QPen(QColor(20, 110, 60), 2));
    p.setBrush(QColor(150, 220, 170));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    // At this height the circle spans about 5.05 to 26.95, so ending at 6 and 26 keeps the line
    // inside the outline.
    p.drawLine(QPointF(6, 9), QPointF(26, 9));
    p.drawLine(QPointF(6, 23), QPointF(26, 23));
}

// Tray pictures: a closed letter when nothing is new, a letter with a red mark when something is,
// and the mark's other phase (bright letter, dark mark) so that the blinking shows.
void TrayIdle(QPainter& p)
{
    Envelope(p, QRectF(2, 8, 28, 18), QColor(225, 230, 240), QColor(70, 80, 110));
}

void TrayNew(QPainter& p)
{
    // The same rectangle as in TrayIdle and TrayBlink, so the letter stays in place when one
    // picture replaces another.
    Envelope(p, QRectF(2, 8, 28, 18), kPaper, kSea.darker(130));
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(220, 30, 30));
    // The mark covers the letter's top right corner. With half the pen added it reaches 31.75,
    // just inside the 32 wide picture.
    p.drawEllipse(QRectF(18, 1, 13, 13));
}

void TrayBlink(QPainter& p)
{
    Envelope(p, QRectF(2, 8, 28, 18), QColor(255, 230, 90), QColor(160, 90, 0));
    p.setPen(QPen(QColor(220, 30, 30), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(18, 1, 13, 13));
}

// ---- the toolbar's buttons, 32 x 32 each ----

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color)
{
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The line runs backwards, from the tip to the tail, because setLength and setAngle keep the
    // first point fixed. Both barbs therefore start at the tip, 35 degrees either side of the
    // shaft. For an arrow from (16, 3) to (16, 19) they end near (12, 13.3) and (20, 13.3).
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(7);
    a.setAngle(line.angle() + 35);
    QLineF b = line;
    b.setLength(7);
    b.setAngle(line.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// Fills a box 16 wide and 19 high whose top left corner is (x, y), with the head centred over the
// body.
void Person(QPainter& p, double x, double y, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(x + 4, y, 8, 8));
    p.drawRoundedRect(QRectF(x, y + 9, 16, 10), 5, 5);
}

void Padlock(QPainter& p, bool open)
{
    p.setPen(QPen(QColor(90, 90, 100), 3));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counterclockwise from three o'clock, so this is the
    // upper half of the ellipse. It ends at y 12, where the legs take over.
    p.drawArc(QRectF(open ? 13 : 9, 3, 14, 18), 0, 180 * 16);
    p.drawLine(QPointF(open ? 27 : 23, 12), QPointF(open ? 27 : 23, 15));
    // The open lock's shackle sits 4 units further right and gets no left leg, so that end hangs
    // free above the body.
    if (!open) p.drawLine(QPointF(9, 12), QPointF(9, 15));
    p.setPen(QPen(QColor(140, 100, 0), 1.5));
    p.setBrush(QColor(240, 190, 40));
    // Drawn after the shackle, so that the body hides the ends of its legs.
    p.drawRoundedRect(QRectF(5, 14, 22, 15), 3, 3);
}

// Centres the text in a full 32 x 32 cell, so it suits only pictures of that size. The size is in
// pixels, which keeps it independent of the screen's resolution setting.
void Glyph(QPainter& p, const QString& text, const QColor& color, int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

std::vector<Draw> ToolbarButtons()
{
    // The order here is the order in the strip: entry i lands at x = 32 * i, so inserting one
    // moves all later pictures to the right. Each entry gets a fresh painter from Picture, so no
    // pen or brush carries over from its neighbour.
    return {
        // hide to the tray
        [](QPainter& p) {
            p.setPen(QPen(kInk, 2));
            p.setBrush(QColor(210, 215, 225));
            p.drawRect(QRectF(4, 22, 24, 7));
            Arrow(p, {16, 3}, {16, 19}, kSea);
        },
        // peer list
        [](QPainter& p) {
            Person(p, 2, 6, QColor(60, 120, 200));
            Person(p, 14, 10, QColor(230, 120, 40));
        },
        // network undo
        [](QPainter& p) {
            p.setPen(QPen(QColor(170, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Starts at six o'clock and runs counterclockwise through the right and the top to
            // nine o'clock, leaving the lower left quarter open.
            p.drawArc(QRectF(7, 7, 20, 20), -90 * 16, 270 * 16);
            Arrow(p, {12, 7}, {5, 7}, QColor(170, 40, 40));
        },
        // delete
        [](QPainter& p) {
            p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 8), QPointF(24, 24));
            p.drawLine(QPointF(24, 8), QPointF(8, 24));
        },
        // new message
        [](QPainter& p) {
            Envelope(p, QRectF(2, 9, 26, 17), kPaper, kSea.darker(130));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 200, 0));
            p.drawEllipse(QRectF(21, 2, 9, 9));
        },
        // reply
        [](QPainter& p) {
            Envelope(p, QRectF(8, 11, 22, 15), kPaper, kSea.darker(130));
            Arrow(p, {16, 7}, {3, 7}, QColor(30, 140, 60));
        },
        // memo
        [](QPainter& p) {
            p.setPen(QPen(QColor(170, 150, 40), 1));
            p.setBrush(QColor(255, 240, 120));
            p.drawRect(QRectF(5, 4, 22, 24));
            p.setPen(QPen(QColor(150, 130, 60), 1.5));
            // Gives three ruled lines, at y 10, 15 and 20.
            for (int y = 10; y <= 22; y += 5)
                p.drawLine(QPointF(9, y), QPointF(23, y));
        },
        // UFO
        [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(150, 220, 255));
            p.drawEllipse(QRectF(10, 8, 12, 10));
            p.setBrush(QColor(150, 150, 165));
            // Painted over the dome, whose lower part it hides.
            p.drawEllipse(QRectF(2, 14, 28, 9));
            p.setBrush(QColor(255, 220, 60));
            for (int x = 7; x <= 23; x += 8)
                p.drawEllipse(QRectF(x - 1.5, 17, 3, 3));
        },
        // building
        [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(150, 160, 180));
            p.drawRect(QRectF(8, 4, 16, 26));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 240, 150));
            // Four rows, at y 7, 12, 17 and 22, of two windows each.
            for (int y = 7; y < 27; y += 5)
                for (int x = 11; x < 22; x += 6)
                    p.drawRect(QRectF(x, y, 3, 3));
        },
        // snow
        [](QPainter& p) {
            p.setPen(QPen(QColor(70, 140, 220), 2, Qt::SolidLine, Qt::RoundCap));
            // Each line passes through the centre, so three of them, 60 degrees apart, make six
            // arms.
            for (int i = 0; i < 3; ++i) {
                const double a = qDegreesToRadians(60.0 * i);
                p.drawLine(QPointF(16 - 12 * std::cos(a), 16 - 12 * std::sin(a)),
                           QPointF(16 + 12 * std::cos(a), 16 + 12 * std::sin(a)));
            }
        },
        // diamond dust
        [](QPainter& p) {
            p.setPen(QPen(QColor(60, 140, 200), 1));
            p.setBrush(QColor(190, 235, 255));
            const QPointF big[] = {{16, 3}, {25, 14}, {16, 29}, {7, 14}};
            p.drawPolygon(big, 4);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(24, 3, 5, 5));
            p.drawEllipse(QRectF(3, 23, 4, 4));
        },
        [](QPainter& p) { Padlock(p, false); },  // encrypt
        [](QPainter& p) { Padlock(p, true); },   // decrypt
        // add user
        [](QPainter& p) {
            Person(p, 2, 8, QColor(60, 120, 200));
            p.setPen(QPen(QColor(30, 150, 60), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(25, 4), QPointF(25, 16));
            p.drawLine(QPointF(19, 10), QPointF(31, 10));
        },
        // phrase buttons
        [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(220, 225, 235));
            // Three bars, at y 4, 13 and 22, with gaps of 2 between them.
            for (int y = 4; y < 28; y += 9)
                p.drawRoundedRect(QRectF(4, y, 24, 7), 2, 2);
        },
        // password
        [](QPainter& p) {
            p.setPen(QPen(QColor(150, 110, 0), 3));
            // Without a brush the key's ring stays open and the background shows through.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(3, 10, 11, 11));
            p.drawLine(QPointF(14, 16), QPointF(29, 16));
            p.drawLine(QPointF(25, 16), QPointF(25, 21));
            p.drawLine(QPointF(21, 16), QPointF(21, 20));
        },
        // settings
        [](QPainter& p) {
            p.setPen(QPen(QColor(90, 95, 110), 4, Qt::SolidLine, Qt::FlatCap));
            // Four lines through the centre make eight teeth. The disc of radius 9 drawn next
            // covers all but the outer 4 units of each, and the flat caps keep their ends square.
            for (int i = 0; i < 4; ++i) {
                const double a = qDegreesToRadians(45.0 * i);
                p.drawLine(QPointF(16 - 13 * std::cos(a), 16 - 13 * std::sin(a)),
                           QPointF(16 + 13 * std::cos(a), 16 + 13 * std::sin(a)));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 95, 110));
            p.drawEllipse(QRectF(7, 7, 18, 18));
            // The hub is light paint, not a transparent hole.
            p.setBrush(QColor(235, 235, 240));
            p.drawEllipse(QRectF(12, 12, 8, 8));
        },
        // help
        [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kSea);
            p.drawEllipse(QRectF(3, 3, 26, 26));
            Glyph(p, QStringLiteral("?"), Qt::white, 20);
        },
    };
}

// The picture across the top of the login, the wizard and the About box: the sea, the shell and
// the program's name.
void Banner(QPainter& p)
{
    QLinearGradient sea(0, 0, 0, 64);
    sea.setColorAt(0, QColor(70, 150, 215));
    sea.setColorAt(1, QColor(15, 60, 120));
    p.fillRect(QRectF(0, 0, 360, 64), sea);
    p.setPen(QPen(QColor(255, 255, 255, 70), 2));
    for (int row = 0; row < 3; ++row) {
        QPainterPath wave;
        const double y = 40 + row * 9;
        wave.moveTo(0, y);
        // The last step starts at x 360 and runs to 380, past the edge, where it is clipped. The
        // control point lies 4 above the line, but a quadratic curve rises only half as far, so
        // the crests are 2 high.
        for (int x = 0; x <= 360; x += 20)
            wave.quadTo(x + 10, y - 4, x + 20, y);
        p.drawPath(wave);
    }
    Shell(p, 12, 8, 48, kShell);
    QFont font;
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(74, 4, 280, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Murex21"));
    font.setPixelSize(12);
    font.setBold(false);
    // The painter keeps its own copy of the font, so the changed size and weight count only once
    // it is set again.
    p.setFont(font);
    p.drawText(QRectF(76, 40, 280, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("office network messenger"));
}

// The tips dialog's picture: a lit bulb.
void TipBulb(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 150, 120));
    // The translucent glow goes first, then the bulb over it, then the socket over the bulb's
    // lower edge.
    p.drawEllipse(QRectF(4, 2, 40, 40));
    p.setBrush(QColor(255, 220, 60));
    p.setPen(QPen(QColor(150, 110, 20), 1.5));
    p.drawEllipse(QRectF(12, 8, 24, 24));
    p.setBrush(QColor(160, 160, 170));
    p.drawRect(QRectF(18, 31, 12, 9));
    p.drawLine(QPointF(18, 34), QPointF(30, 34));
    p.drawLine(QPointF(18, 37), QPointF(30, 37));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <output folder>\n");
        // The exit code is 2 for wrong usage, 1 when a picture could not be written and 0 on
        // success.
        return 2;
    }
    // Text needs fonts, and fonts need a GUI application; no screen is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The platform is chosen while this object is constructed, so the variable has to be set
    // before it.
    QGuiApplication app(argc, argv);
    // The folder must already exist, as saving an image does not create it.
    const std::string dir = argv[1];
    // &= does not short-circuit, so after one failed write the other pictures are still tried and
    // the failure still reaches the exit code.
    bool ok = true;
    ok &= Save(Picture(32, 32, ProgramIcon), dir, "icon128.png");
    // The same 32 unit drawing at scale 4, giving 128 x 128 pixels drawn afresh, not enlarged.
    ok &= Save(Picture(32, 32, ProgramIcon, 4.0), dir, "murex21.png");
    ok &= Save(Picture(32, 32, SupportIcon), dir, "icon132.png");
    ok &= Save(Picture(32, 32, TrayNew), dir, "icon148.png");
    ok &= Save(Picture(32, 32, TrayIdle), dir, "icon194.png");
    ok &= Save(Picture(32, 32, TrayBlink), dir, "icon211.png");
    ok &= Save(Strip(ToolbarButtons(), 32, 32), dir, "bitmap208.png");
    ok &= Save(Picture(360, 64, Banner), dir, "bitmap197.png");
    ok &= Save(Picture(48, 48, TipBulb), dir, "bitmap177.png");
    // These go into the same folder, so names must stay distinct: icon211.png here and
    // bitmap211.png there differ only by their prefix.
    ok &= SaveViewPictures(dir);
    return ok ? 0 : 1;
}
