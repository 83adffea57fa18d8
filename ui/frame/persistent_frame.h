// A main window that comes back where it was: the first activation restores the stored size,
// position and minimised or maximised state (or leaves the window hidden when Settings "naka" is
// 1), and StorePlacement writes them back when the window really closes.
#pragma once

#include <QMainWindow>

namespace murex {
class Profile;
}

class CPersistentFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CPersistentFrame(murex::Profile& profile, QWidget* parent = nullptr);

    // The first call restores the placement and shows the window; later calls only show it.
    void ActivateFrame();
    // Writes "Rect", "icon" and "max" of "Window size" and the toolbar's docking state.
    void StorePlacement();
    bool HasBeenActivated() const { return !m_bFirstActivate; }

protected:
    murex::Profile& m_profile;
    bool m_bFirstActivate = true;
};
