// The thread library: held starts, suspend and end at safe points, ends of
// waiting threads and of threads ending each other, exceptions, owned
// arguments, priorities, the message rendezvous, and shutting down.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>

#include "common/CSemLock.h"
#include "common/ThreadLib.h"

namespace {

using namespace std::chrono_literals;

// Polls a condition for a few seconds.
template <typename Pred>
bool Eventually(Pred pred, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return pred();
}

class ThreadLibTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ThreadLibInit(), 0u); }
};

// A thread that counts while it passes its safe points; it records whether
// it went on counting after its end had been requested.
struct Counter {
    std::atomic<int> count{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> quit{false};  // for a thread the library no longer knows
    static unsigned Run(void* arg)
    {
        auto* self = static_cast<Counter*>(arg);
        while (ThreadSafePoint() && !self->quit) {
            ++self->count;
            std::this_thread::sleep_for(1ms);
        }
        self->finished = true;
        return 0;
    }
};

// A thread that waits for a signal; records what the wait gave.
struct Waiter {
    CSemLock go;
    std::atomic<int> ran{0};
    std::atomic<int> lockResult{-1};
    std::atomic<bool> workedAfter{false};
    static unsigned Run(void* arg)
    {
        auto* self = static_cast<Waiter*>(arg);
        self->ran = 1;
        self->lockResult = self->go.Lock();
        if (!ThreadSafePoint())
            return 0;
        self->workedAfter = true;
        return 7;
    }
};

TEST(ThreadBucket, FollowsTheTableFormula)
{
    struct Case {
        uint32_t id;
        uint32_t bucket;
    };
    const Case cases[] = {
        {0, 0},      {1, 0},      {7, 0},          {8, 1642},           {16, 1431},
        {1000, 600}, {12345, 81}, {4194303, 1516}, {0x80000000u, 1740}, {0xFFFFFFFFu, 1692},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThreadBucket(c.id), c.bucket) << "id " << c.id;
    // Only the id's low three bits are dropped.
    for (uint32_t base : {8u, 4000u, 123456u})
        for (uint32_t low = 1; low < 8; ++low)
            EXPECT_EQ(ThreadBucket(base + low), ThreadBucket(base));
}

TEST_F(ThreadLibTest, CreatedThreadRunsOnlyOnceStarted)
{
    Waiter w;
    const int before = ThreadCount();
    const uint32_t id = ThreadCreate(&Waiter::Run, &w);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ThreadExists(id), 1);
    EXPECT_EQ(ThreadCount(), before + 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(w.ran.load(), 0);

    EXPECT_EQ(ThreadStart(id), 1);
    EXPECT_TRUE(Eventually([&] { return w.ran.load() == 1; }));
    EXPECT_EQ(ThreadStart(id), 0);  // already running

    w.go.Unlock();
    EXPECT_TRUE(Eventually([&] { return ThreadExists(id) == 0; }));
    EXPECT_EQ(w.lockResult.load(), 1);
    EXPECT_TRUE(w.workedAfter.load());
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_EQ(ThreadTerminate(id), 0);  // it ended by itself
}

TEST_F(ThreadLibTest, UnknownIdsChangeNothing)
{
    const uint32_t unknown = 0x7FFFFFF0u;
    EXPECT_EQ(ThreadStart(unknown), 0);
    EXPECT_EQ(ThreadSuspend(unknown), 0);
    EXPECT_EQ(ThreadResume(unknown), 0);
    EXPECT_EQ(ThreadTerminate(unknown), 0);
    EXPECT_EQ(ThreadSetName(unknown, "x"), 0);
    EXPECT_EQ(ThreadSetPriority(unknown, 2), 0);
    EXPECT_EQ(ThreadExists(unknown), 0);
    EXPECT_EQ(ThreadExists(ThreadCurrentId()), 1);     // the main thread
    EXPECT_EQ(ThreadAttachCurrent(), 0);               // already registered
    EXPECT_EQ(ThreadTerminate(ThreadCurrentId()), 0);  // not one the library runs
}

TEST_F(ThreadLibTest, SuspendStopsAtTheNextSafePointAndResumeGoesOn)
{
    Counter c;
    const uint32_t id = ThreadCreate(&Counter::Run, &c);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ThreadResume(id), 1);  // resuming a thread that is not suspended
    ASSERT_EQ(ThreadStart(id), 1);
    ASSERT_TRUE(Eventually([&] { return c.count.load() > 5; }));

    EXPECT_EQ(ThreadSuspend(id), 1);
    std::this_thread::sleep_for(50ms);  // it reaches its safe point
    const int held = c.count.load();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(c.count.load(), held);

    EXPECT_EQ(ThreadResume(id), 1);
    EXPECT_TRUE(Eventually([&] { return c.count.load() > held + 5; }));

