#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "ObjectName.h"

// One named shared-memory segment as the named objects keep it: create or
// open by name, with user counting that the kernel keeps for us.
//
// Every open handle holds a shared lock on the segment for as long as it is
// open; the kernel drops it when the process ends, whatever way it ends.
// - Whoever opens the name while nobody else holds it (a new name, or one
//   left behind by processes that all died) initialises the payload afresh,
//   under an exclusive lock, so a crashed run never misleads the next one.
// - Whoever closes the last handle removes the name, so a clean run leaves
//   no names behind.
// Opening and closing check that the name still means the object they hold,
// so an opener never keeps a segment that a closer has just removed.
// The segment is created with mode 0600 and refused when it is not owned by
// this user or is open to others.
class SharedObjectSegment {
public:
    using Initialiser = std::function<void(void* payload, std::size_t size)>;

    SharedObjectSegment() = default;
    ~SharedObjectSegment();
    SharedObjectSegment(const SharedObjectSegment&) = delete;
    SharedObjectSegment& operator=(const SharedObjectSegment&) = delete;
    SharedObjectSegment(SharedObjectSegment&& other) noexcept;
    SharedObjectSegment& operator=(SharedObjectSegment&& other) noexcept;

    // Creates the segment or opens the existing one. The payload starts
    // zero-filled; `init` (may be empty) runs on it only when this call made
    // the object afresh. False when the name is unusable, the object belongs
    // to someone else, has another size while in use, or the system refuses.
    bool CreateOrOpen(NamedObjectKind kind, const std::string& name, std::size_t payloadSize,
                      const Initialiser& init = {});
    void Close();

    // Removes the names of this user's objects that other runs left behind
    // (IsOtherRunObjectName) and that nobody holds any more: a run that
    // crashed leaves its names, and the next run, whose names differ, would
    // never meet them. A name that is still held stays. Returns how many went.
    static int RemoveLeftovers();

    bool IsOpen() const { return m_base != nullptr; }
    // True when the last CreateOrOpen made the object afresh.
    bool Created() const { return m_created; }
    void* Payload() const;
    std::size_t PayloadSize() const { return m_payloadSize; }

private:
    void Swap(SharedObjectSegment& other) noexcept;

    std::string m_sysName;
    int m_fd = -1;
    void* m_base = nullptr;
    std::size_t m_mapSize = 0;
    std::size_t m_payloadSize = 0;
    bool m_created = false;
};
