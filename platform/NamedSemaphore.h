#pragma once
#include <string>

#include "SharedObjectSegment.h"
#include "WaitResult.h"

// A named counting semaphore shared between processes (create-or-open).
// The counts are fixed by whoever creates the object.
class NamedSemaphore {
public:
    NamedSemaphore() = default;
    NamedSemaphore(NamedSemaphore&&) noexcept = default;
    NamedSemaphore& operator=(NamedSemaphore&&) noexcept = default;

    bool CreateOrOpen(const std::string& name, int initialCount, int maximumCount);
    void Close() { m_segment.Close(); }
    bool IsOpen() const { return m_segment.IsOpen(); }
    // True when this handle made the semaphore (it did not exist before).
    bool Created() const { return m_segment.Created(); }

    // Takes one count, waiting at most timeoutMs (kWaitForever: without limit).
    WaitResult Wait(int timeoutMs);
    // Adds `count`; false (and nothing added) when that would pass the
    // maximum. `previous` receives the count before.
    bool Release(int count = 1, int* previous = nullptr);

private:
    SharedObjectSegment m_segment;
};
