// The program's folders: where its data lives, where the executable is, where resources are found.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace murex {

// The program's data folder, ending in '/': $MUREX21_HOME when set and not empty, else the
// executable's folder when it is writable, else $XDG_DATA_HOME/murex21 (else
// ~/.local/share/murex21). The folder is created when missing.
std::string appDataDir();

// The folder of the running executable, ending in '/'; empty when it cannot be found.
std::string executableDir();

// dir and name joined with exactly one '/'. name may be written "\name" (a leading backslash, as
// stored file names are written), "/name" or "name". An empty dir gives the name alone.
std::string joinPath(std::string_view dir, std::string_view name);

// The path of the first existing file named fileName in the data folder, the executable's folder,
// ../share/murex21 beside it and the installed share folder; empty when there is none or fileName
// is not a plain file name (empty, or holding '/', '\', ".." or a NUL byte).
std::string findResource(std::string_view fileName);

// The user's home folder: $HOME, else the password database's entry, else "/".
std::string homeDir();

// An XDG base folder: the variable's value when it is an absolute path, else homeDir() followed
// by '/' and fallback (for example xdgBaseDir("XDG_CONFIG_HOME", ".config")). No trailing '/'.
std::string xdgBaseDir(const char* variable, std::string_view fallback);

// Creates every missing folder of dir with mode. True when dir exists as a folder afterwards.
bool createFolders(const std::string& dir, mode_t mode = 0700, std::string* error = nullptr);

}  // namespace murex