    // Ended while suspended (a stop of a paused conversion): it ends at once
    // and does no further work.
    EXPECT_EQ(ThreadSuspend(id), 1);
    std::this_thread::sleep_for(50ms);
    const int last = c.count.load();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(ThreadTerminate(id), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);
    EXPECT_TRUE(c.finished.load());  // it had ended when ThreadTerminate returned
    EXPECT_EQ(c.count.load(), last);
    EXPECT_EQ(ThreadExists(id), 0);
    EXPECT_EQ(ThreadTerminate(id), 0);
}

TEST_F(ThreadLibTest, TerminateEndsARunningThreadAtItsSafePoint)
{
    Counter c;
    const uint32_t id = ThreadCreate(&Counter::Run, &c);
    ASSERT_EQ(ThreadStart(id), 1);
    ASSERT_TRUE(Eventually([&] { return c.count.load() > 5; }));
    EXPECT_EQ(ThreadTerminate(id), 1);
    EXPECT_TRUE(c.finished.load());
    const int last = c.count.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(c.count.load(), last);
    EXPECT_EQ(ThreadExists(id), 0);
}

TEST_F(ThreadLibTest, TerminateBeforeStartNeverRunsTheRoutine)
{
    Waiter w;
    const uint32_t id = ThreadCreate(&Waiter::Run, &w);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ThreadTerminate(id), 1);
    EXPECT_EQ(ThreadStart(id), 0);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(w.ran.load(), 0);
}

