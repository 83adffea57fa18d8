// The memo strip: one pink line "<sender> さんより。<subject>" at the left edge of the screen,
// stacked 25 pixels apart, with a small close button at its left end.
#pragma once

#include <QFont>
#include <QString>

#include "ui/arrival/display_window.h"

class PictureButton;

class CDlgMemo : public DisplayWindow {
public:
    CDlgMemo(const ArrivalServices& services, const CMsg& msg);

    // The strip's text, for display.
    QString Text() const;
    // The face the text is painted in, at the window's resolution; it is also the one measured.
    QFont TextFont() const;
    PictureButton* CloseButton() const { return m_btnClose; }

    int m_nIndex = 0;

protected:
    void Start() override;
    void paintEvent(QPaintEvent* event) override;

private:
    PictureButton* m_btnClose;
};
