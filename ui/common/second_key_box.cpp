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

constexpr const char* kLabels[SecondKeyBox::kChoices] = {
    "子(ね)", "丑(うし)", "寅(とら)", "卯(う)", "辰(たつ)", "巳(み)", "午(うま)",
    "未(ひつじ)", "申(さる)", "酉(とり)", "戌(いぬ)", "亥(い)", "第二鍵は使わない",
};
constexpr int kGap = 8;  // between neighbouring buttons and to the edge of the circle area

// The area that holds the buttons, placed by hand on a circle sized to their texts.
class CircleArea : public QWidget {
public:
    CircleArea(const std::array<QRadioButton*, SecondKeyBox::kChoices>& buttons, QWidget* parent)
        : QWidget(parent), buttons_(buttons)
    {
        for (QRadioButton* b : buttons_)
            b->setParent(this);
        QSize widest;
        for (int i = 0; i < 12; ++i)
            widest = widest.expandedTo(buttons_[static_cast<std::size_t>(i)]->sizeHint());
        const QSize middle = buttons_[SecondKeyBox::kNoKey]->sizeHint();
        // The sides (3 and 9 o'clock) must clear the middle text; the top and bottom rows must
        // clear each other's neighbours.
        const int byMiddle = middle.width() / 2 + kGap + widest.width() / 2;
        const int byRows = static_cast<int>(std::ceil((widest.height() + kGap) / (1 - std::cos(std::numbers::pi / 6))));
        radius_ = std::max({byMiddle, byRows, 3 * (widest.height() + kGap)});
        const QSize area(2 * radius_ + widest.width() + 2 * kGap, 2 * radius_ + widest.height() + 2 * kGap);
        setFixedSize(area);
        const QPoint centre(area.width() / 2, area.height() / 2);
        for (int i = 0; i < 12; ++i) {
            QRadioButton* b = buttons_[static_cast<std::size_t>(i)];
            const double angle = i * std::numbers::pi / 6;  // clockwise from the top
            const QPoint at(centre.x() + static_cast<int>(std::lround(radius_ * std::sin(angle))),
                            centre.y() - static_cast<int>(std::lround(radius_ * std::cos(angle))));
            b->resize(b->sizeHint());
            b->move(at - QPoint(b->width() / 2, b->height() / 2));
        }
        QRadioButton* none = buttons_[SecondKeyBox::kNoKey];
        none->resize(middle);
        none->move(centre - QPoint(middle.width() / 2, middle.height() / 2));
    }

private:
    std::array<QRadioButton*, SecondKeyBox::kChoices> buttons_;
    int radius_ = 0;
};

}  // namespace

SecondKeyBox::SecondKeyBox(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(QString::fromUtf8("ﾊﾟｽﾜｰﾄﾞ以外に、第二鍵も一致しなければ開けません"), this);
    auto* layout = new QVBoxLayout(box);
    auto* note = new QLabel(QString::fromUtf8("例）第二鍵を寅（とら）にｾｯﾄしてかけた暗号は、暗号解除するMurex21でも"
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
