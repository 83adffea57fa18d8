#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QLocalSocket>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_env.h"
#include "wait_for.h"

using murex::SingleInstance;
using murex::test::waitFor;

namespace {

// flock belongs to the open file, so two guards in one process see each other as two instances.
TEST(SingleInstance, SecondStartReachesTheFirstOnlyOnceItsWindowListens)
{
    SingleInstance first("murextest");
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    int raised = 0, shown = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++raised; });
    QObject::connect(&first, &SingleInstance::showIfHiddenRequested, [&] { ++shown; });

    // No window yet (wizard or login): the second start ends without a word.
    {
        SingleInstance second("murextest");
        EXPECT_EQ(second.start(200), SingleInstance::Start::Starting);
        EXPECT_FALSE(second.askRaise());
    }

    ASSERT_TRUE(first.listen());
    SingleInstance second("murextest");
    ASSERT_EQ(second.start(), SingleInstance::Start::Running);
    EXPECT_TRUE(second.askRaise());
    ASSERT_TRUE(waitFor([&] { return raised == 1; }, 3000));
    EXPECT_TRUE(second.askShowIfHidden());
    ASSERT_TRUE(waitFor([&] { return shown == 1; }, 3000));
    EXPECT_EQ(raised, 1);

    // Another program name is another instance.
    SingleInstance other("murextest2");
    EXPECT_EQ(other.start(), SingleInstance::Start::First);
}

TEST(SingleInstance, LivesInThePrivateRuntimeFolderAndIgnoresStrangeRequests)
{
    const auto paths = murex::instancePaths("murex21");
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(paths.lockFile, runtime + "/murex21.lock");
    EXPECT_EQ(paths.socket, runtime + "/murex21.socket");

    // A runtime folder others can enter is not used: the fallback is private, under the data folder.
    ::chmod(runtime.c_str(), 0755);
    const auto fallback = murex::instancePaths("murex21");
    ::chmod(runtime.c_str(), 0700);
    EXPECT_EQ(fallback.lockFile.rfind(std::string(std::getenv("MUREX21_HOME")), 0), 0u) << fallback.lockFile;
    struct stat st {};
    ASSERT_EQ(::stat(fallback.lockFile.substr(0, fallback.lockFile.rfind('/')).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    SingleInstance first("murextest");
    ASSERT_EQ(first.start(), SingleInstance::Start::First);
    ASSERT_TRUE(first.listen());
    int requests = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&] { ++requests; });
    QObject::connect(&first, &SingleInstance::showIfHiddenRequested, [&] { ++requests; });
    QLocalSocket stranger;
    stranger.connectToServer(QString::fromStdString(first.paths().socket));
    ASSERT_TRUE(stranger.waitForConnected(2000));
    stranger.write("quit\nraisex\n" + QByteArray(100, 'r'));
    stranger.waitForBytesWritten(2000);
    EXPECT_TRUE(waitFor([&] { return stranger.state() == QLocalSocket::UnconnectedState; }, 3000));
    EXPECT_EQ(requests, 0);
}

// The lock dies with a killed holder, and the socket file it left behind is replaced.
TEST(SingleInstance, KilledHolderNeverBlocksTheNextStart)
{
    const auto paths = murex::instancePaths("murextest");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        murex::InstanceLock lock(paths.lockFile);
        const char ok = lock.tryAcquire() == murex::InstanceLock::Result::Acquired ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        while (true)
            ::pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    std::ofstream(paths.socket) << "left over";
    {
        SingleInstance blocked("murextest");
        EXPECT_EQ(blocked.start(200), SingleInstance::Start::Starting);
        EXPECT_FALSE(blocked.listen());  // without the lock the socket file is not touched
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    SingleInstance next("murextest");
    ASSERT_EQ(next.start(), SingleInstance::Start::First);
    EXPECT_TRUE(next.listen());
    SingleInstance second("murextest");
    EXPECT_EQ(second.start(), SingleInstance::Start::Running);
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
