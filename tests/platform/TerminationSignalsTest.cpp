// Termination signals turned into a byte on a pipe; a second one ends the
// process by that signal.
#include <gtest/gtest.h>

#include <csignal>

#include <poll.h>

#include "platform/TerminationSignals.h"

namespace {

bool Readable(int fd, int timeoutMs)
{
    pollfd p = {fd, POLLIN, 0};
    // With a timeout of 0 the fd is checked without waiting. True only when poll reports POLLIN.
    return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

// The handler in place for `signo` now.
void (*Handler(int signo))(int)
{
    struct sigaction now = {};
    // A null new action makes sigaction only read the current one.
    sigaction(signo, nullptr, &now);
    return now.sa_handler;
}

}  // namespace

TEST(TerminationSignals, FirstSignalOnlyWritesToThePipe)
{
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        // A fresh object for each signal, so each case starts with an empty pipe.
        TerminationSignals signals;
        ASSERT_TRUE(signals.IsWatching());
        EXPECT_FALSE(Readable(signals.ReadFd(), 0));
        EXPECT_EQ(signals.TakeSignal(), 0);
        // The process must survive, because the first signal only writes a byte.
        ASSERT_EQ(raise(signo), 0);
        // Still here, and told.
        ASSERT_TRUE(Readable(signals.ReadFd(), 5000));
        EXPECT_EQ(signals.TakeSignal(), signo);
        // TakeSignal drained the pipe, so it is no longer readable.
        EXPECT_FALSE(Readable(signals.ReadFd(), 0));
    }
}

TEST(TerminationSignals, SecondSignalEndsTheProcessByThatSignal)
{
    // The threadsafe style re-runs the test binary for the child instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        int first;
        int second;
    } cases[] = {{SIGTERM, SIGTERM}, {SIGTERM, SIGINT}, {SIGINT, SIGHUP}};
    for (const auto& c : cases) {
        // The child must die by the second signal; std::exit(0) is reached only if it does not.
        EXPECT_EXIT(
            {
                TerminationSignals signals;
                raise(c.first);
                // The first is taken before the second comes, as when the
                // program's loop has begun the close.
                signals.TakeSignal();
                raise(c.second);
                std::exit(0);
            },
            ::testing::KilledBySignal(c.second), "")
            << c.first << " then " << c.second;
    }
}

TEST(TerminationSignals, SignalIgnoredAtTheStartStaysIgnored)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before = {};
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &before), 0);
    {
        TerminationSignals signals;
        EXPECT_EQ(Handler(SIGHUP), SIG_IGN);
        EXPECT_NE(Handler(SIGTERM), SIG_DFL);
        ASSERT_EQ(raise(SIGHUP), 0);
        // 200 ms with no byte shows that the ignored SIGHUP was not caught.
        EXPECT_FALSE(Readable(signals.ReadFd(), 200));
    }
    // Puts back the action that was in place before the test.
    sigaction(SIGHUP, &before, nullptr);
}

TEST(TerminationSignals, EarlierActionsComeBackAndOnlyOneWatches)
{
    void (*const before)(int) = Handler(SIGTERM);
    {
        TerminationSignals first;
        TerminationSignals second;
        EXPECT_TRUE(first.IsWatching());
        EXPECT_FALSE(second.IsWatching());
        // Only the first live object watches; the second gets no pipe (-1).
        EXPECT_EQ(second.ReadFd(), -1);
        EXPECT_NE(Handler(SIGTERM), before);
    }
    // Destroying the objects restores the earlier handler, and a new object can watch again.
    EXPECT_EQ(Handler(SIGTERM), before);
    TerminationSignals again;
    EXPECT_TRUE(again.IsWatching());
}
