/*
 * Makes one temporary root, keeps its path in a string the functions share and points the
 * environment at folders below it, so preparation has to run before anything reads those
 * variables.
 */
#include "test_env.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace murex::test {
namespace {
std::string g_home;
}

std::string prepareTestHome()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/murex-test-XXXXXX";
    // mkdtemp writes the real name over the six X characters in place, so pattern is the finished
    // path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    g_home = pattern;
    namespace fs = std::filesystem;
    const std::pair<const char*, const char*> dirs[] = {
        {"HOME", "/home"},
        {"XDG_CONFIG_HOME", "/home/.config"},
        {"XDG_DATA_HOME", "/home/.local/share"},
        {"XDG_RUNTIME_DIR", "/run"},
        {"MUREX21_HOME", "/app"},
    };
    for (const auto& [name, sub] : dirs) {
        const std::string path = g_home + sub;
        fs::create_directories(path);
        fs::permissions(path, fs::perms::owner_all);
        setenv(name, path.c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return g_home;
}

const std::string& testHome()
{
    return g_home;
}

void removeTestHome()
{
    if (g_home.empty()) return;
    // With an error code given, a file that cannot be deleted does not throw here.
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
    g_home.clear();
}

}  // namespace murex::test
