// The event's state in its shared segment (signalled, reset kind) under a
// robust mutex; waiters sleep on the state's generation word.
#include "NamedEvent.h"

#include <cstdint>
#include <pthread.h>

#include "RobustLock.h"

namespace {

struct EventState {
    pthread_mutex_t lock;  // guards the fields below
    uint32_t generation;   // bumped by every Set; waiters sleep on it
    int32_t signaled;
    int32_t manualReset;
};

EventState* State(const SharedObjectSegment& s)
{
    return static_cast<EventState*>(s.Payload());
}

bool LockState(EventState* e)
{
    robust::LockResult r = robust::Lock(&e->lock, kWaitForever);
    return r == robust::LockResult::Locked || r == robust::LockResult::Recovered;
}

}  // namespace

bool NamedEvent::CreateOrOpen(const std::string& name, ResetMode mode, bool initiallySignaled)
{
    bool initOk = true;
    bool ok = m_segment.CreateOrOpen(NamedObjectKind::Event, name, sizeof(EventState), [&](void* p, std::size_t) {
        auto* e = static_cast<EventState*>(p);
        initOk = robust::InitMutex(&e->lock, false);
        e->signaled = initiallySignaled ? 1 : 0;
        e->manualReset = mode == ResetMode::Manual ? 1 : 0;
    });
    if (ok && !initOk) {
        m_segment.Close();
        return false;
    }
    return ok;
}

bool NamedEvent::Set()
{
    if (!m_segment.IsOpen())
        return false;
    EventState* e = State(m_segment);
    if (!LockState(e))
        return false;
    e->signaled = 1;
    robust::BumpGeneration(&e->generation);
    robust::Unlock(&e->lock);
    // Every sleeper wakes and looks; of an automatic-reset event's waiters
    // the first to get the lock takes the signal, the others sleep again.
    robust::WakeAll(&e->generation);
    return true;
}

bool NamedEvent::Reset()
{
    if (!m_segment.IsOpen())
        return false;
    EventState* e = State(m_segment);
    if (!LockState(e))
        return false;
    e->signaled = 0;
    robust::Unlock(&e->lock);
    return true;
}

WaitResult NamedEvent::Wait(int timeoutMs)
{
    if (!m_segment.IsOpen())
        return WaitResult::Failed;
    EventState* e = State(m_segment);
    const bool forever = timeoutMs < 0;
    const timespec deadline = robust::DeadlineAfter(forever ? 0 : timeoutMs);
    if (!LockState(e))
        return WaitResult::Failed;
    while (!e->signaled && timeoutMs != 0) {
        const uint32_t seen = robust::LoadGeneration(&e->generation);
        robust::Unlock(&e->lock);
        const bool inTime = robust::SleepWhileUnchanged(&e->generation, seen, deadline, forever);
        if (!LockState(e))
            return WaitResult::Failed;
        if (!inTime)
            break;
    }
    WaitResult result = WaitResult::Timeout;
    if (e->signaled) {
        if (!e->manualReset)
            e->signaled = 0;
        result = WaitResult::Signaled;
    }
    robust::Unlock(&e->lock);
    return result;
}
