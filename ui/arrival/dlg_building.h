// The building: a picture 150 x 400 that rises from below the bottom edge of the screen in 201
// steps of 10 ms and then stands; buildings stand side by side 150 pixels apart.
#pragma once

#include "ui/arrival/display_window.h"

class CDlgBuilding : public DisplayWindow {
public:
    CDlgBuilding(const ArrivalServices& services, const CMsg& msg);

    void OnTimerStep() override;
    PictureButton* CloseButton() const { return m_btnClose; }
    const CDib& Picture() const { return m_dib; }

    int m_nIndex = 0;

protected:
    void Start() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MoveToStep();

    CDib m_dib;
    PictureButton* m_btnClose;
};
