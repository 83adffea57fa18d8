// The dialogs that the document's menu commands open, which the window layer implements.
#pragma once

#include <string>

#include "core/startup_dialogs.h"

struct PasswordChangeOutcome {
    bool accepted = false;  // false: refused or cancelled
    std::string password, hint;
};

struct TipsOutcome {
    bool accepted = false;  // ended with OK
    bool dontShowAgain = false;
};

class CommandDialogs {
public:
    virtual ~CommandDialogs() = default;
    // The setup wizard without its group page ("ﾕｰｻﾞｰ追加ｳｨｻﾞｰﾄﾞ"); called again after an abandoned
    // run the user did not confirm.
    virtual WizardOutcome RunAddUserWizard(CMurexDoc& doc) = 0;
    // Checks the old password, derives the new keys and rewrites the user file itself.
    virtual PasswordChangeOutcome RunPasswordChange(CMurexDoc& doc, const std::string& user) = 0;
    // The usage tips with the box "次回からこのﾒｯｾｰｼﾞを表示しない" preset as given.
    virtual TipsOutcome RunTips(bool dontShowAgain) = 0;
};
