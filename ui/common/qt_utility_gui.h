// The toolbox's window-system needs served by Qt Gui: the primary screen, QDesktopServices and
// QPainter.
#pragma once

#include "core/utility_gui.h"

class QtUtilityGui : public UtilityGui {
public:
    std::optional<QSize> PrimaryScreenSize() const override;
    bool OpenUrl(const QUrl& url) const override;
    int LogicalDpiY(QPainter& painter) const override;
    void PaintText(QPainter& painter, const TextPaint& paint, const QColor& color) const override;
};
