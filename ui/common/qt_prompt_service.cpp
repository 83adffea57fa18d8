/*
 * Turns a prompt into a message box and the box's result back into a prompt answer. MakeBox
 * converts the CP932 texts and maps the icon and buttons; ask runs that box until it is closed and
 * passes the result to ToAnswer, which needs the same button set to know which answers are
 * possible.
 */
#include "ui/common/qt_prompt_service.h"

#include <QMessageBox>

#include <memory>

#include "platform/cp932.h"

namespace {

QMessageBox::Icon ToIcon(murex::PromptIcon icon)
{
    switch (icon) {
    case murex::PromptIcon::Information:
        return QMessageBox::Information;
    case murex::PromptIcon::Warning:
        return QMessageBox::Warning;
    case murex::PromptIcon::Error:
        return QMessageBox::Critical;
    case murex::PromptIcon::Question:
        return QMessageBox::Question;
    case murex::PromptIcon::None:
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ToButtons(murex::PromptButtons buttons)
{
    switch (buttons) {
    case murex::PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case murex::PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case murex::PromptButtons::Ok:
    default:
        return QMessageBox::Ok;
    }
}

// A box closed without a button (Escape, the window's close) gives the negative answer.
murex::PromptAnswer ToAnswer(murex::PromptButtons buttons, int result)
{
    switch (buttons) {
    case murex::PromptButtons::OkCancel:
        return result == QMessageBox::Ok ? murex::PromptAnswer::Ok : murex::PromptAnswer::Cancel;
    case murex::PromptButtons::YesNo:
        return result == QMessageBox::Yes ? murex::PromptAnswer::Yes : murex::PromptAnswer::No;
    case murex::PromptButtons::Ok:
    default:
        // A box with only an Ok button has one possible answer, so the result is not looked at.
        return murex::PromptAnswer::Ok;
    }
}

}  // namespace

QMessageBox* QtPromptService::MakeBox(const murex::Prompt& prompt, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setTextFormat(Qt::PlainText);  // peer-supplied names never become markup
    box->setWindowTitle(murex::cp932ToDisplay(prompt.caption));
    box->setText(murex::cp932ToDisplay(prompt.text));
    box->setIcon(ToIcon(prompt.icon));
    box->setStandardButtons(ToButtons(prompt.buttons));
    // Names the button that Escape and the window's close stand for, so exec returns No or Cancel
    // then. A box with Ok alone needs no such call, because Qt takes a single button as the escape
    // button.
    if (prompt.buttons == murex::PromptButtons::YesNo) box->setEscapeButton(QMessageBox::No);
    if (prompt.buttons == murex::PromptButtons::OkCancel) box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

murex::PromptAnswer QtPromptService::ask(const murex::Prompt& prompt)
{
    // The box is owned here even when it has a Qt parent; deleting it on return also takes it off
    // the parent, so used boxes do not pile up there.
    std::unique_ptr<QMessageBox> box(MakeBox(prompt, parent_));
    return ToAnswer(prompt.buttons, box->exec());
}
