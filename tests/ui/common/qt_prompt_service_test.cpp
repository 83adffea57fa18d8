/*
 * Opens real message boxes through the service and compares what they showed and what they
 * returned. Asking blocks until the box closes, so the answer has to be arranged beforehand:
 * AnswerNextBox starts a timer that fires inside the box's own event loop, copies the box into a
 * BoxSeen and presses the button.
 */
#include "ui/common/qt_prompt_service.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <string>

#include "platform/cp932.h"

namespace {

// Answers the next modal box with button (or Escape when NoButton) and reports what it showed.
struct BoxSeen {
    QString title, text;
    // The format and icon start with values that the tests do not expect, so a box that was not
    // recorded fails the comparison.
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Call this before the call that opens the box, once for each box. The record is written through
// the reference later, so it must outlive the box.
void AnswerNextBox(QMessageBox::StandardButton button, BoxSeen& seen)
{
    // The timer has to live on after this function returns, so it is on the heap and disposes of
    // itself once it has answered.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, button, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box is up yet; the next tick, 5 ms later, looks again.
        if (!box) return;
        // The box is read before it is answered, since it may be gone afterwards. The values must
        // follow the order of the fields in BoxSeen.
        seen = {box->windowTitle(), box->text(), box->textFormat(), box->icon(), box->standardButtons()};
        if (button == QMessageBox::NoButton)
            box->reject();
        else
            box->button(button)->click();
        // This runs inside the timer's own signal, where deleting it directly would destroy the
        // sender during the call.
        poll->deleteLater();
    });
    poll->start(5);
}

TEST(QtPromptService, ShowsPlainTextWithTheCaptionAndAnswers)
{
    struct Case {
        murex::PromptButtons buttons;
        QMessageBox::StandardButton press;
        murex::PromptAnswer answer;
    };
    // The NoButton rows fix what dismissing a box means: No for a yes/no question, Cancel for
    // OK/Cancel.
    const Case cases[] = {
        {murex::PromptButtons::YesNo, QMessageBox::Yes, murex::PromptAnswer::Yes},
        {murex::PromptButtons::YesNo, QMessageBox::No, murex::PromptAnswer::No},
        {murex::PromptButtons::YesNo, QMessageBox::NoButton, murex::PromptAnswer::No},
        {murex::PromptButtons::OkCancel, QMessageBox::Ok, murex::PromptAnswer::Ok},
        {murex::PromptButtons::OkCancel, QMessageBox::NoButton, murex::PromptAnswer::Cancel},
        {murex::PromptButtons::Ok, QMessageBox::Ok, murex::PromptAnswer::Ok},
    };
    for (const Case& c : cases) {
        QtPromptService service;
        BoxSeen seen;
        AnswerNextBox(c.press, seen);
        // A name from a peer with markup in it must show as it stands.
        murex::Prompt prompt{.text = murex::cp932("接続相手<b>PC01</b>"),
                             .icon = murex::PromptIcon::Warning,
                             .buttons = c.buttons};
        EXPECT_EQ(service.ask(prompt), c.answer);
        EXPECT_EQ(seen.title, "Murex21");
        EXPECT_EQ(seen.text, QString::fromUtf8("接続相手<b>PC01</b>"));
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
    }
}

TEST(QtPromptService, TellAndAskYesNoGoThroughTheBox)
{
    QtPromptService service;
    BoxSeen seen;
    AnswerNextBox(QMessageBox::Ok, seen);
    service.tell(murex::cp932("ﾊﾟｽﾜｰﾄﾞは変更されませんでした。"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    // The first helper is used up by the box of tell(), so the second box needs its own; it
    // overwrites the whole record.
    AnswerNextBox(QMessageBox::Yes, seen);
    EXPECT_TRUE(service.askYesNo(murex::cp932("もう一回試しますか？")));
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
}

}  // namespace
