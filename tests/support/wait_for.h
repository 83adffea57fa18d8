// Runs the event loop until a condition holds or the time is up. Unlike QTest::qWaitFor it never
// sleeps between turns, so sockets are served as fast as the program itself would serve them.
#pragma once

#include <QEventLoop>
#include <QTimer>

namespace murex::test {

template <typename Pred> bool waitFor(Pred pred, int ms)
{
    if (pred()) return true;
    QEventLoop loop;
    QTimer poll, deadline;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pred()) loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(1);
    deadline.setSingleShot(true);
    deadline.start(ms);
    loop.exec();
    return pred();
}

}  // namespace murex::test
