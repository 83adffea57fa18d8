// The second-key choice: a group box with its note and thirteen radio buttons, the twelve signs
// around a circle (子 at the top, clockwise) and "第二鍵は使わない" in its middle. Values 0-11 are the
// signs, 12 is no second key.
#pragma once

#include <QWidget>

#include <array>

#include "core/second_key.h"

class QButtonGroup;
class QRadioButton;

class SecondKeyBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoKey = kNoSecondKey;
    static constexpr int kChoices = kNoSecondKey + 1;

    explicit SecondKeyBox(QWidget* parent = nullptr);

    int value() const;
    // Values outside 0-12 choose 12.
    void setValue(int value);
    QRadioButton* button(int value) const { return buttons_[static_cast<std::size_t>(value)]; }

    // The label of a value 0-12.
    static QString label(int value);

private:
    QButtonGroup* group_;
    std::array<QRadioButton*, kChoices> buttons_{};
};
