#include "RobustLock.h"

#include <cerrno>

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

bool InitCond(pthread_cond_t* c)
{
    pthread_condattr_t attr;
    if (pthread_condattr_init(&attr) != 0)
        return false;
    bool ok = pthread_condattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 && pthread_cond_init(c, &attr) == 0;
    pthread_condattr_destroy(&attr);
    return ok;
}

timespec DeadlineAfter(int timeoutMs)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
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

LockResult Lock(pthread_mutex_t* m, int timeoutMs)
{
    int rc;
    if (timeoutMs < 0) {
        rc = pthread_mutex_lock(m);
    } else {
        timespec deadline = DeadlineAfter(timeoutMs);
        do {
            rc = pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &deadline);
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

bool WaitUntil(pthread_cond_t* c, pthread_mutex_t* m, const timespec& deadline, bool forever)
{
    timespec slice = DeadlineAfter(1000);
    bool sliceEnds = forever || slice.tv_sec < deadline.tv_sec ||
                     (slice.tv_sec == deadline.tv_sec && slice.tv_nsec < deadline.tv_nsec);
    const timespec& until = sliceEnds ? slice : deadline;
    int rc = pthread_cond_timedwait(c, m, &until);
    if (rc == EOWNERDEAD)
        pthread_mutex_consistent(m);
    if (rc == ETIMEDOUT && !sliceEnds)
        return false;
    return true;
}

}  // namespace robust
