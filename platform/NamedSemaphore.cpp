// The semaphore's count and maximum in its shared segment under a robust
// mutex; waiters sleep on the state's generation word.
#include "NamedSemaphore.h"

#include <cstdint>
#include <pthread.h>

#include "RobustLock.h"

namespace {

// The payload of the shared segment, mapped by every process; count and maximum change only with
// lock held, while sleepers also read generation without it.
struct SemaphoreState {
    pthread_mutex_t lock;  // guards the fields below
    uint32_t generation;   // bumped by every Release; waiters sleep on it
    int32_t count;
    int32_t maximum;
};

SemaphoreState* State(const SharedObjectSegment& s)
{
    return static_cast<SemaphoreState*>(s.Payload());
}

// A lock recovered from a dead holder is used like a normal one; only Failed makes callers give
// up.
bool LockState(SemaphoreState* s)
{
    robust::LockResult r = robust::Lock(&s->lock, kWaitForever);
    return r == robust::LockResult::Locked || r == robust::LockResult::Recovered;
}

}  // namespace

bool NamedSemaphore::CreateOrOpen(const std::string& name, int initialCount, int maximumCount)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
        return false;
    bool initOk = true;
    bool ok =
        m_segment.CreateOrOpen(NamedObjectKind::Semaphore, name, sizeof(SemaphoreState), [&](void* p, std::size_t) {
            auto* s = static_cast<SemaphoreState*>(p);
            initOk = robust::InitMutex(&s->lock, false);
            s->count = initialCount;
            s->maximum = maximumCount;
        });
    if (ok && !initOk) {
        m_segment.Close();
        return false;
    }
    return ok;
}

WaitResult NamedSemaphore::Wait(int timeoutMs)
{
    if (!m_segment.IsOpen())
        return WaitResult::Failed;
    SemaphoreState* s = State(m_segment);
    // A negative timeout means no limit, and the deadline is then unused; with 0 the loop is
    // skipped and only a count already there is taken.
    const bool forever = timeoutMs < 0;
    const timespec deadline = robust::DeadlineAfter(forever ? 0 : timeoutMs);
    if (!LockState(s))
        return WaitResult::Failed;
    while (s->count == 0 && timeoutMs != 0) {
        // Read before unlocking, so a Release between the unlock and the sleep changes the word
        // and the sleep returns at once.
        const uint32_t seen = robust::LoadGeneration(&s->generation);
        robust::Unlock(&s->lock);
        const bool inTime = robust::SleepWhileUnchanged(&s->generation, seen, deadline, forever);
        if (!LockState(s))
            return WaitResult::Failed;
        if (!inTime)
            break;
    }
    WaitResult result = WaitResult::Timeout;
    if (s->count > 0) {
        --s->count;
        result = WaitResult::Signaled;
    }
    robust::Unlock(&s->lock);
    return result;
}

bool NamedSemaphore::Release(int count, int* previous)
{
    if (!m_segment.IsOpen() || count <= 0)
        return false;
    SemaphoreState* s = State(m_segment);
    if (!LockState(s))
        return false;
    // Subtracting keeps count + count from overflowing: with maximum 5 and count 3, adding 2
    // passes (3 <= 3) and adding 3 fails (3 <= 2 is false).
    bool ok = s->count <= s->maximum - count;
    if (previous)
        *previous = s->count;
    if (ok) {
        s->count += count;
        robust::BumpGeneration(&s->generation);
    }
    robust::Unlock(&s->lock);
    // Sleepers are woken only after the unlock, so they do not wake into a held mutex.
    if (ok)
        robust::WakeAll(&s->generation);
    return ok;
}
