// Runs a check in a folder that refuses writing. Permission bits do not stop root, so as root the
// check runs in a child process that has given up its privileges; its answer comes back as the exit
// code. The folder is writable again afterwards.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "test_env.h"

namespace murex::test {

// fn's answer, or nullopt when the privileges could not be given up.
inline std::optional<bool> runInReadOnlyFolder(const std::string& folder, const std::function<bool()>& fn)
{
    namespace fs = std::filesystem;
    // An unprivileged child must be able to reach the folder and read what lies in it.
    for (fs::path p = folder; p.has_parent_path() && p != p.root_path(); p = p.parent_path())
        if (p.string().rfind(testHome(), 0) == 0) ::chmod(p.c_str(), 0755);
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) ::chmod(entry.path().c_str(), 0644);
    ::chmod(folder.c_str(), 0555);

    std::optional<bool> answer;
    if (::geteuid() != 0) {
        answer = fn();
    } else {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            ::_exit(fn() ? 1 : 0);
        }
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) != 3)
            answer = WEXITSTATUS(status) == 1;
    }
    ::chmod(folder.c_str(), 0700);
    return answer;
}

}  // namespace murex::test
