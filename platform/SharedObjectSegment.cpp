// Opening a named segment: file locks count its users, the first holder
// initialises the payload, and the last one out removes the name.
#include "SharedObjectSegment.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kReadyMark = 0x51584F42;  // set once the payload is initialised
constexpr std::size_t kHeaderSize = 64;
constexpr int kAttempts = 200;

struct SegmentHeader {
    std::atomic<uint32_t> ready;
    uint32_t payloadSize;
};
static_assert(sizeof(SegmentHeader) <= kHeaderSize);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// True when `name` still names the object open on `fd`.
bool StillNamed(const std::string& name, int fd)
{
    struct stat mine {};
    if (fstat(fd, &mine) != 0)
        return false;
    int probe = shm_open(name.c_str(), O_RDONLY, 0);
    if (probe < 0)
        return false;
    struct stat now {};
    bool same = fstat(probe, &now) == 0 && now.st_dev == mine.st_dev && now.st_ino == mine.st_ino;
    close(probe);
    return same;
}

bool PrivateToUser(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Takes a shared lock, waiting a little while an initialiser or a closer
// holds the exclusive one.
bool TakeSharedLock(int fd)
{
    for (int i = 0; i < 2000; ++i) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

SharedObjectSegment::~SharedObjectSegment()
{
    Close();
}

SharedObjectSegment::SharedObjectSegment(SharedObjectSegment&& other) noexcept
{
    Swap(other);
}

SharedObjectSegment& SharedObjectSegment::operator=(SharedObjectSegment&& other) noexcept
{
    if (this != &other) {
        Close();
        Swap(other);
    }
    return *this;
}

void SharedObjectSegment::Swap(SharedObjectSegment& other) noexcept
{
    std::swap(m_sysName, other.m_sysName);
    std::swap(m_fd, other.m_fd);
    std::swap(m_base, other.m_base);
    std::swap(m_mapSize, other.m_mapSize);
    std::swap(m_payloadSize, other.m_payloadSize);
    std::swap(m_created, other.m_created);
}

void* SharedObjectSegment::Payload() const
{
    return m_base ? static_cast<char*>(m_base) + kHeaderSize : nullptr;
}

bool SharedObjectSegment::CreateOrOpen(NamedObjectKind kind, const std::string& name, std::size_t payloadSize,
                                       const Initialiser& init)
{
    Close();
    const std::string sysName = NamedObjectSystemName(kind, name);
    if (sysName.empty() || payloadSize == 0)
        return false;
    const std::size_t mapSize = kHeaderSize + payloadSize;

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = shm_open(sysName.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0)
            return false;
        if (!PrivateToUser(fd)) {
            close(fd);
            return false;
        }

        bool fresh = false;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Nobody else uses the object: make it afresh, whatever a dead
            // run may have left in it.
            if (!StillNamed(sysName, fd)) {
                close(fd);
                continue;
            }
            if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(mapSize)) != 0) {
                close(fd);
                return false;
            }
            void* base = mmap(nullptr, mapSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (base == MAP_FAILED) {
                close(fd);
                return false;
            }
            auto* header = static_cast<SegmentHeader*>(base);
            header->payloadSize = static_cast<uint32_t>(payloadSize);
            if (init)
                init(static_cast<char*>(base) + kHeaderSize, payloadSize);
            header->ready.store(kReadyMark, std::memory_order_release);
            // Become one user among others; until then openers wait.
            if (flock(fd, LOCK_SH) != 0) {
                munmap(base, mapSize);
                close(fd);
                return false;
            }
            m_base = base;
            fresh = true;
        } else {
            if (!TakeSharedLock(fd)) {
                close(fd);
                return false;
            }
            if (!StillNamed(sysName, fd)) {
                close(fd);
                continue;
            }
            struct stat st {};
            if (fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != mapSize) {
                // In use with another size (or being made right now).
                close(fd);
                if (st.st_size != 0 && static_cast<std::size_t>(st.st_size) != mapSize)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            void* base = mmap(nullptr, mapSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (base == MAP_FAILED) {
                close(fd);
                return false;
            }
            auto* header = static_cast<SegmentHeader*>(base);
            if (header->ready.load(std::memory_order_acquire) != kReadyMark || header->payloadSize != payloadSize) {
                // An initialiser died half-way; the next lone opener redoes it.
                munmap(base, mapSize);
                close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            m_base = base;
        }
        m_sysName = sysName;
        m_fd = fd;
        m_mapSize = mapSize;
        m_payloadSize = payloadSize;
        m_created = fresh;
        return true;
    }
    return false;
}

void SharedObjectSegment::Close()
{
    if (m_base) {
        munmap(m_base, m_mapSize);
        m_base = nullptr;
    }
    if (m_fd >= 0) {
        // The last user removes the name. Turning our shared lock into an
        // exclusive one succeeds only when no other handle is open.
        if (flock(m_fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(m_sysName, m_fd))
            shm_unlink(m_sysName.c_str());
        close(m_fd);
        m_fd = -1;
    }
    m_sysName.clear();
    m_mapSize = 0;
    m_payloadSize = 0;
    m_created = false;
}

int SharedObjectSegment::RemoveLeftovers()
{
    DIR* folder = opendir("/dev/shm");
    if (!folder)
        return 0;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        if (IsOtherRunObjectName(entry->d_name))
            names.push_back("/" + std::string(entry->d_name));
    }
    closedir(folder);

    int removed = 0;
    for (const std::string& name : names) {
        int fd = shm_open(name.c_str(), O_RDONLY | O_NOFOLLOW, 0);
        if (fd < 0)
            continue;
        struct stat st {};
        // Only our own; held means someone has a lock on it (a worker of the
        // old run that still ends), and such a name goes with its last holder.
        if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            StillNamed(name, fd) && shm_unlink(name.c_str()) == 0)
            ++removed;
        close(fd);
    }
    return removed;
}
