/*
 * Checks the texts, layout and values of the second-key choices, set by a click or from code.
 */
#include "ui/common/second_key_box.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

TEST(SecondKeyBox, ThirteenChoicesWithoutOverlapAndValuesFromTheButtons)
{
    SecondKeyBox box;
    box.show();
    EXPECT_EQ(box.value(), SecondKeyBox::kNoKey);
    EXPECT_EQ(box.button(0)->text(), QString::fromUtf8("子(ね)"));
    EXPECT_EQ(box.button(11)->text(), QString::fromUtf8("亥(い)"));
    EXPECT_EQ(box.button(12)->text(), QString::fromUtf8("第二鍵は使わない"));
    for (int i = 0; i < SecondKeyBox::kChoices; ++i) {
        const QRect a = box.button(i)->geometry();
        EXPECT_GE(a.width(), box.button(i)->sizeHint().width()) << i;  // the whole text shows
        // Starting at i + 1 compares each pair once: 13 buttons give 78 pairs.
        for (int j = i + 1; j < SecondKeyBox::kChoices; ++j)
            EXPECT_FALSE(a.intersects(box.button(j)->geometry())) << i << " and " << j;
    }
    QTest::mouseClick(box.button(5), Qt::LeftButton);
    EXPECT_EQ(box.value(), 5);
    box.setValue(0);
    EXPECT_TRUE(box.button(0)->isChecked());
    // One past the last index, 12: the value falls back to "no key" and doesn't keep the earlier
    // 0.
    box.setValue(13);
    EXPECT_EQ(box.value(), SecondKeyBox::kNoKey);
}
