// The named mutex is one robust, recursive, process-shared pthread mutex in
// its shared segment: an abandoned one is recovered by the next waiter. The
// segment also says which thread owns the mutex and how often it took it, so
// that a release by a thread that does not own it is refused before it gets
// to the mutex.
#include "NamedMutex.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "RobustLock.h"

namespace {

struct MutexState {
    pthread_mutex_t mutex;
    // The owner's thread id (0: none), written only by the thread that holds
    // the mutex and read by any thread that asks whether it is the owner.
    std::atomic<pid_t> owner;
    int depth;  // the owner's
};
static_assert(std::atomic<pid_t>::is_always_lock_free, "the owner is shared between processes");

MutexState* State(const SharedObjectSegment& s)
{
    return static_cast<MutexState*>(s.Payload());
}

}  // namespace

bool NamedMutex::CreateOrOpen(const std::string& name)
{
    bool initOk = true;
    bool ok = m_segment.CreateOrOpen(NamedObjectKind::Mutex, name, sizeof(MutexState), [&](void* p, std::size_t) {
        auto* state = new (p) MutexState{};
        initOk = robust::InitMutex(&state->mutex, true);
    });
    if (ok && !initOk) {
        m_segment.Close();
        return false;
    }
    return ok;
}

WaitResult NamedMutex::Wait(int timeoutMs)
{
    if (!m_segment.IsOpen())
        return WaitResult::Failed;
    MutexState* state = State(m_segment);
    const pid_t self = ::gettid();
    switch (robust::Lock(&state->mutex, timeoutMs)) {
    case robust::LockResult::Locked:
        if (state->owner.load() == self) {
            ++state->depth;
        } else {
            state->owner.store(self);
            state->depth = 1;
        }
        return WaitResult::Signaled;
    case robust::LockResult::Recovered:
        // The dead owner's count goes with it.
        state->owner.store(self);
        state->depth = 1;
        return WaitResult::Abandoned;
    case robust::LockResult::Timeout: return WaitResult::Timeout;
    case robust::LockResult::Failed: break;
    }
    return WaitResult::Failed;
}

bool NamedMutex::Release()
{
    if (!m_segment.IsOpen())
        return false;
    MutexState* state = State(m_segment);
    if (state->owner.load() != ::gettid())
        return false;
    if (--state->depth == 0)
        state->owner.store(0);
    return pthread_mutex_unlock(&state->mutex) == 0;
}
