// A process that is killed while it waits on a shared event or semaphore
// must not leave anything behind that a later Set or Release waits for:
// Quillex ends workers whose listener is nearly always inside a wait on
// "TovoSMExec", and the next send sets that event.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

#include "ForkedChild.h"
#include "platform/NamedEvent.h"
#include "platform/NamedSemaphore.h"

using qxtest::ForkedChild;

namespace {

// One kind of object: how to open it, how the killed side waits on it and
// how the other side wakes it (and takes the wake-up back).
template <typename Object>
struct KilledWaiterCase {
    const char* kind;
    std::function<bool(Object&, const std::string&)> open;
    std::function<void(Object&)> waitForever;  // in bounded steps, like a polling listener
    std::function<void(Object&)> wakeTwice;
};

template <typename Object>
void RunKilledWaiterRounds(const std::string& name, const KilledWaiterCase<Object>& c)
{
    Object held;  // keeps the object alive across the rounds
    ASSERT_TRUE(c.open(held, name)) << c.kind;
    for (int round = 0; round < 12; ++round) {
        ForkedChild waiter([&] {
            Object own;
            if (!c.open(own, name))
                _exit(1);
            ForkedChild::SignalReady();
            c.waitForever(own);
        });
        ASSERT_TRUE(waiter.WaitReady(5000)) << c.kind;
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + (round * 7) % 60));
        waiter.Kill();
        waiter.Join();

        // The waking side runs in a process of its own, so that a hang is a
        // failed round, not a hung test.
        ForkedChild waker([&] {
            Object own;
            if (!c.open(own, name))
                _exit(1);
            c.wakeTwice(own);
            ForkedChild::SignalReady();
        });
        ASSERT_TRUE(waker.WaitReady(5000)) << c.kind << ": waking hung in round " << round;
        EXPECT_EQ(waker.Join(), 0) << c.kind;
    }
}

KilledWaiterCase<NamedEvent> EventCase(NamedEvent::ResetMode mode, const char* kind)
{
    return {
        kind,
        [mode](NamedEvent& ev, const std::string& name) { return ev.CreateOrOpen(name, mode); },
        [](NamedEvent& ev) {
            for (;;)
                ev.Wait(100);
        },
        [](NamedEvent& ev) {
            for (int i = 0; i < 2; ++i) {
                ev.Set();
                ev.Reset();
            }
        },
    };
}

}  // namespace

TEST(NamedObjects, WakingReturnsAfterAWaiterWasKilledMidWait)
{
    const std::string prefix = qxtest::UniqueObjectPrefix("killedWaiter");
    RunKilledWaiterRounds(prefix + "Manual", EventCase(NamedEvent::ResetMode::Manual, "manual-reset event"));
    RunKilledWaiterRounds(prefix + "Auto", EventCase(NamedEvent::ResetMode::Automatic, "automatic-reset event"));
    RunKilledWaiterRounds(prefix + "Sem",
                          KilledWaiterCase<NamedSemaphore>{
                              "semaphore",
                              [](NamedSemaphore& s, const std::string& name) { return s.CreateOrOpen(name, 0, 1); },
                              [](NamedSemaphore& s) {
                                  for (;;)
                                      s.Wait(100);
                              },
                              [](NamedSemaphore& s) {
                                  for (int i = 0; i < 2; ++i) {
                                      s.Release(1);
                                      s.Wait(0);
                                  }
                              },
                          });
}
