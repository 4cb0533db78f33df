// The named mutex is one robust, recursive, process-shared pthread mutex in
// its shared segment: an abandoned one is recovered by the next waiter.
#include "NamedMutex.h"

#include <pthread.h>

#include "RobustLock.h"

namespace {

struct MutexState {
    pthread_mutex_t mutex;
};

MutexState* State(const SharedObjectSegment& s)
{
    return static_cast<MutexState*>(s.Payload());
}

}  // namespace

bool NamedMutex::CreateOrOpen(const std::string& name)
{
    bool initOk = true;
    bool ok = m_segment.CreateOrOpen(NamedObjectKind::Mutex, name, sizeof(MutexState), [&](void* p, std::size_t) {
        initOk = robust::InitMutex(&static_cast<MutexState*>(p)->mutex, true);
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
    switch (robust::Lock(&State(m_segment)->mutex, timeoutMs)) {
    case robust::LockResult::Locked: return WaitResult::Signaled;
    case robust::LockResult::Recovered: return WaitResult::Abandoned;
    case robust::LockResult::Timeout: return WaitResult::Timeout;
    case robust::LockResult::Failed: break;
    }
    return WaitResult::Failed;
}

bool NamedMutex::Release()
{
    if (!m_segment.IsOpen())
        return false;
    return pthread_mutex_unlock(&State(m_segment)->mutex) == 0;
}
