/*
 * Raises a building picture from the bottom of the screen, one timer step at a time, until
 * BuildingStops says it stands. Start reads the picture and begins the motion, OnTimerStep counts
 * the steps, and MoveToStep turns the count into a place. m_nIndex and the screen size must be set
 * before Open, since they decide that place.
 */
#include "ui/arrival/dlg_building.h"

#include <QPainter>

#include "core/msg_codes.h"
#include "ui/arrival/arrival_geometry.h"

namespace {

constexpr int kStepMs = 10;
constexpr QSize kButtonSize{150, 25};

}  // namespace

CDlgBuilding::CDlgBuilding(const ArrivalServices& services, const CMsg& msg)
    : DisplayWindow(services, MSGKIND_BUILDING, msg, true),
      m_dib(services.prompts),
      m_btnClose(new PictureButton(services, "03", kButtonSize, this))
{
    // The button sits flush with the lower edge, whatever height its picture gave it.
    m_btnClose->move(0, arrival::kBuildingH - m_btnClose->height());
    connect(m_btnClose, &QAbstractButton::clicked, this,
            [this] { m_services.owner->RequestClose(m_kind, m_msg); });
}

void CDlgBuilding::Start()
{
    CentreOnScreen({arrival::kBuildingW, arrival::kBuildingH});
    if (!ReadPicture(m_dib, "biru.bmp")) {
        // The window stays where it is, without motion or sound; its button still closes it.
        Tell("biru.bmpのﾌｧｲﾙの読み込みに失敗しました。");
        return;
    }
    StartTimer(kStepMs);
    // Places the window for step 0; the first tick can only come once the event loop runs again.
    MoveToStep();
    PlaySound("bill.wav");
}

void CDlgBuilding::OnTimerStep()
{
    ++m_nStep;
    MoveToStep();
    if (arrival::BuildingStops(m_nStep)) StopTimer();
}

void CDlgBuilding::MoveToStep()
{
    // The place is worked out afresh from the step count, not added to the last one, so a drag
    // during the rise is undone by the next step.
    const arrival::Point at = arrival::BuildingPosition(m_nIndex, m_nStep, m_nScreenW, m_nScreenH);
    setGeometry(at.x, at.y, arrival::kBuildingW, arrival::kBuildingH);
}

void CDlgBuilding::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_dib.ApplyPalette(painter, false);
    if (!m_dib.Draw(painter, 0, 0, arrival::kBuildingW, arrival::kBuildingH, 0, 0, arrival::kBuildingW,
                    arrival::kBuildingH))
        ReportMissingPicture();
}
