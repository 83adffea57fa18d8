// The prompt service of the program: a QMessageBox in plain text with the prompt's caption
// ("Murex21"), icon and buttons.
#pragma once

#include "platform/prompt.h"

class QMessageBox;
class QWidget;

class QtPromptService : public murex::PromptService {
public:
    explicit QtPromptService(QWidget* parent = nullptr) : parent_(parent) {}
    murex::PromptAnswer ask(const murex::Prompt& prompt) override;

    // The box ask shows, not yet run (for the widget tests).
    static QMessageBox* MakeBox(const murex::Prompt& prompt, QWidget* parent);

private:
    QWidget* parent_;
};
