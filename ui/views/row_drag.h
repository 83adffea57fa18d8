// The one object that knows a row drag is in progress, shared by the message list (which starts
// it) and the box tree (which ends it on a drop or a cancel). It also shows the drag image beside
// the cursor.
#pragma once

#include <QPixmap>
#include <QPoint>

#include <memory>

class QLabel;

class RowDrag {
public:
    RowDrag();
    ~RowDrag();
    RowDrag(const RowDrag&) = delete;
    RowDrag& operator=(const RowDrag&) = delete;

    // Starts a drag whose image is drawn with hotspot under the cursor at global.
    void Begin(const QPixmap& image, QPoint hotspot, QPoint global);
    void MoveTo(QPoint global);
    // Ends the drag and drops the image.
    void End();
    bool IsActive() const { return m_active; }
    // The image's window while a drag runs (for tests).
    const QLabel* ImageWindow() const { return m_image.get(); }

private:
    std::unique_ptr<QLabel> m_image;
    QPoint m_hotspot;
    bool m_active = false;
};
