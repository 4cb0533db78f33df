// The semaphore's waits: one condition variable wakes a waiter for a release,
// for Close and (unless the lock is steadfast) for its thread's end request.
#include "CSemLock.h"

#include <chrono>
#include <optional>

#include "platform/PlatformThread.h"

CSemLock::CSemLock(int32_t initialCount, int32_t maximumCount)
    : m_count(initialCount), m_initialCount(initialCount), m_maximumCount(maximumCount)
{
}

CSemLock::CSemLock(int32_t initialCount, int32_t maximumCount, Steadfast) : CSemLock(initialCount, maximumCount)
{
    m_endAware = false;
}

int CSemLock::Lock()
{
    return Wait(false, 0);
}

int CSemLock::TryLock(int timeoutMs)
{
    return Wait(true, timeoutMs < 0 ? 0 : timeoutMs);
}

int CSemLock::Wait(bool limited, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::optional<platform::EndAwareWait> endAware;
    if (m_endAware)
        endAware.emplace(m_mutex, m_cv);
    std::unique_lock lock(m_mutex);
    auto ready = [&] { return m_closed || m_count > 0 || (endAware && endAware->Ended()); };
    if (limited)
        m_cv.wait_until(lock, deadline, ready);
    else
        m_cv.wait(lock, ready);
    if (m_closed || m_count <= 0 || (endAware && endAware->Ended()))
        return 0;
    --m_count;
    return 1;
}

int CSemLock::Unlock()
{
    std::lock_guard lock(m_mutex);
    if (m_closed || m_count >= m_maximumCount)
        return 0;
    ++m_count;
    m_cv.notify_all();  // a waiter whose end was requested passes it on
    return 1;
}

void CSemLock::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_cv.notify_all();
}
