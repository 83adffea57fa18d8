// What the arrival displays share: a window without frame that stays above the others, can stand
// beside or below the screen, ignores Enter and Escape, and (where asked) is dragged by any point;
// and the picture buttons that close them.
#pragma once

#include <QAbstractButton>
#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

#include <string>

#include "core/msg.h"
#include "core/window_factory.h"
#include "ui/arrival/arrival_services.h"
#include "ui/arrival/dib.h"

// A button drawn from two pictures, "<name>U" up and "<name>D" down, and sized to them; a plain
// raised face of the fallback size when a picture is missing.
class PictureButton : public QAbstractButton {
public:
    PictureButton(const ArrivalServices& services, const std::string& name, QSize fallback, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_up, m_down;
};

// Control id of the close button.
inline constexpr int IDC_ARRIVAL_CLOSE = 1066;
// The timer every animated display runs on itself.
inline constexpr int kDisplayTimerId = 6;

class DisplayWindow : public QWidget, public ArrivalDisplay {
public:
    DisplayWindow(const ArrivalServices& services, int kind, const CMsg& msg, bool draggable);

    const CMsg& Msg() const override { return m_msg; }
    int Kind() const { return m_kind; }
    // Sets up the window as it starts (position, picture, timer, sound), then shows it on top.
    void Open();
    bool TimerRunning() const { return m_timer.isActive(); }
    int Step() const { return m_nStep; }
    // One timer step; the timer calls it, tests may too.
    virtual void OnTimerStep() {}

    int m_nScreenW = 0;
    int m_nScreenH = 0;

protected:
    virtual void Start() = 0;
    void StartTimer(int ms);
    void StopTimer();
    // The path of a resource file; empty when it is missing.
    std::string FindFile(std::string_view name) const;
    void PlaySound(std::string_view name) const;
    void Tell(const std::string& utf8Text) const;
    // Reads a picture; false (after the reader's own message, if any) when it cannot be read.
    bool ReadPicture(CDib& dib, std::string_view name) const;
    // Reports "ビットマップの転送に失敗しました。" once, after the paint that found no picture.
    void ReportMissingPicture();
    void Pause(int ms) const;
    // Where the window stands before it starts: centred on the screen with that size.
    void CentreOnScreen(QSize size);

    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    ArrivalServices m_services;
    const int m_kind;
    CMsg m_msg;
    int m_nStep = 0;

private:
    bool m_draggable;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QBasicTimer m_timer;
    bool m_pictureReported = false;
};
