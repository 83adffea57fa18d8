/*
 * Gives the arrival displays a common window: resource lookup, sound, messages, a step timer and
 * dragging, plus the two-picture button that closes them. Open runs the derived class's Start and
 * then shows the window, so the owner must have set m_nScreenW and m_nScreenH by then. Timer
 * events reach the derived class through OnTimerStep, unless stepsByCaller leaves the stepping to
 * the caller. Sound, prompts, file search and pause come from m_services; an unset sound or prompt
 * service is skipped, while file search and pause have built-in fallbacks.
 */
#include "ui/arrival/display_window.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

#include <chrono>
#include <thread>

#include "core/sound.h"
#include "platform/app_dir.h"
#include "platform/cp932.h"
#include "platform/prompt.h"

namespace {

QPixmap LoadPicture(const ArrivalServices& services, const std::string& fileName)
{
    // A findFile service replaces the standard search altogether. A file that is not found leaves
    // the pixmap null, which PictureButton tests before sizing or painting.
    const std::string path = services.findFile ? services.findFile(fileName) : murex::findResource(fileName);
    QPixmap pixmap;
    if (!path.empty()) pixmap.load(QString::fromStdString(path));
    return pixmap;
}

}  // namespace

PictureButton::PictureButton(const ArrivalServices& services, const std::string& name, QSize fallback,
                             QWidget* parent)
    : QAbstractButton(parent),
      m_up(LoadPicture(services, name + "U.bmp")),
      m_down(LoadPicture(services, name + "D.bmp"))
{
    setObjectName(QString::number(IDC_ARRIVAL_CLOSE));
    setFocusPolicy(Qt::NoFocus);
    // Only the up picture decides the size. It is fixed here already, so an owner can use height()
    // to place the button straight after constructing it.
    setFixedSize(m_up.isNull() ? fallback : m_up.size());
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Without a down picture the up picture is painted in both states.
    const QPixmap& face = isDown() && !m_down.isNull() ? m_down : m_up;
    if (!face.isNull()) {
        painter.drawPixmap(0, 0, face);
        return;
    }
    painter.fillRect(rect(), QColor(192, 192, 192));
    // White above and left with black below and right looks raised; the pressed state swaps the
    // two colours and looks sunken.
    painter.setPen(isDown() ? Qt::black : Qt::white);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(isDown() ? Qt::white : Qt::black);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

DisplayWindow::DisplayWindow(const ArrivalServices& services, int kind, const CMsg& msg, bool draggable)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
      m_services(services),
      m_kind(kind),
      m_msg(msg),
      m_draggable(draggable)
{
    // The window manager is bypassed so that positions beside and below the screen hold.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void DisplayWindow::Open()
{
    // Start comes before show, so the window first appears with its starting place and shape.
    Start();
    show();
    raise();
}

void DisplayWindow::StartTimer(int ms)
{
    m_timer.start(ms, this);
}

void DisplayWindow::StopTimer()
{
    m_timer.stop();
}

std::string DisplayWindow::FindFile(std::string_view name) const
{
    return m_services.findFile ? m_services.findFile(name) : murex::findResource(name);
}

void DisplayWindow::PlaySound(std::string_view name) const
{
    if (!m_services.sound) return;
    const std::string path = FindFile(name);
    if (!path.empty()) m_services.sound->PlayWave(path);
}

void DisplayWindow::Tell(const std::string& utf8Text) const
{
    if (m_services.prompts) m_services.prompts->tell(murex::cp932(utf8Text), murex::PromptIcon::Warning);
}

bool DisplayWindow::ReadPicture(CDib& dib, std::string_view name) const
{
    const std::string path = FindFile(name);
    if (path.empty()) return false;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return dib.Read(file);
}

void DisplayWindow::ReportMissingPicture()
{
    // A box shown from inside a paint would be painted over and ask again at once: it is shown
    // once, after the paint has ended.
    if (m_pictureReported) return;
    // Set before the message is queued, so further paints in the meantime queue no second one.
    // With this as the timer's context, the message is dropped if the window is destroyed first.
    m_pictureReported = true;
    QTimer::singleShot(0, this, [this] { Tell("ビットマップの転送に失敗しました。"); });
}

void DisplayWindow::Pause(int ms) const
{
    if (m_services.pause)
        m_services.pause(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void DisplayWindow::CentreOnScreen(QSize size)
{
    // A 150 x 400 window on a 1920 x 1080 screen lands at (885, 340).
    setGeometry((m_nScreenW - size.width()) / 2, (m_nScreenH - size.height()) / 2, size.width(), size.height());
}

void DisplayWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId()) {
        // With stepsByCaller the timer still runs and TimerRunning stays true, but its ticks move
        // nothing.
        if (!m_services.stepsByCaller) OnTimerStep();
    } else {
        QWidget::timerEvent(event);
    }
}

void DisplayWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape leave the window open.
    event->accept();
}

void DisplayWindow::mousePressEvent(QMouseEvent* event)
{
    if (!m_draggable || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_dragging = true;
    // The grabbed point stays under the pointer: a press at (500, 300) on a window at (450, 280)
    // stores (50, 20), and moving to (510, 305) puts the window at (460, 285).
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void DisplayWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) return QWidget::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - m_dragOffset);
}

void DisplayWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
}
