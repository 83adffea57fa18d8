// Draws the pictures of the peer-list dialog's tree, 16 x 16 each, in pairs (picture, picture while
// selected): a group (136, 138), a peer that is accepting (144, 211), one on the own refuse list
// (212, 142) and a busy one (215, 213); and the message window's toolbar strip (168): eight
// 16 x 15 buttons side by side (save, copy, new message, reply, encrypt, decrypt, settings, help).
// Usage: make_peer_pictures <output folder>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kInk(40, 40, 48);
const QColor kSelected(255, 200, 60);

// The painter draws with antialiasing, so the shapes below use half coordinates: a pen 1 wide
// centred on x = 1.5 covers exactly the pixel column from 1 to 2 and stays sharp, while one
// centred on a whole number would smear over two columns.
QImage Picture(int w, int h, const Draw& draw)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before the painter blends
    // anything onto it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// Two computers joined by a line: a group of peers.
void Group(QPainter& p, bool selected)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(selected ? kSelected : QColor(120, 170, 230));
    p.drawRect(QRectF(1.5, 2.5, 6, 5));
    p.drawRect(QRectF(8.5, 8.5, 6, 5));
    // The line leaves the bottom of the upper screen (y = 7.5), turns at y = 11 and meets the left
    // edge of the lower one (x = 8.5).
    p.drawLine(QPointF(4.5, 7.5), QPointF(4.5, 11));
    p.drawLine(QPointF(4.5, 11), QPointF(8.5, 11));
}

// A person's head and shoulders in the colour of the state, with a mark for refused or busy.
void Person(QPainter& p, const QColor& color, bool selected, int mark)
{
    // The selection background goes first, since whatever is drawn later covers it; the pen it
    // switches off is set again for the figure.
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(kSelected);
        p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
    }
    p.setPen(QPen(kInk, 1));
    p.setBrush(color);
    p.drawEllipse(QRectF(4.5, 1.5, 7, 7));
    QPainterPath body;
    body.moveTo(2, 15.5);
    // A quadratic curve only reaches halfway to its control point: at t = 0.5 its height is (15.5
    // + 2 * 6 + 15.5) / 4 = 10.75, just below the head, which ends at 8.5. Closing the path adds
    // the straight base line.
    body.quadTo(8, 6, 14, 15.5);
    body.closeSubpath();
    p.drawPath(body);
    // The mark comes last so that it lies over the figure; 0 draws none.
    if (mark == 1) {  // refused: a red bar across
        p.setPen(QPen(QColor(210, 30, 30), 2.2));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    } else if (mark == 2) {  // busy: a small clock
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        // The clock's centre is (12, 12), where both hands begin.
        p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
        p.drawLine(QPointF(12, 12), QPointF(12, 9.8));
        p.drawLine(QPointF(12, 12), QPointF(13.8, 12));
    }
}

void Page(QPainter& p, const QColor& fill)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(fill);
    p.drawRect(QRectF(3.5, 1.5, 9, 12));
}

void Padlock(QPainter& p, bool open)
{
    p.setPen(QPen(QColor(120, 90, 20), 1.6));
    p.setBrush(Qt::NoBrush);
    // Arc angles count in sixteenths of a degree, counterclockwise from the right-hand end. A
    // closed shackle runs the full 180 degrees to the left end at (4.5, 5.5); an open one stops
    // after 150 degrees and gets no left post.
    p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, open ? 150 * 16 : 180 * 16);
    if (!open) p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7));
    p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7));
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(230, 180, 40));
    // The body is drawn after the shackle so that it hides the lower ends of the posts.
    p.drawRect(QRectF(3.5, 7.5, 9, 6));
}

