/*
 * Flies a shaped window down the screen, changes its outline when the legs come out, and on
 * landing reveals the message and the close button. OnTimerStep drives this: UfoWindowPosition
 * gives the place for a step, and UfoActions says whether to play the sound, show the legs or
 * land. Landing sets m_bLanded, which lets paintEvent add the two text lines to the picture.
 */
#include "ui/arrival/dlg_ufo.h"

#include <QPainter>
#include <QPolygon>

#include "core/msg_codes.h"
#include "platform/cp932.h"
#include "ui/arrival/arrival_geometry.h"

namespace {

constexpr int kStepMs = 10;
constexpr int kLegsPauseMs = 100;
constexpr QSize kButtonSize{150, 25};
constexpr QPoint kButtonAt{225, 140};  // bottom middle of the body
constexpr int kTextHeight = 12;

void DrawLine(const CUtility& utility, QPainter& painter, int x, int y, const std::string& text)
{
    // Counts UTF-16 units of the converted text, not CP932 bytes: "件名 : " is 7 bytes but counts as
    // 5.
    const int n = static_cast<int>(murex::cp932ToDisplay(text).size());
    utility.DrawRotatedText(painter, x, y, n, text, kTextHeight, 0, Qt::black, 1.0);
}

}  // namespace

CDlgUfo::CDlgUfo(const ArrivalServices& services, const CMsg& msg)
    : DisplayWindow(services, MSGKIND_UFO, msg, true),
      m_btnClose(new PictureButton(services, "01", kButtonSize, this)),
      m_dib(services.prompts),
      m_utility(services.prompts, &m_gui)
{
    m_btnClose->move(kButtonAt);
    m_btnClose->hide();
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] {
        // The sound is started before the owner is asked to close, so nothing uses the window
        // after that request.
        PlaySound("ufo.wav");
        m_services.owner->RequestClose(m_kind, m_msg);
    });
}

QRegion CDlgUfo::BodyRegion()
{
    const arrival::Rect& b = arrival::kUfoBody;
    return QRegion(b.left, b.top, b.right - b.left, b.bottom - b.top, QRegion::Ellipse);
}

QRegion CDlgUfo::LandedRegion()
{
    QRegion region = BodyRegion();
    for (const arrival::Quad& leg : arrival::kUfoLegs) {
        QPolygon polygon;
        for (const arrival::Point& p : leg) polygon << QPoint(p.x, p.y);
        // Each leg is united with the body, so pixels where they overlap stay visible.
        region += QRegion(polygon, Qt::WindingFill);
    }
    return region;
}

void CDlgUfo::SetShape(const QRegion& region)
{
    m_shape = region;
    setMask(region);
}

void CDlgUfo::Start()
{
    // Set before the picture is read, so the window has its outline even when the reading fails.
    SetShape(BodyRegion());
    CentreOnScreen({arrival::kUfoW, arrival::kUfoH});
    if (!ReadPicture(m_dib, "ufostand.bmp")) {
        Tell("ufostand.bmpのﾌｧｲﾙの読み込みに失敗しました。");
        return;
    }
    StartTimer(kStepMs);
    const arrival::Point at = arrival::UfoWindowPosition(0, m_nScreenW, m_nScreenH);
    setGeometry(at.x, at.y, arrival::kUfoW, arrival::kUfoH);
}

void CDlgUfo::OnTimerStep()
{
    ++m_nStep;
    const arrival::Point at = arrival::UfoWindowPosition(m_nStep, m_nScreenW, m_nScreenH);
    setGeometry(at.x, at.y, arrival::kUfoW, arrival::kUfoFlightH);
    const arrival::UfoStepActions actions = arrival::UfoActions(m_nStep);
    if (actions.playSound) PlaySound("ufo.wav");
    if (actions.showLegs) {
        // Pause blocks this thread, so the outline changes in the middle of a short halt in the
        // flight.
        Pause(kLegsPauseMs);
        SetShape(LandedRegion());
        Pause(kLegsPauseMs);
    }
    if (actions.land) {
        StopTimer();
        // The hidden button marks a landing not yet carried out, so a further landing step does
        // not repeat it.
        if (m_btnClose->isHidden()) {
            m_btnClose->show();
            m_bLanded = true;
            update();
        }
    }
}

void CDlgUfo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_dib.ApplyPalette(painter, false);
    if (!m_dib.Draw(painter, 0, 0, arrival::kUfoW, arrival::kUfoH, 0, 0, arrival::kUfoW, arrival::kUfoH)) {
        ReportMissingPicture();
        return;
    }
    // Reached only when the picture was drawn, so the text never stands on an empty window.
    if (!m_bLanded) return;
    DrawLine(m_utility, painter, 800, 550, murex::cp932("差出人 : ") + m_msg.m_strFrom);
    DrawLine(m_utility, painter, 800, 750, murex::cp932("件名 : ") + m_msg.m_strSubject);
}
