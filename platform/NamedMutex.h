#pragma once
#include <string>

#include "SharedObjectSegment.h"
#include "WaitResult.h"

// A named mutex shared between processes (create-or-open, not owned at
// creation). Like the system mutex it stands in for, its owner thread may
// take it again (it must then release it as often), and a mutex whose owner
// thread or process died while holding it is handed to the next waiter,
// which gets WaitResult::Abandoned and owns it from then on.
class NamedMutex {
public:
    NamedMutex() = default;
    NamedMutex(NamedMutex&&) noexcept = default;
    NamedMutex& operator=(NamedMutex&&) noexcept = default;

    bool CreateOrOpen(const std::string& name);
    void Close() { m_segment.Close(); }
    bool IsOpen() const { return m_segment.IsOpen(); }
    // True when this handle made the object (it did not exist before).
    bool Created() const { return m_segment.Created(); }

    // Waits at most timeoutMs (kWaitForever: without limit) for ownership.
    WaitResult Wait(int timeoutMs);
    // Gives one level of ownership back; false when the caller does not own it.
    bool Release();

private:
    SharedObjectSegment m_segment;
};
