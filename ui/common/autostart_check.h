// The check box "ｺﾝﾋﾟｭｰﾀｰの起動時にMurex21も起動する" of the settings sheet and the wizard: it shows
// whether the start-at-login entry starts this program and writes or removes the entry at the click.
#pragma once

class QCheckBox;
namespace murex {
class PromptService;
}

// Whether the start-at-login entry starts the running program.
bool IsAutostartOn();
// Writes the entry when box is checked, removes it when not. When that fails the box goes back to
// what the entry says and the user is told; false then.
bool ApplyAutostartCheck(QCheckBox* box, murex::PromptService& prompt);
