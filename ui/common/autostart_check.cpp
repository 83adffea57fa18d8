/*
 * Treats the check box as the wish and the registry value as the truth: a click writes or removes
 * the value, and a failure sets the box from the registry again.
 */
#include "ui/common/autostart_check.h"

#include <QCheckBox>

#include "platform/autostart.h"
#include "core/registry_key.h"
#include "platform/cp932.h"
#include "platform/prompt.h"

bool IsAutostartOn()
{
    return murex::autostartEntryPresent(murex::autostartEntryPath(), murex::runningProgram());
}

bool ApplyAutostartCheck(QCheckBox* box, murex::PromptService& prompt)
{
    CRegistryKey run;
    RegStatus status = run.Create(kRunKey, {});
    if (status == RegStatus::Ok)
        status = box->isChecked() ? run.SetValue(kRunValueName, murex::runningProgram())
                                  : run.DeleteValue(kRunValueName);
    // Removing a value that is not there succeeds, since the wanted state already holds; NotFound
    // with the box checked is still a failure.
    if (status == RegStatus::Ok || (status == RegStatus::NotFound && !box->isChecked())) return true;
    box->setChecked(IsAutostartOn());
    prompt.tell(murex::cp932("ｺﾝﾋﾟｭｰﾀｰの起動時の設定を変更できませんでした。"), murex::PromptIcon::Warning);
    return false;
}
