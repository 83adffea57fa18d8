/*
 * Answers requests for the screen size, for opening a link and for painting text through Qt Gui.
 */
#include "ui/common/qt_utility_gui.h"

#include <QDesktopServices>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

std::optional<QSize> QtUtilityGui::PrimaryScreenSize() const
{
    // A program without a QGuiApplication has no screens to ask for, so the application's type is
    // tested before primaryScreen is called.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return screen->size();
}

bool QtUtilityGui::OpenUrl(const QUrl& url) const
{
    return QDesktopServices::openUrl(url);
}

int QtUtilityGui::LogicalDpiY(QPainter& painter) const
{
    // A painter that is not active has no device; 96 dpi stands in then.
    return painter.device() ? painter.device()->logicalDpiY() : 96;
}

void QtUtilityGui::PaintText(QPainter& painter, const TextPaint& paint, const QColor& color) const
{
    QFont font(paint.faceName);
    font.setStyleHint(paint.serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(paint.pixelSize);
    font.setWeight(static_cast<QFont::Weight>(paint.weight));
    font.setItalic(paint.italic);
    font.setUnderline(paint.underline);
    font.setStrikeOut(paint.strikeOut);

    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.translate(paint.topLeft);
    // QPainter turns clockwise for a positive angle, so the minus makes the given angle count
    // counter-clockwise: 90 lets the text run upwards.
    painter.rotate(-paint.angle);
    painter.setFont(font);
    painter.setPen(color);
    // drawText expects the baseline, so moving down by the ascent puts the top of the text at
    // topLeft, which is also the point it turns around.
    painter.drawText(QPointF(0, QFontMetricsF(font, painter.device()).ascent()), paint.text);
    painter.restore();
}
