/*
 * Keeps the wanted pane sizes until the splitter is visible and has room, then applies them once
 * and forgets them. SetIdealSizes, resizeEvent and showEvent each try, and the first to find a
 * real size succeeds. Later resizes find m_ideal empty and leave the sizes the user has dragged
 * alone.
 */
#include "ui/frame/frame_splitter.h"

#include <QResizeEvent>

#include <algorithm>

FrameSplitter::FrameSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
}

void FrameSplitter::SetIdealSizes(QList<int> sizes)
{
    m_ideal = std::move(sizes);
    for (int i = 0; i < count(); ++i)
        setStretchFactor(i, i == count() - 1 ? 1 : 0);
    ApplyIdealSizes();
}

void FrameSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    ApplyIdealSizes();
}

void FrameSplitter::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    ApplyIdealSizes();
}

void FrameSplitter::ApplyIdealSizes()
{
    if (m_ideal.isEmpty() || count() == 0) return;
    const int length = orientation() == Qt::Vertical ? height() : width();
    int room = length - handleWidth() * (count() - 1);
    if (room <= 0 || !isVisible()) return;  // applied once the splitter is really laid out
    QList<int> sizes;
    for (int i = 0; i < count(); ++i) {
        const int want = i < m_ideal.size() ? m_ideal[i] : 0;
        // With 390 pixels of room and ideals 83, 100, 100 the panes get 83, 100 and 207.
        const int size = i == count() - 1 ? std::max(room, 0) : std::min(want, std::max(room, 0));
        sizes.push_back(size);
        room -= size;
    }
    setSizes(sizes);
    m_ideal.clear();
}
