#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

// A semaphore with a count and a maximum. The default form starts taken
// (count 0, maximum 1): a new lock is held until it is released once, so it
// also serves as a one-shot signal.
//
// A wait of a thread whose end has been requested through the thread library
// (ThreadTerminate) gives up and returns 0 at once, so that a thread asked to
// end is never stuck in a wait; the thread then returns from its routine.
class CSemLock {
public:
    CSemLock() : CSemLock(0, 1) {}
    CSemLock(int32_t initialCount, int32_t maximumCount);
    virtual ~CSemLock() = default;
    CSemLock(const CSemLock&) = delete;
    CSemLock& operator=(const CSemLock&) = delete;

    // Waits without limit: 1 when a count was obtained, 0 otherwise.
    int Lock();
    // Waits at most timeoutMs (a negative time counts as 0): 1 when a count
    // was obtained within the time, 0 on time-out or failure.
    int TryLock(int timeoutMs);
    // Releases one count: 1 on success, 0 when the count is already at its
    // maximum or the lock is closed.
    int Unlock();
    // Closes the lock: waits end with 0 and every later call fails.
    void Close();

private:
    friend class ThreadLibLocks;
    // The thread library's own locks: their waits never give up.
    struct Steadfast {};
    CSemLock(int32_t initialCount, int32_t maximumCount, Steadfast);
    int Wait(bool limited, int timeoutMs);

    std::mutex m_mutex;
    std::condition_variable m_cv;  // count changes and closing, under m_mutex
    int32_t m_count;               // under m_mutex
    int32_t m_initialCount;        // fixed
    int32_t m_maximumCount;        // fixed
    bool m_closed = false;         // under m_mutex
    bool m_endAware = true;        // fixed
};
