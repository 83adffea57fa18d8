// The UFO: flies from the top centre of the screen down to the bottom centre in 301 steps of
// 10 ms, puts its legs out at step 280, lands, and shows sender, subject and a close button.
#pragma once

#include <QRegion>

#include "core/utility.h"
#include "ui/arrival/display_window.h"
#include "ui/common/qt_utility_gui.h"

class CDlgUfo : public DisplayWindow {
public:
    CDlgUfo(const ArrivalServices& services, const CMsg& msg);

    void OnTimerStep() override;
    bool Landed() const { return m_bLanded; }
    PictureButton* CloseButton() const { return m_btnClose; }
    // The window's outline in flight (body) and after the legs are out (body and legs).
    static QRegion BodyRegion();
    static QRegion LandedRegion();
    // The outline the window has now.
    const QRegion& Shape() const { return m_shape; }

protected:
    void Start() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetShape(const QRegion& region);

    PictureButton* m_btnClose;
    bool m_bLanded = false;
    CDib m_dib;
    QtUtilityGui m_gui;
    CUtility m_utility;  // paints the message lines through m_gui
    QRegion m_shape;
};
