// The start-at-login entry: an XDG autostart desktop entry whose Exec line starts the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace murex {

// $XDG_CONFIG_HOME/autostart/murex21.desktop (~/.config when the variable is unset or relative).
std::string autostartEntryPath();

// The path of the running executable; empty when it cannot be read.
std::string runningProgram();

// The Exec value that starts program with no arguments: the path quoted and escaped as desktop
// entries require. nullopt when the path cannot be written there (empty, relative, not UTF-8, or
// holding control characters).
std::optional<std::string> execValueFor(std::string_view program);
// The program (first argument) of an Exec value; nullopt when the value is malformed.
std::optional<std::string> programOfExecValue(std::string_view exec);

// Replaces the entry at path with one that starts program. The folder is created when missing.
bool writeAutostartEntry(const std::string& path, std::string_view program, std::string* error = nullptr);
// The program the entry at path starts; nullopt when there is no such entry, it is hidden or it
// cannot be read.
std::optional<std::string> readAutostartProgram(const std::string& path);
// True when the entry at path starts program (compared after resolving links).
bool autostartEntryPresent(const std::string& path, const std::string& program);

}  // namespace murex
