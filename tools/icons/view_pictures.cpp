#include "view_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <vector>

#include "picture_kit.h"

namespace {

// The view's picture, 409 x 59, tiled without seams: a pale sea with soft waves and a few shells.
void ViewTile(QPainter& p)
{
    QLinearGradient sea(0, 0, 0, 59);
    sea.setColorAt(0, QColor(214, 232, 246));
    sea.setColorAt(1, QColor(188, 214, 236));
    p.fillRect(QRectF(0, 0, 409, 59), sea);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
    for (int row = 0; row < 3; ++row) {
        QPainterPath wave;
        const double y = 12 + row * 18;
        wave.moveTo(0, y);
        // Whole periods across the width, so the copies join.
        const double period = 409.0 / 7;
        for (int k = 0; k < 7; ++k)
            wave.quadTo(k * period + period / 2, y + (row % 2 ? 4 : -4), (k + 1) * period, y);
        p.drawPath(wave);
    }
    p.setPen(QPen(QColor(236, 170, 110, 170), 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF shells[] = {{60, 40}, {210, 20}, {350, 44}};
    for (const QPointF& c : shells) {
        QPainterPath spiral;
        for (int i = 0; i <= 40; ++i) {
            const double a = i * 0.3;
            const double r = 1 + 7.0 * i / 40;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            i == 0 ? spiral.moveTo(pt) : spiral.lineTo(pt);
        }
        p.drawPath(spiral);
    }
}

void Page(QPainter& p, const QColor& ink)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 9, 12));
}

// The compose toolbar's twelve images, 16 x 15 each, in the toolbar's button order.
std::vector<Draw> ComposeButtons()
{
    const QColor ink(40, 40, 60), sea(28, 92, 160), red(200, 40, 40), gold(220, 160, 20);
    auto letter = [](QPainter& p, const QString& t, const QColor& c) {
        QFont f;
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(c);
        p.drawText(QRectF(0, 0, 16, 15), Qt::AlignCenter, t);
    };
    return {
        [=](QPainter& p) { Page(p, ink); },  // new
        [=](QPainter& p) {                    // open
            p.setPen(QPen(ink, 1));
            p.setBrush(gold);
            p.drawRect(QRectF(1.5, 5.5, 12, 8));
            p.drawLine(QPointF(1.5, 5.5), QPointF(5, 3));
        },
        [=](QPainter& p) {  // save
            p.setPen(QPen(ink, 1));
            p.setBrush(sea);
            p.drawRect(QRectF(1.5, 1.5, 12, 12));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 6, 4));
        },
        [=](QPainter& p) {  // save as
            p.setPen(QPen(ink, 1));
            p.setBrush(sea.lighter(140));
            p.drawRect(QRectF(1.5, 1.5, 12, 12));
            letter(p, QStringLiteral("A"), Qt::white);
        },
        [=](QPainter& p) {  // refresh
            p.setPen(QPen(QColor(20, 130, 60), 2));
            p.drawArc(QRectF(3, 2, 10, 10), 30 * 16, 280 * 16);
        },
        [=](QPainter& p) {  // clear and paste
            Page(p, ink);
            p.setPen(QPen(red, 1.5));
            p.drawLine(QPointF(2, 2), QPointF(14, 13));
        },
        [=](QPainter& p) {  // select all and copy
            Page(p, ink);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(sea, 1, Qt::DotLine));
            p.drawRect(QRectF(1.5, 0.5, 13, 14));
        },
        [=](QPainter& p) { letter(p, QStringLiteral(">"), sea); },  // quote
        [=](QPainter& p) {                                           // encrypt: closed lock
            p.setPen(QPen(ink, 1.5));
            p.drawArc(QRectF(4.5, 1, 7, 8), 0, 180 * 16);
            p.setBrush(gold);
            p.drawRect(QRectF(3.5, 6.5, 9, 7));
        },
        [=](QPainter& p) {  // decrypt: open lock
            p.setPen(QPen(ink, 1.5));
            p.drawArc(QRectF(7.5, 0, 7, 8), 0, 180 * 16);
            p.setBrush(gold.lighter(130));
            p.drawRect(QRectF(2.5, 6.5, 9, 7));
        },
        [=](QPainter& p) {  // settings: a gear
            p.setPen(QPen(ink, 2));
            for (int i = 0; i < 4; ++i) {
                const double a = i * M_PI / 4;
                p.drawLine(QPointF(8 + 6 * std::cos(a), 7.5 + 6 * std::sin(a)),
                           QPointF(8 - 6 * std::cos(a), 7.5 - 6 * std::sin(a)));
            }
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(5, 4.5, 6, 6));
        },
        [=](QPainter& p) {  // help
            p.setPen(Qt::NoPen);
            p.setBrush(sea);
            p.drawEllipse(QRectF(1.5, 1, 13, 13));
            letter(p, QStringLiteral("?"), Qt::white);
        },
    };
}

