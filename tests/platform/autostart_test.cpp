/*
 * Checks how a program path becomes the Exec value of a desktop entry and how it is read back. A
 * table runs both directions against each other, and further values cover forms that other writers
 * may use. The last test reads whole entry files, where a hidden entry or one without a usable
 * Exec line gives no program.
 */
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_env.h"

namespace fs = std::filesystem;

TEST(Autostart, ExecQuotingRoundTrips)
{
    // Two layers of escaping apply: the quoted argument puts a backslash before a special
    // character, then the string value doubles each backslash. So a quote gets two backslashes in
    // front, and one backslash becomes four.
    const struct {
        const char* program;
        const char* exec;
    } table[] = {
        {"/usr/bin/murex21", R"("/usr/bin/murex21")"},
        {"/home/taro/my apps/murex21", R"("/home/taro/my apps/murex21")"},
        {"/a\"b/$HOME/`x`/c", R"("/a\\"b/\\$HOME/\\`x\\`/c")"},
        {"/back\\slash", R"("/back\\\\slash")"},
        {"/100%/m", R"("/100%%/m")"},
        {"/\xE6\x97\xA5\xE6\x9C\xAC/m", "\"/\xE6\x97\xA5\xE6\x9C\xAC/m\""},
    };
    for (const auto& [program, exec] : table) {
        const auto value = murex::execValueFor(program);
        ASSERT_TRUE(value) << program;
        EXPECT_EQ(*value, exec);
        EXPECT_EQ(murex::programOfExecValue(*value), program) << *value;
    }
    for (const char* refused : {"", "relative/murex21", "/line\nbreak", "/tab\there", "/bad\xFF"})
        EXPECT_FALSE(murex::execValueFor(refused)) << refused;

    EXPECT_EQ(murex::programOfExecValue("/usr/bin/murex21 --tray %U"), "/usr/bin/murex21");
    EXPECT_EQ(murex::programOfExecValue(R"("/a b/m" -x)"), "/a b/m");
    EXPECT_EQ(murex::programOfExecValue(R"("/a\sb" x)"), "/a b");
    EXPECT_EQ(murex::programOfExecValue(R"(/a\sb)"),
              "/a");  // an escaped blank still ends an unquoted argument
    EXPECT_FALSE(murex::programOfExecValue(R"("/unterminated)"));
    // The outer layer turns the two backslashes into one, and the \q that remains is no valid
    // escape.
    EXPECT_FALSE(murex::programOfExecValue(R"("/bad\\q")"));
    EXPECT_FALSE(murex::programOfExecValue(""));
}

TEST(Autostart, EntriesWrittenByOthers)
{
    const std::string folder = murex::test::testHome() + "/auto";
    fs::create_directories(folder);
    const std::string entry = folder + "/murex21.desktop";
    // The stream is a temporary, closed at the end of the statement, so the text is on file before
    // the next read.
    const auto write = [&](const std::string& text) { std::ofstream(entry, std::ios::binary) << text; };

    write("# comment\n[Desktop Entry]\nName=x\nExec = /usr/bin/murex21 --flag\n");
    EXPECT_EQ(murex::readAutostartProgram(entry), "/usr/bin/murex21");
    write("[Desktop Entry]\nExec=/usr/bin/murex21\nHidden=true\n");
    EXPECT_FALSE(murex::readAutostartProgram(entry));  // switched off by the desktop
    write("[Other]\nExec=/usr/bin/murex21\n[Desktop Entry]\nName=x\n");
    EXPECT_FALSE(murex::readAutostartProgram(entry));
    write(std::string(100 * 1024, '#'));
    EXPECT_FALSE(murex::readAutostartProgram(entry));
}
