// The semaphore: starting taken and counting up to its maximum, timed waits,
// and Close ending the waits.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/CSemLock.h"

using namespace std::chrono_literals;

TEST(CSemLock, StartsTakenAndCountsUpToItsMaximum)
{
    // TryLock(0) on a count of 0 returns 0 without waiting.
    CSemLock once;  // count 0, maximum 1
    EXPECT_EQ(once.TryLock(0), 0);
    EXPECT_EQ(once.Unlock(), 1);
    // An Unlock at the maximum returns 0 and leaves the count at 1, which the Lock that follows
    // takes.
    EXPECT_EQ(once.Unlock(), 0);  // already at its maximum
    EXPECT_EQ(once.Lock(), 1);
    EXPECT_EQ(once.TryLock(-5), 0);

    // Starts at 2 with a maximum of 3: two takes succeed, the third fails, and then three releases
    // reach the maximum and a fourth is refused.
    CSemLock three(2, 3);
    EXPECT_EQ(three.TryLock(0), 1);
    EXPECT_EQ(three.TryLock(0), 1);
    EXPECT_EQ(three.TryLock(0), 0);
    EXPECT_EQ(three.Unlock(), 1);
    EXPECT_EQ(three.Unlock(), 1);
    EXPECT_EQ(three.Unlock(), 1);
    EXPECT_EQ(three.Unlock(), 0);
}

TEST(CSemLock, TimedWaitEndsAfterItsTimeOrOnRelease)
{
    CSemLock sem;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(sem.TryLock(60), 0);
    // 55 ms instead of 60 allows for clock granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 55ms);

    std::thread releaser([&] {
        std::this_thread::sleep_for(30ms);
        sem.Unlock();
    });
    // The release comes after about 30 ms, long before the 5000 ms limit, so this must return 1.
    EXPECT_EQ(sem.TryLock(5000), 1);
    releaser.join();
}

TEST(CSemLock, CloseEndsWaitsAndRefusesLaterCalls)
{
    CSemLock sem;
    std::thread closer([&] {
        std::this_thread::sleep_for(30ms);
        sem.Close();
    });
    // Close wakes the blocked Lock, which returns 0 without taking anything.
    EXPECT_EQ(sem.Lock(), 0);
    closer.join();
    EXPECT_EQ(sem.Unlock(), 0);
    EXPECT_EQ(sem.TryLock(0), 0);
}
