/*
 * Shows the dragged rows' picture as a small translucent window that follows the cursor from Begin
 * to End.
 */
#include "ui/views/row_drag.h"

#include <QLabel>

RowDrag::RowDrag() = default;
RowDrag::~RowDrag() = default;

void RowDrag::Begin(const QPixmap& image, QPoint hotspot, QPoint global)
{
    m_image = std::make_unique<QLabel>();
    m_image->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The window lies under the cursor, so mouse events must pass through to the widgets below.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_image->setAttribute(Qt::WA_ShowWithoutActivating);
    m_image->setWindowOpacity(0.7);
    m_image->setPixmap(image);
    // Device pixels become window units: 400 by 40 at ratio 2 gives 200 by 20.
    m_image->resize(image.size() / image.devicePixelRatio());
    m_hotspot = hotspot;
    m_active = true;
    MoveTo(global);
    m_image->show();
}

void RowDrag::MoveTo(QPoint global)
{
    if (m_image) m_image->move(global - m_hotspot);
}

void RowDrag::End()
{
    m_image.reset();
    m_active = false;
}
