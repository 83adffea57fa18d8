// What the toolbox needs of the window system: the primary screen, the desktop's handler of
// documents and web addresses, and painting a line of text. The widget layer implements it
// (ui/common/qt_utility_gui.h); tests give a fake. Core itself links no Qt Gui.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

class QColor;
class QPainter;

// A line of text to paint: its top-left corner in pixels, turned counter-clockwise by angle
// degrees about that corner, in the font described here.
struct TextPaint {
    QPoint topLeft;
    double angle = 0;
    QString text;
    QString faceName;
    bool serif = false;  // the family to fall back to when the face is missing: serif, else sans
    int pixelSize = 12;
    int weight = 400;    // 1-1000
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

class UtilityGui {
public:
    virtual ~UtilityGui() = default;
    // The primary screen's size; nullopt without a screen.
    virtual std::optional<QSize> PrimaryScreenSize() const = 0;
    // Hands url to the desktop; false when nothing opened it.
    virtual bool OpenUrl(const QUrl& url) const = 0;
    // The vertical resolution of what painter paints on, in dots per inch.
    virtual int LogicalDpiY(QPainter& painter) const = 0;
    virtual void PaintText(QPainter& painter, const TextPaint& paint, const QColor& color) const = 0;
};
