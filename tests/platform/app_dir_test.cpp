/*
 * Checks how folder paths are joined, which folder the program keeps its data in and where it
 * finds resource files. The tests work on the real file system and steer the lookup through
 * environment variables, with the test home as the base for expected paths. Where the outcome
 * depends on whether the executable's folder is writable, the test asks the system first and
 * expects accordingly.
 */
#include "platform/app_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "test_env.h"

using namespace murex;
namespace fs = std::filesystem;

namespace {

void makeFile(const std::string& path)
{
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path) << "x";
}

// Removes a file at the end of a test even when the test fails.
struct FileGuard {
    std::string path;
    // Removing a file that was not created merely fails, so a guard may be set up before its file
    // exists.
    ~FileGuard() { std::remove(path.c_str()); }
};

TEST(AppDir, JoinsWithExactlyOneSlash)
{
    // Slashes and backslashes at the start of the name are dropped, and several slashes at the end
    // of the folder become one. An empty folder gives the bare name, not a path from the root, and
    // an empty name leaves the folder as it is.
    const struct {
        const char* dir;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/home/app/", "\\mrx_send.pdt", "/home/app/mrx_send.pdt"},
        {"/home/app", "\\mrx_send.pdt", "/home/app/mrx_send.pdt"},
        {"/home/app/", "/taro", "/home/app/taro"},
        {"/home/app//", "taro", "/home/app/taro"},
        {"/home/app/taro", "\\\\x", "/home/app/taro/x"},
        {"/", "\\etc", "/etc"},
        {"", "\\name", "name"},
        {"/home/app/", "", "/home/app/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinPath(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
}

TEST(AppDir, DataFolderComesFromTheEnvironmentAndIsCreated)
{
    // Nothing is set before this check, so it relies on the environment already naming the app
    // folder under the test home.
    const std::string home = test::testHome() + "/app";
    EXPECT_EQ(appDataDir(), home + "/");

    const std::string nested = test::testHome() + "/new/data";
    setenv("MUREX21_HOME", nested.c_str(), 1);
    EXPECT_EQ(appDataDir(), nested + "/");
    EXPECT_TRUE(fs::is_directory(nested));

    // Without it: the executable's folder when writable, else the XDG data folder.
    setenv("MUREX21_HOME", "", 1);
    const std::string exeDir = executableDir();
    // XDG_DATA_HOME must be set at this point, because a std::string cannot be built from a null
    // pointer.
    const std::string xdg = std::string(std::getenv("XDG_DATA_HOME")) + "/murex21/";
    // Whether the build folder is writable depends on the machine and user, so either result can
    // be right.
    if (::access(exeDir.c_str(), W_OK) == 0) {
        EXPECT_EQ(appDataDir(), exeDir);
    } else {
        EXPECT_EQ(appDataDir(), xdg);
        EXPECT_TRUE(fs::is_directory(xdg));
    }
}

TEST(AppDir, XdgFoldersAreUsedOnlyWhenAbsolute)
{
    const std::string home = test::testHome() + "/home";
    // A relative value counts as if the variable were unset, so the fallback under the home folder
    // is expected, the same as after unsetenv below.
    setenv("XDG_CONFIG_HOME", "relative/conf", 1);
    EXPECT_EQ(xdgBaseDir("XDG_CONFIG_HOME", ".config"), home + "/.config");
    setenv("XDG_CONFIG_HOME", "/etc/conf", 1);
    EXPECT_EQ(xdgBaseDir("XDG_CONFIG_HOME", ".config"), "/etc/conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(xdgBaseDir("XDG_CONFIG_HOME", ".config"), home + "/.config");
}

TEST(AppDir, ExecutableFolderHoldsTheRunningProgram)
{
    const std::string dir = executableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // parent_path drops the final slash, while executableDir keeps it, so it is added before
    // comparing.
    EXPECT_EQ(fs::canonical("/proc/self/exe").parent_path().string() + "/", dir);
}

TEST(AppDir, FindsResourcesInOrderAndRefusesPaths)
{
    const std::string data = appDataDir();
    const std::string exeDir = executableDir();
    // The process id keeps test runs side by side from meeting each other's file in the shared
    // executable folder.
    const std::string name = "murex-resource-" + std::to_string(::getpid()) + ".wav";
    EXPECT_EQ(findResource(name), "");

    // Declared ahead of the file, so that the file beside the program goes away however the test
    // ends.
    FileGuard besideProgram{exeDir + name};
    if (::access(exeDir.c_str(), W_OK) == 0) {
        makeFile(besideProgram.path);
        EXPECT_EQ(findResource(name), besideProgram.path);
    }
    // When the file beside the program exists too, both folders now hold the name and the result
    // shows which is searched first.
    makeFile(data + name);
    EXPECT_EQ(findResource(name), data + name);  // the data folder comes first

    // A name that leads out of the folders is refused even when the file it names exists.
    fs::create_directory(data + "sub");
    makeFile(data + "sub/inner.wav");
    // The explicit length keeps the zero byte inside the third-last kind of name; a plain literal
    // would end at "a". The last entry is the full path of a file that does exist.
    const std::string refused[] = {"",   "sub/inner.wav",        "\\" + name, "../app/" + name,
                                   "..", std::string("a\0b", 3), data + name};
    for (const std::string& bad : refused)
        EXPECT_EQ(findResource(bad), "") << bad;
    fs::create_directory(data + "folder.wav");
    EXPECT_EQ(findResource("folder.wav"), "");  // only files count
}

}  // namespace