// The order of this list is the order in the strip: entry i lands at x = 16 * i, so inserting or
// moving an entry shifts the pictures after it.
std::vector<Draw> ToolbarButtons()
{
    return {
        // save as text: a disk
        [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(60, 100, 190));
            p.drawRect(QRectF(1.5, 1.5, 12, 12));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 6, 4));
            p.drawRect(QRectF(3.5, 8.5, 8, 5));
        },
        // copy: two pages
        [](QPainter& p) {
            p.translate(-2, 0);
            Page(p, QColor(235, 235, 235));
            // Translations add up: after (-2, 0) this one gives (2, 1) in total, so the front page
            // covers x 5.5 to 14.5 and y 2.5 to 14.5, and its border just fits the height of 15.
            // The shift need not be undone, because each button gets a painter of its own.
            p.translate(4, 1);
            Page(p, Qt::white);
        },
        // new message: an envelope with a star
        [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(250, 250, 244));
            p.drawRect(QRectF(0.5, 3.5, 13, 9));
            p.drawLine(QPointF(0.5, 3.5), QPointF(7, 8.5));
            p.drawLine(QPointF(13.5, 3.5), QPointF(7, 8.5));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 180, 30));
            p.drawEllipse(QRectF(10, 0, 6, 6));
        },
        // reply: an arrow turning back
        [](QPainter& p) {
            p.setPen(QPen(QColor(30, 130, 60), 2, Qt::SolidLine, Qt::RoundCap));
            QPainterPath path;
            path.moveTo(13, 12);
            // The control point is level with the end point, so the curve arrives at (5, 5)
            // running straight left and the two strokes of the arrowhead sit evenly about it. No
            // brush is set, which keeps the path an open line instead of a filled shape.
            path.quadTo(13, 5, 5, 5);
            p.drawPath(path);
            p.drawLine(QPointF(5, 5), QPointF(8, 2));
            p.drawLine(QPointF(5, 5), QPointF(8, 8));
        },
        [](QPainter& p) { Padlock(p, false); },  // encrypt
        [](QPainter& p) { Padlock(p, true); },   // decrypt
        // settings: a gear
        [](QPainter& p) {
            p.setPen(QPen(QColor(90, 95, 110), 2.5));
            // Four bars through the centre, 45 degrees apart, make eight teeth. Saving and
            // restoring keeps each turn from adding to the one before.
            for (int i = 0; i < 4; ++i) {
                p.save();
                p.translate(8, 7.5);
                p.rotate(45.0 * i);
                p.drawLine(QPointF(-7, 0), QPointF(7, 0));
                p.restore();
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 95, 110));
            // The disc has radius 5 and the bars reach at least 7 from the centre, so only their
            // ends show as teeth. The hole drawn next is white, not transparent.
            p.drawEllipse(QRectF(3, 2.5, 10, 10));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(6, 5.5, 4, 4));
        },
        // help: a question mark in a circle
        [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(28, 92, 160));
            p.drawEllipse(QRectF(1, 0.5, 14, 14));
            QFont font;
            // A size in pixels keeps the letter the same height whatever resolution the platform
            // reports.
            font.setPixelSize(11);
            font.setBold(true);
            p.setFont(font);
            // Text is drawn with the pen, which was switched off for the circle.
            p.setPen(Qt::white);
            p.drawText(QRectF(1, 0.5, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        },
    };
}

QImage ToolbarStrip()
{
    const std::vector<Draw> buttons = ToolbarButtons();
    // The width follows the number of buttons: 8 * 16 = 128 pixels.
    QImage strip(16 * static_cast<int>(buttons.size()), 15, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    // Each button is first drawn into an image of its own, which cuts off whatever passes its 16 x
    // 15 area before it could reach a neighbour.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        p.drawImage(static_cast<int>(16 * i), 0, Picture(16, 15, buttons[i]));
    return strip;
}

bool Save(const QImage& image, const std::string& dir, const char* name)
{
    const std::string path = dir + "/" + name;
    // The folder is not created here; saving into a missing one fails and is reported like any
    // other write error.
    if (image.save(QString::fromStdString(path), "PNG")) return true;
    std::fprintf(stderr, "make_peer_pictures: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_peer_pictures <output folder>\n");
        return 2;
    }
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first. The offscreen plugin lets the tool run without a display, and the last argument
    // replaces a value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application must exist before the first picture is drawn, because the help button uses a
    // font.
    QGuiApplication app(argc, argv);
    const std::string dir = argv[1];
    const QColor accepting(80, 180, 90), refused(170, 170, 170), busy(230, 120, 40);
    bool ok = true;
    // With &= the right side is evaluated even after a failure, so one unwritable picture does not
    // keep the others from being written; the exit code still becomes 1.
    ok &= Save(Picture(16, 16, [](QPainter& p) { Group(p, false); }), dir, "bitmap136.png");
    ok &= Save(Picture(16, 16, [](QPainter& p) { Group(p, true); }), dir, "bitmap138.png");
    // The colours are captured by reference, which holds because Picture calls the lambda before
    // it returns.
    ok &= Save(Picture(16, 16, [&](QPainter& p) { Person(p, accepting, false, 0); }), dir, "bitmap144.png");
    ok &= Save(Picture(16, 16, [&](QPainter& p) { Person(p, accepting, true, 0); }), dir, "bitmap211.png");
    ok &= Save(Picture(16, 16, [&](QPainter& p) { Person(p, refused, false, 1); }), dir, "bitmap212.png");
    ok &= Save(Picture(16, 16, [&](QPainter& p) { Person(p, refused, true, 1); }), dir, "bitmap142.png");
    ok &= Save(Picture(16, 16, [&](QPainter& p) { Person(p, busy, false, 2); }), dir, "bitmap215.png");
    ok &= Save(Picture(16, 16, [&](QPainter& p) { Person(p, busy, true, 2); }), dir, "bitmap213.png");
    ok &= Save(ToolbarStrip(), dir, "bitmap168.png");
    return ok ? 0 : 1;
}
