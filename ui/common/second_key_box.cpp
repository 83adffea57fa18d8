/*
 * Creates the thirteen radio buttons, finds a circle on which their texts do not overlap and
 * places them there. The constructor first makes the buttons and enters them in a group under
 * their values, then CircleArea adopts, measures and places them, and at last the default is
 * checked. Reading and setting the value work through that group and the button array. The
 * positions are computed once, from the size hints at construction.
 */
#include "ui/common/second_key_box.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The index is the value, so the order is fixed: entries 0 to 11 go round the circle and the last
// one goes in the middle.
constexpr const char* kLabels[SecondKeyBox::kChoices] = {
    "子(ね)",     "丑(うし)", "寅(とら)", "卯(う)",   "辰(たつ)", "巳(み)",           "午(うま)",
    "未(ひつじ)", "申(さる)", "酉(とり)", "戌(いぬ)", "亥(い)",   "第二鍵は使わない",
};
constexpr int kGap = 8;  // between neighbouring buttons and to the edge of the circle area

// Where the centre of button i lies on a circle of radius r around (0, 0): clockwise from the top.
QPoint onCircle(int i, int r)
{
    // Each step is 30 degrees, and the cosine is negated because y grows downwards on the screen.
    // With r = 100, button 0 lies at (0, -100), button 1 at (50, -87) and button 3 at (100, 0).
    const double angle = i * std::numbers::pi / 6;
    return {static_cast<int>(std::lround(r * std::sin(angle))),
            -static_cast<int>(std::lround(r * std::cos(angle)))};
}

QRect around(QPoint centre, QSize size)
{
    return {centre - QPoint(size.width() / 2, size.height() / 2), size};
}

// The smallest radius at which no two buttons, each with a gap around it, touch: the twelve signs on
// the circle and the middle text at its centre.
int fittingRadius(const std::array<QSize, SecondKeyBox::kChoices>& sizes)
{
    // Tries growing radii, starting at half the width of the middle text: a width of 120 gives 60,
    // 62, 64 and so on. The loop ends because the centres move apart with r while the sizes stay
    // the same.
    for (int r = sizes[SecondKeyBox::kNoKey].width() / 2;; r += 2) {
        std::array<QRect, SecondKeyBox::kChoices> rects;
        // Each rectangle grows by half the gap, 4 pixels, on every side, so two that no longer
        // intersect leave at least 8 pixels between their buttons.
        for (int i = 0; i < 12; ++i)
            rects[static_cast<std::size_t>(i)] = around(onCircle(i, r), sizes[static_cast<std::size_t>(i)])
                                                     .adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2);
        rects[SecondKeyBox::kNoKey] =
            around({0, 0}, sizes[SecondKeyBox::kNoKey]).adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2);
        bool clear = true;
        for (std::size_t i = 0; clear && i < rects.size(); ++i)
            for (std::size_t j = i + 1; clear && j < rects.size(); ++j)
                clear = !rects[i].intersects(rects[j]);
        if (clear) return r;
    }
}

// The area that holds the buttons, placed by hand on a circle sized to their texts.
class CircleArea : public QWidget {
public:
    CircleArea(const std::array<QRadioButton*, SecondKeyBox::kChoices>& buttons, QWidget* parent)
        : QWidget(parent)
    {
        std::array<QSize, SecondKeyBox::kChoices> sizes;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // The buttons arrive without a parent; from here on the area owns them.
            buttons[i]->setParent(this);
            sizes[i] = buttons[i]->sizeHint();
        }
        const int r = fittingRadius(sizes);
        // Uniting a null rectangle with another gives the other one, so this start value adds
        // nothing to the area.
        QRect bounds;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            bounds |= around(i < 12 ? onCircle(static_cast<int>(i), r) : QPoint(0, 0), sizes[i]);
        bounds.adjust(-kGap, -kGap, kGap, kGap);
        setFixedSize(bounds.size());
        // The bounds are still in circle coordinates with the centre at (0, 0); subtracting their
        // top left corner turns these into widget coordinates. With a corner at (-150, -110) the
        // middle button is centred at (150, 110).
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->setGeometry(around(
                (i < 12 ? onCircle(static_cast<int>(i), r) : QPoint(0, 0)) - bounds.topLeft(), sizes[i]));
    }
};

}  // namespace

SecondKeyBox::SecondKeyBox(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ以外に、第二鍵も一致しなければ開けません"), this);
    auto* layout = new QVBoxLayout(box);
    auto* note =
        new QLabel(QString::fromUtf8("例）第二鍵を寅（とら）にｾｯﾄしてかけた暗号は、暗号解除するMurex21でも"
                                     "第二鍵を寅（とら）にｾｯﾄしてください。第二鍵が違うとﾊﾟｽﾜｰﾄﾞがあって"
                                     "いても認証に失敗します。"),
                   box);
    note->setWordWrap(true);
    layout->addWidget(note);
    for (int v = 0; v < kChoices; ++v) {
        buttons_[static_cast<std::size_t>(v)] = new QRadioButton(label(v));
        group_->addButton(buttons_[static_cast<std::size_t>(v)], v);
    }
    layout->addWidget(new CircleArea(buttons_, box), 0, Qt::AlignHCenter);
    outer->addWidget(box);
    setValue(kNoKey);
}

int SecondKeyBox::value() const
{
    const int id = group_->checkedId();
    // The group reports -1 while no button is checked, which reads as no second key.
    return id < 0 ? kNoKey : id;
}

void SecondKeyBox::setValue(int value)
{
    if (value < 0 || value >= kChoices) value = kNoKey;
    buttons_[static_cast<std::size_t>(value)]->setChecked(true);
}

QString SecondKeyBox::label(int value)
{
    if (value < 0 || value >= kChoices) value = kNoKey;
    return QString::fromUtf8(kLabels[value]);
}
