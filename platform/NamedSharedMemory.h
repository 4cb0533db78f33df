#pragma once
#include <cstddef>
#include <string>

#include "SharedObjectSegment.h"

// A named, writable shared-memory block of a fixed size (the stand-in for a
// named file mapping backed by the paging file). Create-or-open: whoever
// comes first creates it zero-filled, the others open the same block. The
// view stays mapped until Close or destruction; the name is gone once the
// last user has closed it.
class NamedSharedMemory {
public:
    NamedSharedMemory() = default;
    NamedSharedMemory(NamedSharedMemory&&) noexcept = default;
    NamedSharedMemory& operator=(NamedSharedMemory&&) noexcept = default;

    bool CreateOrOpen(const std::string& name, std::size_t size);
    void Close() { m_segment.Close(); }

    bool IsOpen() const { return m_segment.IsOpen(); }
    // True when this handle made the block afresh (zero-filled).
    bool Created() const { return m_segment.Created(); }
    void* Data() const { return m_segment.Payload(); }
    std::size_t Size() const { return m_segment.PayloadSize(); }

private:
    SharedObjectSegment m_segment;
};