void Folder(QPainter& p, bool open)
{
    p.setPen(QPen(QColor(150, 100, 0), 1));
    p.setBrush(open ? QColor(255, 220, 110) : QColor(235, 190, 70));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
}

enum class Mark { None, Refused, Busy };

// A person; the peer list marks one on the refuse list with a red bar and a busy one with a clock.
void User(QPainter& p, bool selected, Mark mark = Mark::None)
{
    const QColor c = selected ? QColor(230, 120, 40) : QColor(60, 120, 200);
    p.setPen(Qt::NoPen);
    p.setBrush(mark == Mark::Refused ? c.lighter(150) : c);
    p.drawEllipse(QRectF(5, 1, 6, 6));
    p.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
    if (mark == Mark::Refused) {
        p.setPen(QPen(QColor(210, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    } else if (mark == Mark::Busy) {
        p.setPen(QPen(QColor(40, 40, 60), 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(8, 8, 7, 7));
        p.drawLine(QPointF(11.5, 11.5), QPointF(11.5, 9.3));
        p.drawLine(QPointF(11.5, 11.5), QPointF(13.3, 11.5));
    }
}

const QColor kBoxInk(40, 40, 48);

// The computer at the root of the box tree; its screen lights up while the root is selected.
void Computer(QPainter& p, bool selected)
{
    p.setPen(QPen(kBoxInk, 1));
    p.setBrush(QColor(205, 210, 222));
    p.drawRect(QRectF(1.5, 1.5, 13, 9));
    p.drawRect(QRectF(6.5, 10.5, 3, 2));
    p.drawRect(QRectF(3.5, 12.5, 9, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(selected ? QColor(120, 205, 250) : QColor(28, 92, 160));
    p.drawRect(QRectF(3, 3, 10, 6));
    p.setPen(QPen(QColor(255, 255, 255, selected ? 230 : 110), 1));
    p.drawLine(QPointF(4.5, 4.5), QPointF(7.5, 4.5));
}

// A letter tray seen from the front: its opening, then what lies in it (inside), then its front.
void Tray(QPainter& p, const QColor& body, const Draw& inside = {})
{
    p.setPen(QPen(kBoxInk, 1));
    p.setBrush(body.darker(150));
    const QPointF opening[] = {{1.5, 9.5}, {3.5, 6.5}, {12.5, 6.5}, {14.5, 9.5}};
    p.drawPolygon(opening, 4);
    if (inside) inside(p);
    p.setPen(QPen(kBoxInk, 1));
    p.setBrush(body);
    p.drawRect(QRectF(1.5, 9.5, 13, 5));
    p.setPen(QPen(body.lighter(140), 1));
    p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
}

// A thick arrow, down into a tray or up out of it, its point and its tail on whole pixels.
void TrayArrow(QPainter& p, bool down, const QColor& color)
{
    const double tail = down ? 0.5 : 11, point = down ? 11 : 0.5, neck = down ? 5.5 : 6;
    const QPointF arrow[] = {{6.5, tail}, {9.5, tail}, {9.5, neck}, {12.5, neck},
                             {8, point},  {3.5, neck}, {6.5, neck}};
    p.setPen(QPen(color.darker(160), 1));
    p.setBrush(color);
    p.drawPolygon(arrow, 7);
}

const QColor kTrayBlue(110, 155, 210);

// A box of the tree; while selected it holds a letter.
void Box(QPainter& p, bool selected)
{
    if (!selected) {
        Tray(p, kTrayBlue);
        return;
    }
    Tray(p, kTrayBlue, [](QPainter& q) {
        q.setPen(QPen(kBoxInk, 1));
        q.setBrush(Qt::white);
        q.drawRect(QRectF(4.5, 2.5, 7, 8));
        q.setPen(QPen(QColor(150, 150, 160), 1));
        q.drawLine(QPointF(6, 5.5), QPointF(10, 5.5));
        q.drawLine(QPointF(6, 7.5), QPointF(10, 7.5));
    });
}

// The message list's box pictures: a tray taking a letter in, one sending it out, a trash can and a
// page with a pencil.
void Received(QPainter& p)
{
    Tray(p, kTrayBlue, [](QPainter& q) { TrayArrow(q, true, QColor(40, 160, 70)); });
}

void Sent(QPainter& p)
{
    Tray(p, kTrayBlue, [](QPainter& q) { TrayArrow(q, false, QColor(235, 120, 30)); });
}

void Trash(QPainter& p)
{
    p.setPen(QPen(kBoxInk, 1));
    p.setBrush(QColor(175, 180, 192));
    const QPointF can[] = {{3.5, 4.5}, {12.5, 4.5}, {11.5, 14.5}, {4.5, 14.5}};
    p.drawPolygon(can, 4);
    p.setBrush(QColor(130, 136, 150));
    p.drawRect(QRectF(2.5, 2.5, 11, 2));
    p.drawRect(QRectF(6.5, 0.5, 3, 2));
    p.setPen(QPen(QColor(85, 90, 105), 1));
    for (const double x : {6.5, 9.5})
        p.drawLine(QPointF(x, 6.5), QPointF(x, 12.5));
}

void Draft(QPainter& p)
{
    Page(p, kBoxInk);
    p.setPen(QPen(QColor(150, 150, 160), 1));
    for (const double y : {4.5, 6.5, 8.5})
        p.drawLine(QPointF(5, y), QPointF(11, y));
    // The pencil, lying from the top right down to its point at the page's lower left.
    p.setPen(QPen(QColor(235, 180, 30), 3.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(14.6, 5.4), QPointF(9.2, 10.8));
    p.setPen(QPen(kBoxInk, 0.8));
    p.setBrush(QColor(240, 215, 170));
    const QPointF tip[] = {{10.3, 11.9}, {8.1, 9.7}, {6.8, 13.2}};
    p.drawPolygon(tip, 3);
}

// The message window's eight buttons: save, copy, new message and, drawn like the compose
// toolbar's, reply, encrypt, decrypt, settings and help.
std::vector<Draw> MessageButtons()
{
    const std::vector<Draw> compose = ComposeButtons();
    const Draw reply = [](QPainter& p) {  // an arrow turning back
        p.setPen(QPen(QColor(30, 130, 60), 2, Qt::SolidLine, Qt::RoundCap));
        QPainterPath path;
        path.moveTo(13, 12);
        path.quadTo(13, 5, 5, 5);
        p.drawPath(path);
        p.drawLine(QPointF(5, 5), QPointF(8, 2));
        p.drawLine(QPointF(5, 5), QPointF(8, 8));
    };
    return {compose[2], compose[6], compose[0], reply, compose[8], compose[9], compose[10], compose[11]};
}

}  // namespace

bool SaveViewPictures(const std::string& dir)
{
    bool ok = Save(Picture(409, 59, ViewTile), dir, "bitmap162.png");
    ok &= Save(Strip(ComposeButtons(), 16, 15), dir, "bitmap167.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { Folder(p, false); }), dir, "bitmap136.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { Folder(p, true); }), dir, "bitmap138.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { User(p, false); }), dir, "bitmap144.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { User(p, true); }), dir, "bitmap211.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { User(p, false); }), dir, "bitmap179.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { User(p, false, Mark::Refused); }), dir, "bitmap212.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { User(p, true, Mark::Refused); }), dir, "bitmap142.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { User(p, false, Mark::Busy); }), dir, "bitmap215.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { User(p, true, Mark::Busy); }), dir, "bitmap213.png");
    ok &= Save(Strip(MessageButtons(), 16, 15), dir, "bitmap168.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { Computer(p, false); }), dir, "bitmap181.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { Computer(p, true); }), dir, "bitmap182.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { Box(p, true); }), dir, "bitmap183.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { Box(p, false); }), dir, "bitmap184.png");
    ok &= Save(Picture(16, 16, Received), dir, "icon140.png");
    ok &= Save(Picture(16, 16, Received, 2.0), dir, "icon140-large.png");
    ok &= Save(Picture(16, 16, Sent), dir, "icon141.png");
    ok &= Save(Picture(16, 16, Trash), dir, "icon190.png");
    ok &= Save(Picture(16, 16, Draft), dir, "icon193.png");
    return ok;
}
