/*
 * Reads the window's rectangle, state and toolbar layout from the profile on first activation and
 * writes them back on request. Both halves use the same keys, so a key or format changed in one
 * must change in the other. The stored rectangle passes through ReachablePlacement before it is
 * used.
 */
#include "ui/frame/persistent_frame.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/profile.h"
#include "ui/frame/window_placement.h"

namespace {

constexpr char kPlacement[] = "Window size";
constexpr char kBarState[] = "Murex21-Bar";

// Available geometry leaves out task bars and the like, so a window lying wholly under one counts
// as unreachable.
QList<QRect> ScreenRects()
{
    QList<QRect> rects;
    for (const QScreen* screen : QGuiApplication::screens())
        rects.push_back(screen->availableGeometry());
    return rects;
}

}  // namespace

CPersistentFrame::CPersistentFrame(murex::Profile& profile, QWidget* parent)
    : QMainWindow(parent), m_profile(profile)
{
}

void CPersistentFrame::ActivateFrame()
{
    if (!m_bFirstActivate) {
        show();
        return;
    }
    // Cleared before the early return below, so that after a hidden start the next call shows the
    // window at the place set here.
    m_bFirstActivate = false;
    const QRect rect = ReachablePlacement(m_profile.readString(kPlacement, "Rect"), ScreenRects());
    const bool minimised = m_profile.readInt(kPlacement, "icon", 0) != 0;
    const bool maximised = m_profile.readInt(kPlacement, "max", 0) != 0;

    const QByteArray bars =
        QByteArray::fromBase64(QByteArray::fromStdString(m_profile.readString(kBarState, "State")));
    if (!bars.isEmpty()) restoreState(bars);
    // Position and size are set before the state, so that a maximised or minimised window has this
    // rectangle to return to.
    move(rect.topLeft());
    resize(rect.size());
    if (m_profile.readInt("Settings", "naka", 0) == 1) return;  // resident in the tray from the start
    if (minimised) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowState(maximised ? Qt::WindowMinimized | Qt::WindowMaximized : Qt::WindowMinimized);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else if (maximised) {
        showMaximized();
    } else {
        show();
    }
}

void CPersistentFrame::StorePlacement()
{
    const Qt::WindowStates state = windowState();
    int icon = 0, max = 0;
    if (state & Qt::WindowMinimized) {
        icon = 1;
        max = (state & Qt::WindowMaximized) ? 1 : 0;
    } else if (state & Qt::WindowMaximized) {
        max = 1;
    }
    // While minimised or maximised, pos() and size() need not describe the normal window, so
    // normalGeometry() is taken then.
    const QRect normal =
        (state & (Qt::WindowMinimized | Qt::WindowMaximized)) ? normalGeometry() : QRect(pos(), size());
    m_profile.writeString(kPlacement, "Rect",
                          FormatPlacementRect(normal.isValid() ? normal : QRect(pos(), size())));
    if (m_profile.readInt("Settings", "naka", 0) == 1) icon = 1;
    m_profile.writeInt(kPlacement, "icon", icon);
    m_profile.writeInt(kPlacement, "max", max);
    m_profile.writeString(kBarState, "State", saveState().toBase64().toStdString());
}
