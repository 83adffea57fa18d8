/*
 * Shows one message as a single-line strip whose width follows its text. Start measures Text() in
 * TextFont(), places the strip by m_nIndex and plays the sound; paintEvent draws the same text in
 * the same font. There is no timer, so the strip stays where Start put it unless it is dragged.
 * m_nIndex and the screen size must be set before Open.
 */
#include "ui/arrival/dlg_memo.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/msg_codes.h"
#include "platform/cp932.h"
#include "ui/arrival/arrival_geometry.h"

namespace {

constexpr int kTextPoints = 9;
constexpr QSize kButtonSize{21, 25};
const QColor kStripColor(255, 200, 200);

}  // namespace

CDlgMemo::CDlgMemo(const ArrivalServices& services, const CMsg& msg)
    : DisplayWindow(services, MSGKIND_MEMO, msg, true),
      m_btnClose(new PictureButton(services, "10", kButtonSize, this))
{
    m_btnClose->move(0, 0);
    connect(m_btnClose, &QAbstractButton::clicked, this,
            [this] { m_services.owner->RequestClose(m_kind, m_msg); });
}

QString CDlgMemo::Text() const
{
    // The joining words are turned into CP932 first, so that the whole string has one encoding
    // when it is converted for display.
    return murex::cp932ToDisplay(m_msg.m_strFrom + murex::cp932(" さんより。") + m_msg.m_strSubject);
}

QFont CDlgMemo::TextFont() const
{
    QFont font(QString::fromUtf8("ＭＳ 明朝"));
    font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::Normal);
    // A point is 1/72 inch, so 9 points give 12 pixels at 96 dpi and 15 at 120 dpi. The lower
    // bound keeps the size valid, as Qt needs a pixel size above zero.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(kTextPoints * logicalDpiY() / 72.0))));
    return font;
}

void CDlgMemo::Start()
{
    // The extra width is room beyond the text itself. A different font here than in paintEvent
    // would make the strip too wide or cut the text.
    const int width = QFontMetrics(TextFont(), this).horizontalAdvance(Text()) + arrival::kMemoExtraWidth;
    const arrival::Point at = arrival::MemoPosition(m_nIndex, m_nScreenW, m_nScreenH);
    setGeometry(at.x, at.y, width, arrival::kMemoHeight);
    PlaySound("kane.wav");
}

void CDlgMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int right = width() - 1, bottom = height() - 1;
    painter.fillRect(rect(), kStripColor);
    // A raised edge: white along the top and left, black along the bottom and right; each line
    // stops one pixel short of its end point.
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, 0, bottom - 1);
    painter.drawLine(0, 0, right - 1, 0);
    painter.setPen(Qt::black);
    painter.drawLine(0, bottom, right - 1, bottom);
    // Starts in the corner that the bottom line leaves out and stops below the top right pixel.
    painter.drawLine(right, bottom, right, 1);
    painter.setFont(TextFont());
    painter.setPen(Qt::black);
    // drawText takes the baseline, so the ascent is added to make kMemoTextY the top of the text.
    painter.drawText(QPoint(arrival::kMemoTextX, arrival::kMemoTextY + QFontMetrics(painter.font(), this).ascent()),
                     Text());
}
