// Robust mutexes with bounded waits (a form ThreadSanitizer can follow when
// built with it) and the generation word's futex sleep and wake.
#include "RobustLock.h"

#include <cerrno>
#include <climits>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace robust {

bool InitMutex(pthread_mutex_t* m, bool recursive)
{
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
        return false;
    bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
              pthread_mutexattr_settype(&attr, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL) == 0 &&
              pthread_mutex_init(m, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

namespace {

// `clock`'s time now plus timeoutMs (none when not positive).
timespec ClockAfter(clockid_t clock, int timeoutMs)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    if (timeoutMs > 0) {
        ts.tv_sec += timeoutMs / 1000;
        ts.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        if (ts.tv_nsec >= 1000000000L) {
            ts.tv_sec += 1;
            ts.tv_nsec -= 1000000000L;
        }
    }
    return ts;
}

}  // namespace

timespec DeadlineAfter(int timeoutMs)
{
    return ClockAfter(CLOCK_MONOTONIC, timeoutMs);
}

namespace {

#if defined(__SANITIZE_THREAD__)
// GCC 12's ThreadSanitizer does not intercept pthread_mutex_clocklock, and
// its timed-lock interceptor counts only a plain success as taken: a mutex
// recovered from a dead holder (EOWNERDEAD) would look free to it, and the
// unlock that follows would be reported as an unlock of an unlocked mutex.
// Its try-lock interceptor knows both outcomes, so under it the bounded wait
// is a try-lock repeated in short sleeps until the monotonic deadline.
int TimedLock(pthread_mutex_t* m, int timeoutMs)
{
    const timespec deadline = DeadlineAfter(timeoutMs);
    for (;;) {
        const int rc = pthread_mutex_trylock(m);
        if (rc != EBUSY)
            return rc;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec))
            return ETIMEDOUT;
        const timespec pause{0, 200 * 1000};
        nanosleep(&pause, nullptr);
    }
}
#else
// The deadline is on the monotonic clock, so a change of the system time
// neither shortens nor stretches the wait.
int TimedLock(pthread_mutex_t* m, int timeoutMs)
{
    const timespec deadline = DeadlineAfter(timeoutMs);
    return pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &deadline);
}
#endif

}  // namespace

LockResult Lock(pthread_mutex_t* m, int timeoutMs)
{
    int rc;
    if (timeoutMs < 0) {
        rc = pthread_mutex_lock(m);
    } else {
        do {
            rc = TimedLock(m, timeoutMs);
        } while (rc == EINTR);
    }
    if (rc == 0)
        return LockResult::Locked;
    if (rc == EOWNERDEAD) {
        pthread_mutex_consistent(m);
        return LockResult::Recovered;
    }
    if (rc == ETIMEDOUT)
        return LockResult::Timeout;
    return LockResult::Failed;
}

void Unlock(pthread_mutex_t* m)
{
    pthread_mutex_unlock(m);
}

namespace {

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

void BumpGeneration(uint32_t* word)
{
    __atomic_add_fetch(word, 1u, __ATOMIC_SEQ_CST);
}

uint32_t LoadGeneration(uint32_t* word)
{
    return __atomic_load_n(word, __ATOMIC_SEQ_CST);
}

void WakeAll(uint32_t* word)
{
    // Shared (not process-private) futex: the word lives in shared memory.
    syscall(SYS_futex, word, FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

bool SleepWhileUnchanged(uint32_t* word, uint32_t seen, const timespec& deadline, bool forever)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!forever && !Before(now, deadline))
        return false;
    const timespec slice = DeadlineAfter(1000);
    const timespec& until = forever || Before(slice, deadline) ? slice : deadline;
    // FUTEX_WAIT_BITSET takes an absolute time on the monotonic clock. It
    // returns at once when the word has changed already (EAGAIN), on a
    // wake-up, a signal or the time-out; the caller looks at its state again
    // in every case.
    syscall(SYS_futex, word, FUTEX_WAIT_BITSET, seen, &until, nullptr, FUTEX_BITSET_MATCH_ANY);
    if (forever)
        return true;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Before(now, deadline);
}

}  // namespace robust
