#pragma once
#include <string>

#include "SharedObjectSegment.h"
#include "WaitResult.h"

// A named event shared between processes (create-or-open). A manual-reset
// event stays signalled until Reset; an automatic-reset event lets exactly
// one waiter through per Set and is then not signalled again. The kind and
// the initial state are fixed by whoever creates the object; an opener
// gets the existing object as it is.
class NamedEvent {
public:
    enum class ResetMode { Manual, Automatic };

    NamedEvent() = default;
    NamedEvent(NamedEvent&&) noexcept = default;
    NamedEvent& operator=(NamedEvent&&) noexcept = default;

    bool CreateOrOpen(const std::string& name, ResetMode mode, bool initiallySignaled = false);
    void Close() { m_segment.Close(); }
    bool IsOpen() const { return m_segment.IsOpen(); }
    // True when this handle made the object (it did not exist before).
    bool Created() const { return m_segment.Created(); }

    bool Set();
    bool Reset();
    // Waits at most timeoutMs (kWaitForever: without limit, 0: just look).
    // An automatic-reset event is reset by the waiter that gets through.
    WaitResult Wait(int timeoutMs);

private:
    SharedObjectSegment m_segment;
};
