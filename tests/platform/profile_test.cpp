/*
 * Checks a store of named values in sections, kept in an ini-like file that each successful write
 * updates at once. Tests typically write through one Profile, then read the raw text or open a new
 * Profile on the same path, which shows that the file holds the value and not just memory. A
 * failed write must leave both unchanged. Other tests load damaged and oversized files, let
 * several profiles share a file and let two threads share one profile. Each test starts without
 * the folder, so the first write has to create it.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "unprivileged.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "test_env.h"

using namespace murex;
namespace fs = std::filesystem;

namespace {

class ProfileTest : public testing::Test {
protected:
    // Must equal what Profile::defaultPath() gives under the test home; the first test compares
    // the two.
    std::string path_ = test::testHome() + "/home/.config/quillon/Murex21.ini";

    // The tests share a home when run in one process.
    void SetUp() override { fs::remove_all(fs::path(path_).parent_path()); }

    // Reads with the profile's own size limit, so a file that grew past it fails the test here.
    std::string fileText() const
    {
        std::string text;
        EXPECT_TRUE(readWholeFile(path_, text, Profile::kMaxFileBytes));
        return text;
    }

    // Goes around Profile to plant text that it would not write itself. The folder has to be made
    // first, because SetUp removed it.
    void writeFile(const std::string& text) const
    {
        fs::create_directories(fs::path(path_).parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }

    static mode_t modeOf(const std::string& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
};

TEST_F(ProfileTest, WritesReachAPrivateFileAtTheDefaultPath)
{
    EXPECT_EQ(Profile::defaultPath(), path_);
    Profile profile(Profile::defaultPath());
    // A file that does not exist yet reads as an empty profile, and the caller gets the default.
    EXPECT_FALSE(profile.contains("Settings", "port"));
    EXPECT_EQ(profile.readInt("Settings", "port", 0), 0);
    ASSERT_TRUE(profile.writeInt("Settings", "port", 4100)) << profile.lastError();
    EXPECT_EQ(fileText(), "[Settings]\nport=4100\n");
    EXPECT_EQ(modeOf(path_), 0600u);
    // The write made this folder too, and only the owner may enter it.
    EXPECT_EQ(modeOf(fs::path(path_).parent_path()), 0700u);
    EXPECT_EQ(Profile(path_).readInt("Settings", "port", 0), 4100);
}

TEST_F(ProfileTest, AnyNameAndValueRoundTripWithoutForgingLines)
{
    const std::string taro = "\x91\xBE\x98\x59";  // 太郎 in CP932
    // Names and values hold what the file format itself uses: line breaks, equals signs, brackets,
    // comment marks and outer blanks. NUL and bytes above ASCII are there as well, and "%41%" must
    // come back as these four characters.
    const std::pair<std::string, std::string> cases[] = {
        {taro + "no_accept", "1"},
        {"group", "\x93\xC6\x97\xA7\x8D\x91"},
        {"fontname", "\x82\x6C\x82\x72 \x96\xBE\x92\xA9"},
        {"multi", "line one\r\nline two\n"},
        {"forge", "x\n[Evil]\nport=5"},
        {"a=b", "c=d"},
        {"[x]", ";not a comment"},
        {"#hash", "%41%"},
        {"spaces", "  padded  "},
        {std::string("nul\0name", 8), std::string("\0\x01\xFF", 3)},
        {"empty", ""},
        {"", "empty name"},
    };
    {
        // A scope of its own, so the writer is gone before the reader opens the file.
        Profile writer(path_);
        for (const auto& [name, value] : cases)
            ASSERT_TRUE(writer.writeString("Settings", name, value)) << name;
    }
    Profile reader(path_);
    for (const auto& [name, value] : cases) {
        EXPECT_TRUE(reader.contains("Settings", name)) << name;
        EXPECT_EQ(reader.readString("Settings", name, "missing"), value) << name;
    }
    // Written as it is, the value of "forge" would have started a section Evil with a port in it.
    EXPECT_FALSE(reader.contains("Evil", "port"));
    EXPECT_FALSE(reader.contains("Settings", "port"));
    // One header and one line per value; every byte in the file is printable ASCII.
    const std::string text = fileText();
    // Twelve cases and the header make 13 line ends. The single '[' belongs to the header, so
    // neither the name "[x]" nor the forged section was written raw.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + std::ssize(cases));
    EXPECT_EQ(std::count(text.begin(), text.end(), '['), 1);
    // The range starts after the space, 0x20, so even the blanks of "  padded  " are stored in
    // another form.
    for (const char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x21 && c <= 0x7E)) << int(c);
}

TEST_F(ProfileTest, NamesIgnoreAsciiCaseAndKeepTheFirstSpelling)
{
    Profile profile(path_);
    ASSERT_TRUE(profile.writeInt("Settings", "Port", 4100));
    EXPECT_EQ(profile.readInt("settings", "PORT", 0), 4100);
    ASSERT_TRUE(profile.writeInt("SETTINGS", "port", 4200));
    EXPECT_EQ(fileText(), "[Settings]\nPort=4200\n");

    // The second byte of a double-byte character is no letter: ア (83 41) and ャ (83 61) differ.
    ASSERT_TRUE(profile.writeString("Settings", "\x83\x41", "a"));
    // Folding case byte by byte would turn 83 41 into 83 61, and this write would replace the
    // value above.
    ASSERT_TRUE(profile.writeString("Settings", "\x83\x61", "ya"));
    EXPECT_EQ(Profile(path_).readString("settings", "\x83\x41"), "a");
    EXPECT_EQ(Profile(path_).readString("settings", "\x83\x61"), "ya");
}

TEST_F(ProfileTest, ReadIntTakesOnlyWhole32BitNumbers)
{
    // -1 is the default passed to readInt below, so it marks texts that are stored but not taken
    // as a number. 2147483648 is one more than an int32_t can hold.
    const std::pair<const char*, int32_t> cases[] = {
        {"4100", 4100},
        {"-5", -5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", -1},
        {"-2147483649", -1},
        {"12abc", -1},
        {"", -1},
        {"+7", -1},
        {"0x10", -1},
        {"1.5", -1},
        {"1 2", -1},
        {"99999999999999999999", -1},
    };
    Profile profile(path_);
    for (const auto& [text, expected] : cases) {
        ASSERT_TRUE(profile.writeString("S", "n", text));
        EXPECT_EQ(profile.readInt("S", "n", -1), expected) << '"' << text << '"';
    }
    // The smallest value has no positive counterpart in 32 bits, so code that negates before
    // printing would overflow.
    ASSERT_TRUE(profile.writeInt("S", "n", INT32_MIN));
    EXPECT_EQ(Profile(path_).readInt("S", "n", 0), INT32_MIN);
}

TEST_F(ProfileTest, RemoveTakesTheValueAndAnEmptySectionOut)
{
    Profile profile(path_);
    ASSERT_TRUE(profile.writeInt("Settings", "port", 4100));
    ASSERT_TRUE(profile.writeString("Other", "x", "1"));
    EXPECT_TRUE(profile.remove("other", "X"));
    EXPECT_FALSE(profile.contains("Other", "x"));
    EXPECT_TRUE(profile.remove("Other", "x"));  // already gone
    // The section's header went with its last value.
    EXPECT_EQ(fileText(), "[Settings]\nport=4100\n");
    EXPECT_FALSE(Profile(path_).contains("Other", "x"));
}

TEST_F(ProfileTest, FailedWriteLeavesFileAndValuesAsTheyWere)
{
    Profile profile(path_);
    ASSERT_TRUE(profile.writeString("Settings", "group", "sales"));
    const std::string before = fileText();
    // The value alone fills the limit, so the header and the name push the file over it.
    const std::string huge(Profile::kMaxFileBytes, 'x');
    EXPECT_FALSE(profile.writeString("Settings", "group", huge));
    EXPECT_FALSE(profile.lastError().empty());
    EXPECT_EQ(profile.readString("Settings", "group"), "sales");
    EXPECT_EQ(fileText(), before);

    // A folder in place of the file can be neither read nor replaced.
    Profile blocked(test::testHome() + "/home");
    EXPECT_FALSE(blocked.writeInt("Settings", "port", 1));
    EXPECT_FALSE(blocked.lastError().empty());
    EXPECT_TRUE(fs::is_directory(test::testHome() + "/home"));
}

TEST_F(ProfileTest, UnwritableFolderFailsTheWrite)
{
    Profile profile(path_);
    ASSERT_TRUE(profile.writeInt("Settings", "port", 4100));
    const std::string folder = fs::path(path_).parent_path();
    // True stands for either wrong outcome, a write that went through or a changed value in
    // memory, so the result must be false.
    const auto written = murex::test::runInReadOnlyFolder(folder, [&] {
        // The values in memory stay as they were after the refused write.
        return profile.writeInt("Settings", "port", 1) || profile.readInt("Settings", "port", 0) != 4100;
    });
    ASSERT_TRUE(written.has_value()) << "could not give up root";
    EXPECT_FALSE(*written);
    // The value is checked once more outside the helper, then through a new Profile, which has to
    // take it from the file.
    EXPECT_EQ(profile.readInt("Settings", "port", 0), 4100);
    EXPECT_EQ(Profile(path_).readInt("Settings", "port", 0), 4100);
}

TEST_F(ProfileTest, DamagedFileLoadsWhatCanBeRead)
{
    // The last five bytes are added with an explicit length, because a plain literal would end at
    // the NUL. They belong to the last line, which has no line end and still counts.
    writeFile(std::string("stray=before any section\r\n"
                          "[Settings]\r\n"
                          "port = 4100 \r\n"
                          "no equals sign\n"
                          "; comment=1\n"
                          "bad=%4\n"
                          "bin=\x01\xFF\n"
                          "port=9\n"  // a second spelling: the first one counts
                          "[Broken\n"
                          "lost=1\n"
                          "[Late]\n"
                          "tail=end") +
              std::string("\0junk", 5));
    Profile profile(path_);
    EXPECT_EQ(profile.readInt("Settings", "port", 0), 4100);
    // An incomplete % sequence is kept as it stands.
    EXPECT_EQ(profile.readString("Settings", "bad"), "%4");
    EXPECT_EQ(profile.readString("Settings", "bin"), "\x01\xFF");
    EXPECT_FALSE(profile.contains("Settings", "stray"));
    // After the broken header the lines do not fall back to the section above, so "lost" is not
    // found in Settings.
    EXPECT_FALSE(profile.contains("Settings", "lost"));
    EXPECT_FALSE(profile.contains("Settings", "no equals sign"));
    EXPECT_EQ(profile.readString("Late", "tail"), std::string("end\0junk", 8));
    // Writing back leaves a clean file.
    ASSERT_TRUE(profile.writeInt("Settings", "try", 1));
    EXPECT_EQ(Profile(path_).readInt("Settings", "port", 0), 4100);
}

TEST_F(ProfileTest, OverLargeFileIsReadUpToTheCap)
{
    std::string text = "[Settings]\nport=4100\n";
    // Runs until the text is more than 4096 bytes over the limit, so the line added after the loop
    // lies well past what is read. Numbering the names keeps them distinct.
    for (int i = 0; text.size() <= Profile::kMaxFileBytes + 4096; ++i)
        text += "filler" + std::to_string(i) + "=0123456789012345678901234567890123456789\n";
    text += "beyond=1\n";
    writeFile(text);
    Profile profile(path_);
    EXPECT_EQ(profile.readInt("Settings", "port", 0), 4100);
    EXPECT_TRUE(profile.contains("Settings", "filler1"));
    EXPECT_FALSE(profile.contains("Settings", "beyond"));
    ASSERT_TRUE(profile.writeInt("Settings", "port", 1)) << profile.lastError();
    // The old file was over the limit, so writing back cannot have kept all of it.
    EXPECT_LE(fs::file_size(path_), Profile::kMaxFileBytes);
}

TEST_F(ProfileTest, SeesWhatAnotherProfileWrote)
{
    Profile first(path_);
    // Both are opened before the file exists, so second cannot have picked up the port when it was
    // made and must look at the file again.
    Profile second(path_);
    ASSERT_TRUE(first.writeInt("Settings", "port", 4100));
    EXPECT_EQ(second.readInt("Settings", "port", 0), 4100);
    ASSERT_TRUE(second.writeInt("Settings", "try", 3));
    ASSERT_TRUE(first.writeInt("Settings", "wait", 5));  // keeps the value the other one wrote
    Profile third(path_);
    EXPECT_EQ(third.readInt("Settings", "try", 0), 3);
    EXPECT_EQ(third.readInt("Settings", "wait", 0), 5);
}

TEST_F(ProfileTest, OneProfileServesTwoThreads)
{
    Profile profile(path_);
    constexpr int kPerThread = 40;
    // Each thread has its own prefix, so the names never collide and each value can be read back
    // at once.
    auto worker = [&](const std::string& prefix) {
        for (int i = 0; i < kPerThread; ++i) {
            const std::string name = prefix + std::to_string(i);
            EXPECT_TRUE(profile.writeInt("Settings", name, i));
            EXPECT_EQ(profile.readInt("Settings", name, -1), i);
        }
    };
    std::thread a(worker, "a"), b(worker, "b");
    // Both threads must be done before the reader opens the file, or values could still be on
    // their way.
    a.join();
    b.join();
    Profile reader(path_);
    // A write that saved a stale copy would have dropped some of the other thread's values.
    for (int i = 0; i < kPerThread; ++i) {
        EXPECT_EQ(reader.readInt("settings", "a" + std::to_string(i), -1), i);
        EXPECT_EQ(reader.readInt("settings", "b" + std::to_string(i), -1), i);
    }
}

}  // namespace
