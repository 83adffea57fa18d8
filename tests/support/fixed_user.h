// Start-up dialogs that always let one user in: the wizard finishes and the login accepts.
#pragma once

#include <string>

#include "core/startup_dialogs.h"

namespace murex::test {

class FixedUser : public StartupDialogs {
public:
    explicit FixedUser(std::string user, std::string password = "pw")
        : user_(std::move(user)), password_(std::move(password))
    {
    }
    WizardOutcome RunSetupWizard(CMurexDoc&) override { return {true, user_, password_, "", "g", 12}; }
    LoginOutcome RunLogin(CMurexDoc&) override { return {true, user_, password_, ""}; }

private:
    std::string user_, password_;
};

}  // namespace murex::test