TEST_F(ThreadLibTest, TerminateEndsAThreadWaitingOnASignal)
{
    Waiter w;
    const uint32_t id = ThreadCreate(&Waiter::Run, &w);
    ASSERT_EQ(ThreadStart(id), 1);
    ASSERT_TRUE(Eventually([&] { return w.ran.load() == 1; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ThreadTerminate(id), 1);
    EXPECT_EQ(w.lockResult.load(), 0);
    EXPECT_FALSE(w.workedAfter.load());
    // The signal was not consumed by the ended thread.
    EXPECT_EQ(w.go.Unlock(), 1);
    EXPECT_EQ(w.go.TryLock(0), 1);
}

// Two threads that end each other at once (the worker's listener and
// reporter may): neither waits for the other to time out.
struct Pair {
    std::atomic<uint32_t> other[2] = {0, 0};
    CSemLock go[2];
    std::atomic<int> results[2] = {-1, -1};
    std::atomic<int> ready{0};
    std::atomic<int> finished{0};
    struct Arg {
        Pair* pair;
        int index;
    };
    static unsigned Run(void* raw)
    {
        auto* arg = static_cast<Arg*>(raw);
        ++arg->pair->ready;
        arg->pair->go[arg->index].Lock();
        arg->pair->results[arg->index] = ThreadTerminate(arg->pair->other[arg->index]);
        while (ThreadSafePoint())
            std::this_thread::sleep_for(1ms);
        ++arg->pair->finished;
        return 0;
    }
};

TEST_F(ThreadLibTest, ThreadsEndingEachOtherDoNotWaitForEachOther)
{
    Pair p;
    Pair::Arg a{&p, 0}, b{&p, 1};
    const uint32_t ida = ThreadCreate(&Pair::Run, &a);
    const uint32_t idb = ThreadCreate(&Pair::Run, &b);
    p.other[0] = idb;
    p.other[1] = ida;
    ASSERT_EQ(ThreadStart(ida), 1);
    ASSERT_EQ(ThreadStart(idb), 1);
    ASSERT_TRUE(Eventually([&] { return p.ready.load() == 2; }));
    const auto t0 = std::chrono::steady_clock::now();
    p.go[0].Unlock();
    p.go[1].Unlock();
    EXPECT_TRUE(Eventually([&] { return p.finished.load() == 2; }));
    EXPECT_EQ(ThreadExists(ida), 0);
    EXPECT_EQ(ThreadExists(idb), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);
    // Each made its request, or found its partner already gone.
    EXPECT_GE(p.results[0].load() + p.results[1].load(), 1);
    EXPECT_GE(p.results[0].load(), 0);
    EXPECT_GE(p.results[1].load(), 0);
}

struct Thrower {
    static unsigned Run(void*) { throw std::runtime_error("boom"); }
};

TEST(ThreadExceptionText, PrefixAndName)
{
    EXPECT_EQ(ThreadExceptionText("Converter"), "ThreadLib::Thread Exception::Converter");
    EXPECT_EQ(ThreadExceptionText(nullptr), "ThreadLib::Thread Exception::");
    EXPECT_EQ(ThreadExceptionText(""), "ThreadLib::Thread Exception::");
    // A name too long for the entry is cut at 1023 bytes, never inside a character.
    const std::string fits(1023 - 29, 'a');
    EXPECT_EQ(ThreadExceptionText((fits + "bc").c_str()).size(), 1023u);
    // Byte 1023 would be the second byte of an "ä".
    const std::string name = std::string(993, 'a') + "\xC3\xA4" + "tail";
    const std::string text = ThreadExceptionText(name.c_str());
    EXPECT_EQ(text, "ThreadLib::Thread Exception::" + std::string(993, 'a'));
}

TEST_F(ThreadLibTest, AnExceptionEndsTheThreadAndItIsCleanedUp)
{
    const int before = ThreadCount();
    const uint32_t id = ThreadCreate(&Thrower::Run, nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ThreadSetName(id, "Thrower"), 1);
    ASSERT_EQ(ThreadStart(id), 1);
    EXPECT_TRUE(Eventually([&] { return ThreadExists(id) == 0; }));
    EXPECT_EQ(ThreadCount(), before);
}

// An argument owned by its thread: the routine borrows it, the library frees
// it once, whether the routine ran, threw, or never ran at all.
struct OwnedArgument {
    std::atomic<int>* freed;
    std::atomic<int>* seen;
    ~OwnedArgument() { ++*freed; }
    static void Release(void* argument) { delete static_cast<OwnedArgument*>(argument); }
    static unsigned Run(void* argument)
    {
        auto* self = static_cast<OwnedArgument*>(argument);
        ++*self->seen;
        return 0;
    }
    static unsigned RunAndThrow(void* argument)
    {
        Run(argument);
        throw std::runtime_error("owned");
    }
    static unsigned RunUntilEnded(void* argument)
    {
        Run(argument);
        while (ThreadSafePoint())
            std::this_thread::sleep_for(1ms);
        return 0;
    }
};

TEST_F(ThreadLibTest, AnOwnedArgumentIsFreedOnceWhateverBecomesOfTheThread)
{
    enum class Fate { EndedBeforeStart, EndedRightAfterStart, RunsToItsEnd, Throws, EndedWhileRunning, NotMade };
    struct Case {
        const char* name;
        Fate fate;
        ThreadRoutine routine;
        int seenAtLeast, seenAtMost;
    };
    const Case cases[] = {
        {"ended before its start", Fate::EndedBeforeStart, &OwnedArgument::Run, 0, 0},
        // The end may come before or after the routine began: freed once either way.
        {"ended right after its start", Fate::EndedRightAfterStart, &OwnedArgument::RunUntilEnded, 0, 1},
        {"runs to its end", Fate::RunsToItsEnd, &OwnedArgument::Run, 1, 1},
        {"routine throws", Fate::Throws, &OwnedArgument::RunAndThrow, 1, 1},
        {"ended while running", Fate::EndedWhileRunning, &OwnedArgument::RunUntilEnded, 1, 1},
        {"never made (no routine)", Fate::NotMade, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = ThreadCount();
        std::atomic<int> freed{0};
        std::atomic<int> seen{0};
        const uint32_t id = ThreadCreateOwning(c.routine, new OwnedArgument{&freed, &seen}, &OwnedArgument::Release);
        switch (c.fate) {
        case Fate::NotMade: EXPECT_EQ(id, 0u); break;
        case Fate::EndedBeforeStart:
            ASSERT_NE(id, 0u);
            EXPECT_EQ(ThreadTerminate(id), 1);
            break;
        case Fate::EndedRightAfterStart:
            ASSERT_EQ(ThreadStart(id), 1);
            EXPECT_EQ(ThreadTerminate(id), 1);
            break;
        case Fate::RunsToItsEnd:
        case Fate::Throws: ASSERT_EQ(ThreadStart(id), 1); break;
        case Fate::EndedWhileRunning:
            ASSERT_EQ(ThreadStart(id), 1);
            ASSERT_TRUE(Eventually([&] { return seen.load() == 1; }));
            EXPECT_EQ(ThreadTerminate(id), 1);
            break;
        }
        EXPECT_TRUE(Eventually([&] { return freed.load() > 0 && ThreadCount() == before; }));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(freed.load(), 1);
        EXPECT_GE(seen.load(), c.seenAtLeast);
        EXPECT_LE(seen.load(), c.seenAtMost);
    }
}

TEST_F(ThreadLibTest, PriorityLevelsGoThroughTheThreadsNiceValue)
{
    Counter c;
    const uint32_t id = ThreadCreate(&Counter::Run, &c);
    ASSERT_EQ(ThreadStart(id), 1);
    EXPECT_EQ(ThreadSetPriority(id, 5), 0);
    EXPECT_EQ(ThreadSetPriority(id, -1), 0);

    const int base = getpriority(PRIO_PROCESS, ThreadCurrentId());
    EXPECT_EQ(ThreadSetPriority(id, ThreadPriorityLowest), 1);  // lowering is always allowed
    EXPECT_EQ(getpriority(PRIO_PROCESS, id), std::min(base + 10, 19));
    // Raising may be refused without a privilege; the result says which.
    const int raised = ThreadSetPriority(id, ThreadPriorityHighest);
    if (raised == 1)
        EXPECT_EQ(getpriority(PRIO_PROCESS, id), std::max(base - 10, -20));
    else
        EXPECT_EQ(getpriority(PRIO_PROCESS, id), std::min(base + 10, 19));
    // The main thread kept its own.
    EXPECT_EQ(getpriority(PRIO_PROCESS, ThreadCurrentId()), base);
    EXPECT_EQ(ThreadTerminate(id), 1);
}

// Rendezvous partner: receives one message and answers with the payload
// doubled.
struct Echo {
    std::atomic<uint32_t> from{0};
    int timeoutMs = -1;  // -1: wait without limit
    static unsigned Run(void* arg)
    {
        auto* self = static_cast<Echo*>(arg);
        ThreadMessage buffer = {0, 0, 0, 0};
        const uint32_t sender =
            self->timeoutMs < 0 ? ThreadReceiveMessage(buffer) : ThreadReceiveMessageTimeout(buffer, self->timeoutMs);
        self->from = sender;
        if (sender == 0 || buffer[1] != sender)
            return 0;
        ThreadMessage answer = {0, 0, buffer[2] * 2, buffer[3] * 2};
        ThreadReplyMessage(answer, sender);
        return 0;
    }
};

TEST_F(ThreadLibTest, RendezvousPassesAMessageAndItsReply)
{
    for (bool receiverFirst : {false, true}) {
        SCOPED_TRACE(receiverFirst ? "receiver waits first" : "sender waits first");
        Echo echo;
        const uint32_t id = ThreadCreate(&Echo::Run, &echo);
        ASSERT_NE(id, 0u);
        if (receiverFirst) {
            ASSERT_EQ(ThreadStart(id), 1);
            std::this_thread::sleep_for(50ms);
        } else {
            // Started only after the message waits in its list.
            std::thread starter([id] {
                std::this_thread::sleep_for(50ms);
                ThreadStart(id);
            });
            starter.detach();
        }
        ThreadMessage message = {0, 0, 21, 100};
        EXPECT_EQ(ThreadSendMessageTimeout(message, id, 5000), id);
        EXPECT_EQ(message[1], id);
        EXPECT_EQ(message[2], 42u);
        EXPECT_EQ(message[3], 200u);
        EXPECT_EQ(echo.from.load(), ThreadCurrentId());
        EXPECT_TRUE(Eventually([&] { return ThreadExists(id) == 0; }));
    }
}

TEST_F(ThreadLibTest, RendezvousTimeOuts)
{
    ThreadMessage buffer = {0, 0, 0, 0};
    EXPECT_EQ(ThreadReceiveMessageTimeout(buffer, 30), 0u);

    // A thread that never receives: the send times out and leaves nothing
    // behind in the target's list.
    Waiter silent;
    const uint32_t id = ThreadCreate(&Waiter::Run, &silent);
    ASSERT_EQ(ThreadStart(id), 1);
    ThreadMessage message = {0, 0, 1, 2};
    EXPECT_EQ(ThreadSendMessageTimeout(message, id, 30), 0u);
    ThreadMessage answer = {0, 0, 3, 4};
    EXPECT_EQ(ThreadReplyMessageFrom(answer, ThreadCurrentId(), id), 0);  // nobody waits

    // A sender whose target ends before answering gets 0.
    std::thread ender([id] {
        std::this_thread::sleep_for(50ms);
        ThreadTerminate(id);
    });
    EXPECT_EQ(ThreadSendMessage(message, id), 0u);
    ender.join();

    EXPECT_EQ(ThreadSendMessage(message, 0x7FFFFFF0u), 0u);  // not registered
}

TEST_F(ThreadLibTest, ShutdownAndInitAgain)
{
    Counter c;
    const uint32_t id = ThreadCreate(&Counter::Run, &c);
    ASSERT_EQ(ThreadStart(id), 1);
    EXPECT_EQ(ThreadLibShutdown(), 1);
    EXPECT_EQ(ThreadExists(id), 0);
    EXPECT_EQ(ThreadCreate(&Counter::Run, &c), 0u);
    // The thread goes on and is no longer known; a new start of the library works.
    const int counted = c.count.load();
    EXPECT_TRUE(Eventually([&] { return c.count.load() > counted + 5; }));
    EXPECT_EQ(ThreadLibInit(), ThreadCurrentId());
    EXPECT_EQ(ThreadCount(), 1);
    EXPECT_EQ(ThreadTerminate(id), 0);
    c.quit = true;
    EXPECT_TRUE(Eventually([&] { return c.finished.load(); }));
}

}  // namespace
