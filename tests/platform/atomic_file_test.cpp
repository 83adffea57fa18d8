/*
 * Checks replacing, streaming, reading, comparing and cleaning up of files in a real folder. The
 * fixture empties that folder before each test, so a listing of it shows what a call left behind,
 * temporaries included. Tests usually write through replaceFileAtomically, then look at the
 * content, the mode bits and the names. The harder cases use a child process that ends in the
 * middle of a save, and a folder that cannot be written to.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include "unprivileged.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_env.h"

using namespace murex;
namespace fs = std::filesystem;

namespace {

class AtomicFile : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = murex::test::testHome() + "/files";
        fs::remove_all(dir_);  // the tests share a home when run in one process
        fs::create_directories(dir_);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // The limit of 1 MiB is far above what the callers store. A failed read marks the test as
    // failed but still returns, so the caller's comparison runs too.
    std::string contentOf(const std::string& file) const
    {
        std::string out;
        EXPECT_TRUE(readWholeFile(file, out, 1 << 20));
        return out;
    }

    // A directory iterator gives no fixed order, so the names are sorted to compare equal to a
    // literal list. Names with a leading dot are listed too, which is how temporaries show up.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(dir_))
            result.push_back(entry.path().filename());
        std::sort(result.begin(), result.end());
        return result;
    }

    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits,
    // so the result compares directly with a value such as 0600.
    static mode_t modeOf(const std::string& file)
    {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    std::string dir_;
};

TEST_F(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary)
{
    const std::string target = path("box.pdt");
    std::string error;
    ASSERT_TRUE(replaceFileAtomically(target, "a longer first content", &error)) << error;
    // The length is given because a plain literal would end at the NUL: 3 + 1 + 5 = 9 bytes. The
    // content is shorter than the first one, so a leftover tail would show.
    ASSERT_TRUE(replaceFileAtomically(target, std::string("two\0bytes", 9), &error)) << error;
    EXPECT_EQ(contentOf(target), std::string("two\0bytes", 9));
    ASSERT_TRUE(replaceFileAtomically(target, ""));
    EXPECT_EQ(contentOf(target), "");
    EXPECT_EQ(names(), std::vector<std::string>{"box.pdt"});
}

TEST_F(AtomicFile, NewFileTakesTheGivenModeAndAReplacedOneKeepsItsMode)
{
    const std::string fresh = path("fresh");
    // With a umask of 077, a plain open asking for 0640 would give 0600.
    ASSERT_TRUE(replaceFileAtomically(fresh, "x", nullptr, 0640));
    EXPECT_EQ(modeOf(fresh), 0640u);  // not narrowed by the umask

    const std::string old = path("old");
    ASSERT_TRUE(replaceFileAtomically(old, "x"));
    EXPECT_EQ(modeOf(old), 0600u);
    // 0604 differs from the 0600 passed next, so the last check shows that the existing file's
    // mode wins over the argument.
    ASSERT_EQ(::chmod(old.c_str(), 0604), 0);
    ASSERT_TRUE(replaceFileAtomically(old, "y", nullptr, 0600));
    EXPECT_EQ(modeOf(old), 0604u);
}

TEST_F(AtomicFile, FailureReportsAndLeavesWhatWasThere)
{
    const std::string missingFolder = path("no/such/file");
    const std::string folderTarget = path("sub");
    fs::create_directory(folderTarget);
    // A missing parent folder, a target that is itself a folder, and an empty path.
    for (const std::string& target : {missingFolder, folderTarget, std::string()}) {
        std::string error;
        EXPECT_FALSE(replaceFileAtomically(target, "data", &error)) << target;
        EXPECT_FALSE(error.empty()) << target;
    }
    EXPECT_TRUE(fs::is_directory(folderTarget));
    // A temporary left inside the folder would show here, one left beside it in the listing below.
    EXPECT_TRUE(fs::is_empty(folderTarget));
    EXPECT_EQ(names(), std::vector<std::string>{"sub"});
}

TEST_F(AtomicFile, ReadOnlyFolderKeepsTheOldFile)
{
    const std::string target = path("kept");
    ASSERT_TRUE(replaceFileAtomically(target, "old"));
    // Only one bool comes back, so it is true for either wrong outcome: the write succeeded, or it
    // failed without a message. An empty optional means the check never ran, so that is tested
    // first.
    const auto replaced = murex::test::runInReadOnlyFolder(dir_, [&] {
        std::string error;
        return replaceFileAtomically(target, "new", &error) || error.empty();
    });
    ASSERT_TRUE(replaced.has_value()) << "could not give up root";
    EXPECT_FALSE(*replaced);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

TEST_F(AtomicFile, WriterCommitsStreamedPartsOrDiscardsThem)
{
    const std::string target = path("stream");
    ASSERT_TRUE(replaceFileAtomically(target, "old"));
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        EXPECT_TRUE(writer.write("half"));
        EXPECT_EQ(names().size(), 2u);  // the temporary sits beside the target
    }                                   // destroyed without commit
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"stream"});

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    EXPECT_TRUE(writer.write("one,"));
    EXPECT_TRUE(writer.write("two"));
    std::string error;
    EXPECT_TRUE(writer.commit(&error)) << error;
    EXPECT_EQ(contentOf(target), "one,two");
    EXPECT_FALSE(writer.write("more"));  // committed: closed
    EXPECT_FALSE(writer.commit(&error));
    EXPECT_EQ(names(), std::vector<std::string>{"stream"});
}

TEST_F(AtomicFile, TemporariesOfAKilledSaveAreRemovedLater)
{
    const std::string target = path("box");
    ASSERT_TRUE(replaceFileAtomically(target, "kept"));
    // A save that dies between its write and its rename.
    const pid_t child = ::fork();
    // _exit runs no destructors, so the writer cannot discard its temporary. The exit code tells
    // the parent whether open and write worked.
    if (child == 0) {
        AtomicFileWriter writer;
        ::_exit(writer.open(target) && writer.write("half") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The target and the child's temporary.
    ASSERT_EQ(names().size(), 2u);
    // Names that only look alike stay.
    const std::vector<std::string> others = {".box.tmp-abc", ".boxes.tmp-abcdef", "box.tmp-abcdef"};
    // Each name differs in one place: a shorter suffix, another target's name, no leading dot.
    for (const std::string& name : others)
        ASSERT_TRUE(replaceFileAtomically(path(name), "x"));
    // Its suffix is six letters long like "abcdef", so what keeps it is being a folder.
    fs::create_directory(path(".box.tmp-folder"));

    // The one removed is the child's temporary.
    EXPECT_EQ(removeLeftoverTemporaries(target), 1);
    std::vector<std::string> left = others;
    left.push_back(".box.tmp-folder");
    left.push_back("box");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(names(), left);
    EXPECT_EQ(contentOf(target), "kept");
    EXPECT_EQ(removeLeftoverTemporaries(path("missing/box")), 0);
}

TEST_F(AtomicFile, ReadingIsBounded)
{
    const std::string file = path("input");
    ASSERT_TRUE(replaceFileAtomically(file, "12345"));
    std::string out = "unchanged";
    std::string error;
    // The file has five bytes: a limit of 4 refuses it and leaves out alone, while a limit of 5
    // still takes it.
    EXPECT_FALSE(readWholeFile(file, out, 4, &error));
    EXPECT_EQ(out, "unchanged");
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(readWholeFile(file, out, 5));
    EXPECT_EQ(out, "12345");

    bool truncated = false;
    EXPECT_TRUE(readFileHead(file, out, 3, &truncated));
    EXPECT_EQ(out, "123");
    EXPECT_TRUE(truncated);
    // A limit equal to the size cuts nothing. The flag is still true from the call before, so the
    // function must also write false.
    EXPECT_TRUE(readFileHead(file, out, 5, &truncated));
    EXPECT_FALSE(truncated);

    // Neither a missing file, a folder nor a FIFO (which would block a plain open) is read.
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& bad : {path("missing"), dir_, fifo}) {
        error.clear();
        EXPECT_FALSE(readWholeFile(bad, out, 100, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(AtomicFile, FileHoldsComparesEveryByte)
{
    std::string big;
    // Without i / 300 the bytes would repeat every 256, and a piece compared at the wrong offset
    // could still match.
    for (int i = 0; i < 200000; ++i)  // several of the pieces it reads
        big += static_cast<char>(i * 13 + i / 300);
    const std::string file = path("held");
    ASSERT_TRUE(replaceFileAtomically(file, big));
    std::string lateChange = big;
    // Flips one bit near the end, so the length stays the same and an early stop would miss it.
    lateChange[190001] ^= 1;
    const struct {
        const char* name;
        std::string bytes;
        bool held;
    } cases[] = {
        {"the same bytes", big, true},
        {"one byte changed past the first piece", lateChange, false},
        {"one byte shorter", big.substr(0, big.size() - 1), false},
        {"one byte longer", big + "x", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileHolds(file, c.bytes), c.held) << c.name;

    ASSERT_TRUE(replaceFileAtomically(file, ""));
    EXPECT_TRUE(fileHolds(file, ""));
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Compared with no bytes at all, so that "cannot be read" is not mistaken for "is empty".
    for (const std::string& bad : {path("missing"), dir_, fifo})
        EXPECT_FALSE(fileHolds(bad, "")) << bad;
}

}  // namespace
