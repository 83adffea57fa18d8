/*
 * Works out where the program keeps its data and where it finds its resource files. appDataDir
 * settles on one folder from the environment, the executable's location or the XDG rules, and
 * tries to create it. findResource searches that folder first, then places near the executable,
 * then the built-in share folder. Nothing is cached, so each call reads the environment and the
 * file system again.
 */
#include "platform/app_dir.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef MUREX_SHARE_DIR
#define MUREX_SHARE_DIR "/usr/local/share/murex21"
#endif

namespace murex {
namespace {

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string envValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string homeDir()
{
    // An empty HOME counts as unset. The last resort is "/", so the result is never empty and
    // xdgBaseDir can look at its last character.
    std::string home = envValue("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0]) return pw->pw_dir;
    return "/";
}

// XDG folders must be absolute; a relative value is ignored, as the XDG rules ask.
std::string xdgBaseDir(const char* variable, std::string_view fallback)
{
    std::string dir = envValue(variable);
    if (!dir.empty() && dir.front() == '/') return dir;
    dir = homeDir();
    if (dir.back() != '/') dir += '/';
    return dir.append(fallback);
}

bool createFolders(const std::string& dir, mode_t mode, std::string* error)
{
    if (dir.empty()) {
        if (error) *error = "empty folder path";
        return false;
    }
    // Makes each parent in turn: "/a/b" gives "/a", then "/a/b". Starting at 1 skips the root's
    // own slash.
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        // A part ending in a slash comes from a doubled or trailing one and is already made.
        // EEXIST also covers a plain file, hence the isFolder check at the end.
        if (part.back() == '/' || ::mkdir(part.c_str(), mode) == 0 || errno == EEXIST) continue;
        if (error) *error = "cannot create " + part + ": " + std::strerror(errno);
        return false;
    }
    if (isFolder(dir)) return true;
    if (error) *error = "not a folder: " + dir;
    return false;
}

std::string executableDir()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long path silently, so a completely filled buffer counts as failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

std::string appDataDir()
{
    std::string dir = envValue("MUREX21_HOME");
    if (dir.empty()) {
        const std::string exeDir = executableDir();
        if (!exeDir.empty() && ::access(exeDir.c_str(), W_OK) == 0)
            dir = exeDir;
        else
            dir = xdgBaseDir("XDG_DATA_HOME", ".local/share") + "/murex21";
    }
    dir = withSlash(std::move(dir));
    // A folder that cannot be made shows up as a failure of the first file written in it.
    createFolders(dir);
    return dir;
}

std::string joinPath(std::string_view dir, std::string_view name)
{
    while (!name.empty() && (name.front() == '\\' || name.front() == '/'))
        name.remove_prefix(1);
    if (dir.empty()) return std::string(name);
    const bool rootOnly = dir.find_first_not_of('/') == std::string_view::npos;
    while (!dir.empty() && dir.back() == '/')
        dir.remove_suffix(1);
    std::string path = rootOnly ? std::string() : std::string(dir);
    path += '/';
    path += name;
    return path;
}

std::string findResource(std::string_view fileName)
{
    // Accepts bare file names only; even "a..b" is refused. The explicit length 3 keeps the NUL in
    // the searched set.
    if (fileName.empty() || fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        fileName.find("..") != std::string_view::npos)
        return {};
    // The installed share folder is also found relative to the program, so an installation moved
    // elsewhere (or made with another prefix) still finds its pictures.
    const std::string exeDir = executableDir();
    const std::string besideShare = exeDir.empty() ? std::string() : exeDir + "../share/murex21/";
    // The first regular file wins, so a copy in the data folder hides the installed one. Building
    // this list calls appDataDir, so even a lookup may create that folder.
    for (const std::string& dir : {appDataDir(), exeDir, besideShare, withSlash(MUREX_SHARE_DIR)}) {
        if (dir.empty()) continue;
        std::string path = joinPath(dir, fileName);
        if (isRegularFile(path)) return path;
    }
    return {};
}

}  // namespace murex
