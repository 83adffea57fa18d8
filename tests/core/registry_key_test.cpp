/*
 * Checks CRegistryKey over the two places Create can open here: a section of a murex::Profile and
 * the kRunKey autostart location. The profile tests write through the key and read back through
 * the Profile object, so both views of one store are compared. The run-key tests look at the file
 * system instead, where a value set under kRunKey appears as a desktop entry below
 * XDG_CONFIG_HOME. Names and paths are fixed, so the tests need a home without leftovers from an
 * earlier run.
 */
#include "core/registry_key.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/autostart.h"
#include "platform/profile.h"
#include "read_file.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

using murex::test::readFile;

std::string profilePath()
{
    return murex::test::testHome() + "/profile.ini";
}

}  // namespace

TEST(RegistryKey, ProfileValues)
{
    murex::Profile profile(profilePath());
    CRegistryKey key;
    ASSERT_EQ(key.Create(profile, "Settings"), RegStatus::Ok);
    EXPECT_EQ(key.SubKey(), "Settings");
    EXPECT_EQ(key.SetValue("user", "taro"), RegStatus::Ok);
    // Section and value name differ in case from those written, so this holds only if the lookup
    // ignores case.
    EXPECT_EQ(profile.readString("settings", "USER"), "taro");

    std::string text = "unchanged";
    EXPECT_EQ(key.QueryValue("missing", text), RegStatus::NotFound);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(key.QueryValue("user", text), RegStatus::Ok);
    EXPECT_EQ(text, "taro");

    // 199 bytes and the NUL fill the buffer; one more does not fit.
    EXPECT_EQ(key.SetValue("long", std::string(199, 'x')), RegStatus::Ok);
    EXPECT_EQ(key.QueryValue("long", text), RegStatus::Ok);
    EXPECT_EQ(text.size(), 199u);
    EXPECT_EQ(key.SetValue("long", std::string(200, 'y')), RegStatus::Ok);
    EXPECT_EQ(key.QueryValue("long", text), RegStatus::MoreData);
    // The x's come from the previous query. The stored value is now 200 y's, so MoreData leaves
    // the output as it was and delivers no shortened copy.
    EXPECT_EQ(text, std::string(199, 'x'));

    EXPECT_EQ(key.DeleteValue("user"), RegStatus::Ok);
    EXPECT_EQ(key.DeleteValue("user"), RegStatus::NotFound);
    EXPECT_FALSE(profile.contains("Settings", "user"));
}

TEST(RegistryKey, ClosedKeysAndReopening)
{
    murex::Profile profile(profilePath());
    CRegistryKey key;
    key.Close();  // on a fresh object
    std::string text;
    EXPECT_EQ(key.SetValue("a", "b"), RegStatus::InvalidHandle);
    EXPECT_EQ(key.QueryValue("a", text), RegStatus::InvalidHandle);
    EXPECT_EQ(key.DeleteValue("a"), RegStatus::InvalidHandle);

    ASSERT_EQ(key.Create(profile, "First"), RegStatus::Ok);
    ASSERT_EQ(key.SetValue("a", "1"), RegStatus::Ok);
    // Creating again closes the first key: what follows goes to the second one only.
    ASSERT_EQ(key.Create(profile, "Second"), RegStatus::Ok);
    EXPECT_EQ(key.SubKey(), "Second");
    EXPECT_EQ(key.QueryValue("a", text), RegStatus::NotFound);
    ASSERT_EQ(key.SetValue("a", "2"), RegStatus::Ok);
    // Had the second Create kept the first section open, this would read "2".
    EXPECT_EQ(profile.readString("First", "a"), "1");

    EXPECT_EQ(key.Create(profile, ""), RegStatus::BadName);
    // "Second" was open until now, so a Create that fails also closes the key held before.
    EXPECT_FALSE(key.IsOpen());
    key.Close();
    key.Close();

    // An existing key keeps its values.
    CRegistryKey again;
    ASSERT_EQ(again.Create(profile, "second"), RegStatus::Ok);
    EXPECT_EQ(again.QueryValue("A", text), RegStatus::Ok);
    EXPECT_EQ(text, "2");
}

TEST(RegistryKey, RunKeyWritesAQuotedDesktopEntry)
{
    // A std::string cannot be built from a null pointer, so the environment must define
    // XDG_CONFIG_HOME.
    const std::string entry = std::string(std::getenv("XDG_CONFIG_HOME")) + "/autostart/murex21.desktop";
    EXPECT_EQ(murex::autostartEntryPath(), entry);

    CRegistryKey key;
    ASSERT_EQ(key.Create(kRunKey, "run"), RegStatus::Ok);
    std::string text = "unchanged";
    EXPECT_EQ(key.QueryValue(kRunValueName, text), RegStatus::NotFound);
    EXPECT_EQ(text, "unchanged");

    ASSERT_EQ(key.SetValue(kRunValueName, "/opt/murex/murex21"), RegStatus::Ok);
    EXPECT_EQ(readFile(entry),
              "[Desktop Entry]\nType=Application\nName=Murex21\nExec=\"/opt/murex/murex21\"\n"
              "Terminal=false\n");
    // The quotes exist only in the Exec line; a query strips them again.
    EXPECT_EQ(key.QueryValue("MUREX21", text), RegStatus::Ok);
    EXPECT_EQ(text, "/opt/murex/murex21");
    EXPECT_TRUE(murex::autostartEntryPresent(entry, "/opt/murex/murex21"));
    // Presence means that the entry starts this very program, not just that the file exists.
    EXPECT_FALSE(murex::autostartEntryPresent(entry, "/opt/other/murex21"));

    EXPECT_EQ(key.SetValue("other", "/opt/murex/murex21"), RegStatus::BadName);
    EXPECT_EQ(key.DeleteValue(kRunValueName), RegStatus::Ok);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(key.DeleteValue(kRunValueName), RegStatus::NotFound);
    EXPECT_FALSE(murex::autostartEntryPresent(entry, "/opt/murex/murex21"));
}

TEST(RegistryKey, RunKeyThatCannotBeCreated)
{
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    // A plain file in the folder's place makes creating the folder fail. The temporary stream
    // closes at the end of the statement.
    std::ofstream(config + "/autostart") << "not a folder";
    {
        CRegistryKey key;
        EXPECT_EQ(key.Create(kRunKey, "run"), RegStatus::Failed);
        EXPECT_FALSE(key.IsOpen());
        EXPECT_EQ(key.SetValue(kRunValueName, "/usr/bin/murex21"), RegStatus::InvalidHandle);
    }
    EXPECT_FALSE(murex::writeAutostartEntry(config + "/autostart/murex21.desktop", "/usr/bin/murex21"));
}
