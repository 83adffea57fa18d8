/*
 * Moves a shaped picture window along a precomputed path and hands it back to its owner at the
 * end. CDlgFalling runs the sequence, while the snow and diamond classes supply outline, path and
 * position for a step. Screen size and both random numbers must be set before Open, because Start
 * builds the path from them once.
 */
#include "ui/arrival/dlg_falling.h"

#include <QPainter>
#include <QPolygon>

#include "core/msg_codes.h"

CDlgFalling::CDlgFalling(const ArrivalServices& services, const Kind& kind)
    : DisplayWindow(services, kind.kind, CMsg{}, kind.draggable), m_kindInfo(kind), m_dib(services.prompts)
{
    // A window that cannot be dragged receives no mouse events at all.
    setAttribute(Qt::WA_TransparentForMouseEvents, !kind.draggable);
}

void CDlgFalling::SetShape(const QRegion& region)
{
    // Kept beside the mask so that Shape() can report the outline in force.
    m_shape = region;
    setMask(region);
}

void CDlgFalling::Start()
{
    const int size = m_kindInfo.size;
    // The order shows when the picture cannot be read: the diamond already has its outline, while
    // the snowflake stays an unmasked square. Neither starts its timer, so FallEnded is not called
    // for them.
    if (m_kindInfo.shapeFirst) SetShape(WindowShape());
    CentreOnScreen({size, size});
    m_path = MakePath();
    if (!ReadPicture(m_dib, m_kindInfo.picture)) return;  // not reported: the window stays, still
    if (!m_kindInfo.shapeFirst) SetShape(WindowShape());
    StartTimer(m_kindInfo.stepMs);
    MoveTo(m_path.p0);
}

void CDlgFalling::OnTimerStep()
{
    ++m_nStep;
    MoveTo(PositionAt(m_nStep));
    if (!arrival::FallEnds(m_nStep)) return;
    StopTimer();
    hide();
    // Comes last because the owner may let the window go in this call; no member may be used after
    // it.
    m_services.owner->FallEnded(m_kind, this);
}

void CDlgFalling::MoveTo(arrival::Point at)
{
    setGeometry(at.x, at.y, m_kindInfo.size, m_kindInfo.size);
}

void CDlgFalling::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_dib.ApplyPalette(painter, false);
    m_dib.Draw(painter, 0, 0, m_kindInfo.size, m_kindInfo.size, 0, 0, m_kindInfo.size, m_kindInfo.size);
}

CDlgSnow::CDlgSnow(const ArrivalServices& services)
    : CDlgFalling(services, {MSGKIND_SNOW, arrival::kSnowSize, 100, "snow.bmp", false, false})
{
}

QRegion CDlgSnow::SnowRegion()
{
    return QRegion(0, 0, arrival::kSnowSize, arrival::kSnowSize, QRegion::Ellipse);
}

QRegion CDlgSnow::WindowShape() const
{
    return SnowRegion();
}

arrival::Path CDlgSnow::MakePath() const
{
    return arrival::SnowPath(m_nScreenW, m_nScreenH, m_nRand1, m_nRand2);
}

arrival::Point CDlgSnow::PositionAt(int step) const
{
    return arrival::SnowPosition(m_path, step);
}

CDlgDiamond::CDlgDiamond(const ArrivalServices& services)
    : CDlgFalling(services, {MSGKIND_DIAMOND_DUST, arrival::kCrystalSize, 150, "diamond.bmp", true, true})
{
}

QRegion CDlgDiamond::CrystalRegion()
{
    QPolygon polygon;
    for (const arrival::Point& p : arrival::CrystalOutline()) polygon << QPoint(p.x, p.y);
    // Winding fill keeps parts of the outline that overlap in the same direction inside the
    // region, where odd-even filling would cut holes.
    return QRegion(polygon, Qt::WindingFill);
}

QRegion CDlgDiamond::WindowShape() const
{
    return CrystalRegion();
}

arrival::Path CDlgDiamond::MakePath() const
{
    return arrival::CrystalPath(m_nScreenW, m_nScreenH, m_nRand1, m_nRand2);
}

arrival::Point CDlgDiamond::PositionAt(int step) const
{
    return arrival::CrystalPosition(m_path, step);
}
