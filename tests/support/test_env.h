// Every test program runs in a temporary home of its own: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_RUNTIME_DIR and MUREX21_HOME point below one fresh folder that is removed at exit.
#pragma once

#include <string>

namespace murex::test {

// Creates the folder tree and sets the variables; returns the root folder (with no trailing '/').
std::string prepareTestHome();

// The root made by prepareTestHome().
const std::string& testHome();

// Removes the tree made by prepareTestHome().
void removeTestHome();

}  // namespace murex::test
