// The socket calls behind LocalSocket and LocalListener: non-blocking
// descriptors waited on with poll against a deadline, the peer's user from
// SO_PEERCRED, and the replacing of a socket file left behind.
#include "LocalSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

bool MakeAddress(const std::string& path, sockaddr_un* address)
{
    // The memset also supplies the terminating zero, which is why the size must stay below
    // sun_path's length rather than equal it.
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.data(), path.size());
    return true;
}

// Milliseconds left until `end`, at least 0.
int MsLeft(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events` or the time is up: true when ready.
bool WaitFor(int fd, short events, Clock::time_point end)
{
    for (;;) {
        pollfd p{fd, events, 0};
        // The time left is taken again on each pass, so a retry after EINTR waits only the rest; a
        // deadline already past polls with 0 and just looks.
        const int n = ::poll(&p, 1, MsLeft(end));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept
{
    // Without this guard a self-move would close the descriptor and then copy the closed number
    // back.
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void LocalSocket::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool LocalSocket::Connect(const std::string& path, int timeoutMs)
{
    // Any earlier connection is dropped first, and every failure below leaves m_fd at -1.
    Close();
    sockaddr_un address;
    if (!MakeAddress(path, &address))
        return false;
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // A negative timeoutMs gives a deadline already past, so a pending connect is checked once
    // without waiting.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // A full backlog makes a local connect wait (EAGAIN) like a remote one
        // (EINPROGRESS): then the socket turns writable once it is through.
        int error = errno;
        if (error == EINPROGRESS || error == EAGAIN) {
            socklen_t length = sizeof(error);
            // SO_ERROR holds the connect's outcome, 0 when it went through; no writability in time
            // or a failed getsockopt both count as a time-out.
            if (!WaitFor(m_fd, POLLOUT, end) || ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = ETIMEDOUT;
        }
        if (error != 0) {
            Close();
            return false;
        }
    }
    // The user check runs after an immediate connect as well as after a waited one.
    if (!PeerIsThisUser()) {
        Close();
        return false;
    }
    return true;
}

bool LocalSocket::WriteAll(const std::string& data, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (m_fd >= 0 && sent < data.size()) {
        // MSG_NOSIGNAL makes a closed peer an EPIPE error here instead of a SIGPIPE to the
        // process.
        const ssize_t n = ::send(m_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // All waits share one deadline, so the whole send, not each chunk, is bounded by
            // timeoutMs.
            if (!WaitFor(m_fd, POLLOUT, end))
                return false;
        } else {
            return false;
        }
    }
    // An empty `data` on a closed socket still returns false.
    return m_fd >= 0;
}

bool LocalSocket::ReadAvailable(std::string* buffer)
{
    char chunk[256];
    while (m_fd >= 0) {
        // Drains until the socket would block; recv returning 0 is the peer's close and ends in
        // false.
        const ssize_t n = ::recv(m_fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n > 0)
            buffer->append(chunk, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return false;
}

bool LocalSocket::ReadLine(std::string* buffer, size_t maxBytes, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const bool open = ReadAvailable(buffer);
        // The newline is looked for before the close is considered, so a line that arrived just
        // before the close still counts.
        if (buffer->find('\n') != std::string::npos)
            return true;
        // maxBytes is checked only between reads, and one ReadAvailable takes everything waiting,
        // so the buffer may already exceed it.
        if (!open || buffer->size() > maxBytes || !WaitFor(m_fd, POLLIN, end))
            return false;
    }
}

bool LocalSocket::PeerIsThisUser() const
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    // The length check makes sure the whole credential was filled in before its uid is compared
    // with the effective user.
    return m_fd >= 0 && ::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof(peer) &&
           peer.uid == ::geteuid();
}

bool LocalListener::Listen(const std::string& path)
{
    Close();
    sockaddr_un address;
    if (!MakeAddress(path, &address))
        return false;
    // Only a socket is replaced: a file or folder of that name stays.
    struct stat existing;
    // lstat does not follow a symbolic link, so a link at the path is not a socket and makes
    // Listen fail.
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode) || ::unlink(path.c_str()) != 0)
            return false;
    }
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        Close();
        return false;
    }
    // Recorded before chmod and listen so that Close on their failure also removes the bound
    // socket file.
    m_path = path;
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(m_fd, 8) != 0) {
        Close();
        return false;
    }
    return true;
}

LocalSocket LocalListener::Accept()
{
    while (m_fd >= 0) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // EAGAIN, meaning nothing waits, and other errors fall out of the loop to the closed
            // socket.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        LocalSocket socket(fd);
        // A connection from another user is closed when `socket` goes out of scope, and the next
        // waiting one is tried.
        if (socket.PeerIsThisUser())
            return socket;
    }
    return LocalSocket();
}

void LocalListener::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Only a path this object bound is removed; after a failed bind m_path is still empty.
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
        m_path.clear();
    }
}
