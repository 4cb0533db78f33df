// The socket calls behind TcpClient, in sections: lifetime, waits,
// connecting (the update host included), transfers, host-name helpers and the
// SOCKS proxy handshakes.
#include "TcpClient.h"

#include "UpdateHost.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <new>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sends are split into pieces of at most this many bytes; SendPacedImpl also paces per piece, so
// this sets the rate's granularity.
constexpr int kChunkBytes = 4096;
constexpr int kPacedSleepSliceMs = 500;
// Poll slice used while an abort check is set, so even an endless wait asks it every 100 ms.
constexpr int kAbortPollMs = 100;

// Writes `text` into the caller's buffer, cut so that it fits with its
// terminating zero.
void CopyCut(const std::string& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string DottedText(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address, text, sizeof text))
        return {};
    return text;
}

// Every IPv4 address of a host name, in the resolver's order.
bool ResolveAll(const std::string& name, std::vector<in_addr>& out, std::string* canonical = nullptr)
{
    // Only IPv4 stream entries are asked for, so each address comes once and not once per socket
    // type.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (canonical)
        hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    // Any resolver error or an empty list gives plain false; the resolver's code is not kept.
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list)
        return false;
    if (canonical && list->ai_canonname)
        *canonical = list->ai_canonname;
    // Appends to out without clearing it; callers pass an empty vector and take front() as the
    // preferred address.
    for (addrinfo* a = list; a; a = a->ai_next)
        if (a->ai_family == AF_INET)
            out.push_back(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr);
    freeaddrinfo(list);
    return !out.empty();
}

bool ParseDotted(const char* text, int length, in_addr& out)
{
    if (!text || length < 0)
        return false;
    const std::string copy(text, static_cast<size_t>(length));
    // A zero byte inside would make inet_aton stop there and take a prefix as the whole address,
    // so such text is never dotted.
    if (copy.find('\0') != std::string::npos)
        return false;
    return inet_aton(copy.c_str(), &out) != 0;
}

}  // namespace

TcpClient::TcpClient()
{
    ResetAddress();
}

// At most sizeof m_address bytes are copied, so a longer peer record can't overrun it.
TcpClient::TcpClient(int socket, const sockaddr* peer, socklen_t peerLength) : m_socket(socket), m_connected(1)
{
    ResetAddress();
    if (peer && peerLength > 0)
        std::memcpy(&m_address, peer, std::min<size_t>(peerLength, sizeof m_address));
}

TcpClient::~TcpClient()
{
    Close();
}

void TcpClient::ResetAddress()
{
    std::memset(&m_address, 0, sizeof m_address);
    m_address.sin_family = AF_INET;
}

// ---------------------------------------------------------------- lifetime

int TcpClient::Create()
{
    // Any earlier socket is closed first, so Create always starts an unconnected client; a failed
    // socket call returns 0 with no code.
    Close();
    ResetAddress();
    m_connected = 0;
    m_lastError = 0;
    m_nonBlocking = false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    const int off = 0;
    // Out-of-band bytes stay out of the normal stream. On failure the new descriptor is closed and
    // m_socket stays -1.
    if (setsockopt(fd, SOL_SOCKET, SO_OOBINLINE, &off, sizeof off) != 0) {
        StoreErrno(errno);
        ::close(fd);
        return 0;
    }
    m_socket = fd;
    return 1;
}

void TcpClient::Close()
{
    // Without a socket nothing happens, so Close may be called again, as the destructor does.
    if (m_socket < 0)
        return;
    m_connected = 0;
    ::close(m_socket);
    m_socket = -1;
}

int TcpClient::CloseChecked()
{
    if (m_socket < 0)
        return 1;
    m_connected = 0;
    const int result = ::close(m_socket);
    // The descriptor is dropped whatever close returned; a failure is only reported.
    m_socket = -1;
    if (result != 0) {
        StoreErrno(errno);
        return 0;
    }
    return 1;
}

int TcpClient::Reopen()
{
    // An unconnected client keeps its socket, open or not, and counts as success.
    if (!m_connected)
        return 1;
    if (!CloseChecked())
        return 0;
    ResetAddress();
    m_connected = 0;
    m_lastError = 0;
    m_nonBlocking = false;
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_socket >= 0 ? 1 : 0;
}

int TcpClient::TakeOver(TcpClient& source)
{
    // Taking over from itself must not close its own socket.
    if (&source == this)
        return 1;
    Close();
    m_socket = source.m_socket;
    m_connected = source.m_connected;
    m_lastError = source.m_lastError;
    m_address = source.m_address;
    m_nonBlocking = source.m_nonBlocking;
    // The source is left like a new client without a socket, so its destructor closes nothing.
    source.m_socket = -1;
    source.m_connected = 0;
    source.m_lastError = 0;
    source.m_nonBlocking = false;
    source.ResetAddress();
    return 1;
}

// ---------------------------------------------------------------- waits

int TcpClient::Wait(WaitFor what, int seconds)
{
    if (m_socket < 0)
        return -1;
    const bool limited = seconds >= 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limited ? seconds : 0);
    pollfd p{m_socket, static_cast<short>(what == WaitFor::Read ? POLLIN : POLLOUT), 0};
    for (;;) {
        // -1 lets poll block without limit; an abort check cuts the wait into 100 ms slices.
        // Example: seconds 2 with a check polls min(100, time left) about twenty times.
        int sliceMs = m_aborted ? kAbortPollMs : -1;
        if (limited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            const int leftMs = left > 0 ? static_cast<int>(left) : 0;
            sliceMs = sliceMs < 0 ? leftMs : std::min(sliceMs, leftMs);
        }
        p.revents = 0;
        // A zero slice (seconds 0, or the deadline passed) makes poll a pure check, after which
        // the deadline test returns 0.
        const int r = ::poll(&p, 1, sliceMs);
        if (r < 0) {
            // A signal only interrupts the poll; the loop recomputes the time left and polls
            // again.
            if (errno == EINTR)
                continue;
            StoreErrno(errno);
            return -1;
        }
        if (r > 0) {
            if (p.revents & POLLNVAL) {
                StoreErrno(EBADF);
                return -1;
            }
            // Readable, writable, or an error or hang-up that the following
            // call reports.
            return 1;
        }
        // The abort check is asked only after a slice ran out, never when the socket became ready.
        if (m_aborted && m_aborted()) {
            StoreErrno(ECANCELED);
            return -1;
        }
        // Running out stores no code; callers that count it as failure store ETIMEDOUT themselves.
        if (limited && Clock::now() >= deadline)
            return 0;
    }
}

bool TcpClient::CheckConnected()
{
    if (m_socket < 0)
        return false;
    // An existing socket that is not connected gets kErrNotConnected; without a socket there is no
    // code.
    if (!m_connected) {
        m_lastError = kErrNotConnected;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- connecting

int TcpClient::ConnectToUpdateHost()
{
    // The socket is created on first use, so a fresh client can connect directly.
    if (m_socket < 0 && !Create())
        return 0;
    const UpdateHostAddress host = UpdateHost();
    ResetAddress();
    m_address.sin_port = htons(host.port);
    in_addr address{};
    // A dotted name is used as is; any other name takes its first resolved IPv4 address.
    if (inet_aton(host.name.c_str(), &address) == 0) {
        std::vector<in_addr> all;
        if (!ResolveAll(host.name, all)) {
            m_lastError = kErrNoAddress;
            return 0;
        }
        address = all.front();
    }
    m_address.sin_addr = address;
    const sockaddr* target = reinterpret_cast<const sockaddr*>(&m_address);

    // On a socket made non-blocking by SetNonBlocking the connect is only started; PollConnected
    // later sets m_connected.
    if (m_nonBlocking) {
        if (::connect(m_socket, target, sizeof m_address) == 0) {
            m_connected = 1;
            return 1;
        }
        if (errno == EINPROGRESS || errno == EWOULDBLOCK || errno == EALREADY)
            m_lastError = kErrInProgress;
        else
            StoreErrno(errno);
        return 0;
    }

    // A blocking socket: connect without blocking, bounded by the time-out.
    const int flags = fcntl(m_socket, F_GETFL);
    // The original flags are kept so they can be put back after the bounded connect.
    if (flags < 0 || fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        StoreErrno(errno);
        return 0;
    }
    int result = 0;
    if (::connect(m_socket, target, sizeof m_address) == 0) {
        result = 1;
    } else if (errno != EINPROGRESS) {
        StoreErrno(errno);
    } else {
        // Writable means the connect ended, well or badly, and SO_ERROR tells which; an abort
        // gives -1 with ECANCELED already stored.
        const int ready = Wait(WaitFor::Write, m_connectTimeoutSeconds);
        if (ready == 0) {
            StoreErrno(ETIMEDOUT);
        } else if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                StoreErrno(errno);
            else if (error != 0)
                StoreErrno(error);
            else
                result = 1;
        }
    }
    // The original blocking mode comes back on every path once the flags were changed, success or
    // not.
    fcntl(m_socket, F_SETFL, flags);
    if (result)
        m_connected = 1;
    return result;
}

int TcpClient::Bind(uint16_t port, const char* address)
{
    if (m_connected) {
        StoreErrno(EISCONN);
        return 0;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // A null address binds every local address; text inet_aton rejects gives EINVAL.
    if (address && inet_aton(address, &local.sin_addr) == 0) {
        StoreErrno(EINVAL);
        return 0;
    }
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        StoreErrno(errno);
        return 0;
    }
    return 1;
}

int TcpClient::Listen()
{
    if (::listen(m_socket, 5) != 0) {
        StoreErrno(errno);
        return 0;
    }
    return 1;
}

TcpClient* TcpClient::Accept()
{
    // With an abort check on a blocking socket, Wait runs first so accept4 is reached only with a
    // connection pending; otherwise accept4 blocks, or fails at once when non-blocking.
    if (m_aborted && !m_nonBlocking && Wait(WaitFor::Read, kNoLimit) < 0)
        return nullptr;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(m_socket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
        StoreErrno(errno);
        return nullptr;
    }
    // If allocation fails, no object owns the accepted descriptor, so it is closed here.
    TcpClient* client = new (std::nothrow) TcpClient(fd, reinterpret_cast<sockaddr*>(&peer), length);
    if (!client) {
        ::close(fd);
        m_lastError = kErrNoMemory;
    }
    return client;
}

int TcpClient::SetNonBlocking(int mode)
{
    if (m_socket < 0)
        return 0;
    const int flags = fcntl(m_socket, F_GETFL);
    const int wanted = mode ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (flags < 0 || fcntl(m_socket, F_SETFL, wanted) < 0) {
        StoreErrno(errno);
        return 0;
    }
    // m_nonBlocking decides how ConnectToUpdateHost and Accept behave.
    m_nonBlocking = mode != 0;
    return 1;
}

int TcpClient::PollConnected()
{
    if (m_socket < 0)
        return 0;
    if (m_connected)
        return 1;
    // A zero-second wait: a connect still under way returns 0 with no code, so the caller can ask
    // again.
    const int ready = Wait(WaitFor::Write, 0);
    if (ready <= 0)
        return 0;
    // Writable: the connect has ended; it succeeded only without a socket error.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        // If getsockopt itself failed, error is still 0, so errno is stored.
        StoreErrno(error ? error : errno);
        return 0;
    }
    m_connected = 1;
    return 1;
}

int TcpClient::IsWritable()
{
    // A zero wait never blocks; an error or hang-up on the socket also counts as ready.
    return m_socket >= 0 && Wait(WaitFor::Write, 0) == 1 ? 1 : 0;
}

int TcpClient::IsReadable()
{
    return m_socket >= 0 && Wait(WaitFor::Read, 0) == 1 ? 1 : 0;
}

int TcpClient::WaitAndMarkClosed()
{
    if (!m_connected)
        return 1;
    // Any readable event ends the wait, incoming data as well as the peer's close; nothing is read
    // and the socket stays open.
    if (Wait(WaitFor::Read, kNoLimit) < 0)
        return 0;
    m_connected = 0;
    return 1;
}

int TcpClient::GetPeerAddress(char* buffer, int size)
{
    // m_address names the peer only after a connect or for an accepted client.
    if (!m_connected) {
        m_lastError = kErrNotConnected;
        return 0;
    }
    CopyCut(DottedText(m_address.sin_addr), buffer, size);
    return 1;
}

uint16_t TcpClient::LocalPort() const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (m_socket < 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

// ---------------------------------------------------------------- transfers

int TcpClient::Send(const void* data, int length)
{
    return SendWithTimeout(data, length, kNoLimit);
}

int TcpClient::SendWithTimeout(const void* data, int length, int seconds)
{
    if (!CheckConnected())
        return 0;
    if (length < 0 || (length > 0 && !data)) {
        StoreErrno(EINVAL);
        return 0;
    }
    // One wait, then one send that may take fewer bytes than length; the count is returned, so
    // callers loop as SendChunk does.
    const int ready = Wait(WaitFor::Write, seconds);
    if (ready <= 0) {
        if (ready == 0)
            StoreErrno(ETIMEDOUT);
        return 0;
    }
    const ssize_t sent = ::send(m_socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (sent < 0) {
        StoreErrno(errno);
        return 0;
    }
    return static_cast<int>(sent);
}

int TcpClient::SendEmpty(int seconds)
{
    static const char nothing = 0;
    SendWithTimeout(&nothing, 0, seconds);
    return 0;
}

int TcpClient::Receive(void* buffer, int size)
{
    int timedOut = 0;
    return ReceiveReportingTimeout(buffer, size, kNoLimit, timedOut);
}

int TcpClient::ReceiveWithTimeout(void* buffer, int size, int seconds)
{
    int timedOut = 0;
    return ReceiveReportingTimeout(buffer, size, seconds, timedOut);
}

int TcpClient::ReceiveReportingTimeout(void* buffer, int size, int seconds, int& timedOut)
{
    // timedOut is cleared on entry and set only when the wait ran out, telling a time-out apart
    // from the other zero results.
    timedOut = 0;
    if (!CheckConnected())
        return 0;
    if (size <= 0 || !buffer) {
        StoreErrno(EINVAL);
        return 0;
    }
    const int ready = Wait(WaitFor::Read, seconds);
    if (ready <= 0) {
        if (ready == 0) {
            timedOut = 1;
            StoreErrno(ETIMEDOUT);
        }
        return 0;
    }
    // A peer that closed gives 0 with no new code stored.
    const ssize_t got = ::recv(m_socket, buffer, static_cast<size_t>(size), 0);
    if (got < 0) {
        StoreErrno(errno);
        return 0;
    }
    return static_cast<int>(got);
}

int TcpClient::SendChunk(const uint8_t* data, int length, int seconds, bool pieceWithTimeout)
{
    int sent = 0;
    // Each piece gets its own full time-out: two partial sends with seconds 5 may together wait up
    // to 10 s.
    while (sent < length) {
        int n = 0;
        if (pieceWithTimeout) {
            n = SendWithTimeout(data + sent, length - sent, seconds);
        } else {
            if (!CheckConnected())
                return 0;
            const int ready = Wait(WaitFor::Write, seconds);
            if (ready <= 0) {
                if (ready == 0)
                    StoreErrno(ETIMEDOUT);
                return 0;
            }
            const ssize_t r = ::send(m_socket, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
            if (r < 0) {
                StoreErrno(errno);
                return 0;
            }
            n = static_cast<int>(r);
        }
        // A piece that sends nothing ends the loop as failure, so it cannot spin without progress.
        if (n <= 0)
            return 0;
        sent += n;
    }
    return 1;
}

int TcpClient::SendAll(const void* data, int length)
{
    return SendAllWithTimeout(data, length, kNoLimit);
}

int TcpClient::SendAllWithTimeout(const void* data, int length, int seconds)
{
    // Length 0 succeeds without touching the socket; a negative length or missing data fails with
    // no code.
    if (length < 0 || (length != 0 && !data))
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int remaining = length;
    while (remaining > 0) {
        // Example: 10000 bytes go out as 4096, 4096 and 1808.
        const int chunk = std::min(kChunkBytes, remaining);
        if (!SendChunk(bytes, chunk, seconds, false))
            return 0;
        bytes += chunk;
        remaining -= chunk;
    }
    return 1;
}

int TcpClient::SendPaced(const void* data, int length, uint32_t bytesPerSecond)
{
    return SendPacedImpl(data, length, bytesPerSecond, kNoLimit, false);
}

int TcpClient::SendPacedWithTimeout(const void* data, int length, uint32_t bytesPerSecond, int seconds)
{
    return SendPacedImpl(data, length, bytesPerSecond, seconds, true);
}

int TcpClient::SendPacedImpl(const void* data, int length, uint32_t bytesPerSecond, int seconds, bool timed)
{
    // A rate of 0 would divide by zero in the pause below.
    if (bytesPerSecond == 0) {
        StoreErrno(EINVAL);
        return 0;
    }
    if (length < 0 || (length != 0 && !data))
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int remaining = length;
    while (remaining > 0) {
        const int chunk = std::min(kChunkBytes, remaining);
        const Clock::time_point before = Clock::now();
        const int complete = SendChunk(bytes, chunk, seconds, timed);
        const Clock::time_point after = Clock::now();
        if (!complete)
            return 0;
        bytes += chunk;
        remaining -= chunk;
        const int64_t tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(after - before).count();
        // Target time per chunk minus what the send took. Example: 4096 bytes at 8192 bytes per
        // second target 500 ms; a 120 ms send leaves 380 ms. A slower send gives no pause.
        int64_t pauseMs = static_cast<int64_t>(static_cast<uint64_t>(chunk) * 1000u / bytesPerSecond) - tookMs;
        while (pauseMs > 0) {
            const int64_t slice = std::min<int64_t>(pauseMs, kPacedSleepSliceMs);
            // Slices of at most 500 ms let an abort be noticed at most that late instead of after
            // the whole pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
            pauseMs -= slice;
            if (!m_connected)
                return 0;
            if (m_aborted && m_aborted()) {
                StoreErrno(ECANCELED);
                return 0;
            }
        }
    }
    return 1;
}

int TcpClient::ReceiveAll(void* buffer, int length)
{
    return ReceiveAllImpl(buffer, length, kNoLimit);
}

int TcpClient::ReceiveAllWithTimeout(void* buffer, int length, int seconds)
{
    return ReceiveAllImpl(buffer, length, seconds);
}

int TcpClient::ReceiveAllImpl(void* buffer, int length, int seconds)
{
    // Length 0 succeeds before any connected check.
    if (length == 0)
        return 1;
    if (length < 0 || !buffer)
        return 0;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int got = 0;
    // Each recv gets its own time-out, so the whole read can exceed seconds.
    while (got < length) {
        if (!CheckConnected())
            return 0;
        const int ready = Wait(WaitFor::Read, seconds);
        if (ready <= 0) {
            if (ready == 0)
                StoreErrno(ETIMEDOUT);
            return 0;
        }
        const ssize_t r = ::recv(m_socket, bytes + got, static_cast<size_t>(length - got), 0);
        if (r < 0) {
            StoreErrno(errno);
            return 0;
        }
        // The peer closed before length bytes arrived: failure without a new code, bytes already
        // read left in the buffer.
        if (r == 0)
            return 0;
        got += static_cast<int>(r);
    }
    return 1;
}

// ---------------------------------------------------------------- host helpers

int TcpClient::GetLocalAddress(char* buffer, int size)
{
    // The host name is read into the caller's buffer and then replaced by its first IPv4 address
    // as dotted text.
    if (!buffer || size <= 0 || gethostname(buffer, static_cast<size_t>(size)) != 0)
        return 0;
    // gethostname need not terminate a name it cut, so the last byte is forced to zero.
    buffer[size - 1] = '\0';
    std::vector<in_addr> all;
    if (!ResolveAll(buffer, all))
        return 0;
    CopyCut(DottedText(all.front()), buffer, size);
    return 1;
}

int TcpClient::GetLocalHostName(char* buffer, int size)
{
    if (!buffer || size <= 0 || gethostname(buffer, static_cast<size_t>(size)) != 0)
        return 0;
    buffer[size - 1] = '\0';
    std::vector<in_addr> all;
    std::string official;
    // Fails when the name has no IPv4 address, even if a canonical name came back.
    if (!ResolveAll(buffer, all, &official))
        return 0;
    std::memset(buffer, 0, static_cast<size_t>(size));
    CopyCut(official.empty() ? std::string(buffer) : official, buffer, size);
    return 1;
}

int TcpClient::ResolveHost(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // buffer holds the name on entry and the dotted address on return; strnlen keeps the read
    // within size.
    const std::string name(buffer, strnlen(buffer, static_cast<size_t>(size)));
    std::vector<in_addr> all;
    if (!ResolveAll(name, all))
        return 0;
    CopyCut(DottedText(all.front()), buffer, size);
    return 1;
}

int TcpClient::ResolveAddress(const char* addressText, char* buffer, int size)
{
    in_addr address{};
    if (!addressText || inet_aton(addressText, &address) == 0)
        return 0;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr = address;
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes a missing name a failure instead of returning the dotted text.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) != 0)
        return 0;
    CopyCut(host, buffer, size);
    return 1;
}

int TcpClient::IsAddressText(const char* text)
{
    in_addr address{};
    return text && inet_aton(text, &address) != 0 ? 1 : 0;
}

uint32_t TcpClient::AddressFromText(const char* text)
{
    in_addr address{};
    if (!text || inet_aton(text, &address) == 0)
        return 0;
    // Network byte order; 0 both on failure and for 0.0.0.0.
    return address.s_addr;
}

int TcpClient::IsLocalAddress(const char* addressText)
{
    if (!addressText)
        return 0;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return 0;
    std::vector<in_addr> all;
    if (!ResolveAll(name, all))
        return 0;
    // An exact text match: 127.1 or leading zeros never match, and loopback matches only if the
    // resolver lists it for the host name.
    for (const in_addr& a : all)
        if (DottedText(a) == addressText)
            return 1;
    return 0;
}

// ---------------------------------------------------------------- SOCKS

// The handshake requests go out as one block each: proxies commonly read a
// request with a single receive and drop one that arrives in pieces.
int TcpClient::SendSocks4Connect(uint16_t port, const char* host, int hostLength, const char* userId, int userIdLength)
{
    if (!host || hostLength < 0)
        return 0;
    in_addr address{};
    const bool dotted = ParseDotted(host, hostLength, address);
    std::vector<uint8_t> request = {
        0x04, 0x01, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port & 0xFF), 0, 0, 0, 1};
    if (dotted)
        std::memcpy(request.data() + 4, &address.s_addr, 4);
    // A user id is added only with both pointer and length; the zero after it always goes.
    if (userIdLength > 0 && userId)
        request.insert(request.end(), userId, userId + userIdLength);
    request.push_back(0);
    if (!dotted) {
        request.insert(request.end(), host, host + hostLength);
        request.push_back(0);
    }
    return SendAll(request.data(), static_cast<int>(request.size()));
}

int TcpClient::ReadSocks4Reply(int& status)
{
    uint8_t reply[8] = {};
    status = -1;
    if (!ReceiveAll(reply, sizeof reply))
        return 0;
    status = reply[1];
    // 0x5A is the granted code; any other status byte gives 0 and stays in status.
    return status == 0x5A ? 1 : 0;
}

int TcpClient::SendSocks5Greeting()
{
    // Version 5 offering two methods: 0, no authentication, and 2, user name and password.
    static const uint8_t greeting[4] = {0x05, 0x02, 0x00, 0x02};
    return SendAll(greeting, sizeof greeting);
}

int TcpClient::ReadSocks5MethodReply(int& method)
{
    uint8_t reply[2] = {};
    method = -1;
    if (!ReceiveAll(reply, sizeof reply))
        return 0;
    method = reply[1];
    // Only the two offered methods pass; any other byte, such as 0xFF, gives 0 and stays in
    // method.
    return method == 0 || method == 2 ? 1 : 0;
}

int TcpClient::SendSocks5Login(const char* userName, int userNameLength, const char* password, int passwordLength)
{
    // Each length travels in one byte.
    if (userNameLength < 0 || userNameLength > 255 || passwordLength < 0 || passwordLength > 255 ||
        (userNameLength > 0 && !userName) || (passwordLength > 0 && !password)) {
        StoreErrno(EINVAL);
        return 0;
    }
    // Sub-negotiation version 1, then each field after its one-byte length.
    std::vector<uint8_t> request = {0x01, static_cast<uint8_t>(userNameLength)};
    if (userNameLength > 0)
        request.insert(request.end(), userName, userName + userNameLength);
    request.push_back(static_cast<uint8_t>(passwordLength));
    if (passwordLength > 0)
        request.insert(request.end(), password, password + passwordLength);
    return SendAll(request.data(), static_cast<int>(request.size()));
}

int TcpClient::ReadSocks5LoginReply(int& status)
{
    uint8_t reply[2] = {};
    status = -1;
    if (!ReceiveAll(reply, sizeof reply))
        return 0;
    status = reply[1];
    return status == 0 ? 1 : 0;
}

int TcpClient::SendSocks5Connect(const char* host, int hostLength, uint16_t port)
{
    if (!host || hostLength < 0)
        return 0;
    in_addr address{};
    // A dotted host is sent as 4 address bytes whatever its text length; only a name is bound by
    // the one-byte length.
    const bool dotted = ParseDotted(host, hostLength, address);
    if (!dotted && (hostLength == 0 || hostLength > 255)) {
        // The name's length travels in one byte.
        StoreErrno(hostLength == 0 ? EINVAL : ENAMETOOLONG);
        return 0;
    }
    // Version 5, command 1 (connect), reserved 0, then address type 1 (IPv4) or 3 (name).
    std::vector<uint8_t> request = {0x05, 0x01, 0x00, static_cast<uint8_t>(dotted ? 0x01 : 0x03)};
    if (dotted) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&address.s_addr);
        request.insert(request.end(), bytes, bytes + 4);
    } else {
        request.push_back(static_cast<uint8_t>(hostLength));
        request.insert(request.end(), host, host + hostLength);
    }
    request.push_back(static_cast<uint8_t>(port >> 8));
    request.push_back(static_cast<uint8_t>(port & 0xFF));
    return SendAll(request.data(), static_cast<int>(request.size()));
}

int TcpClient::ReadSocks5ConnectReply(int& reply)
{
    reply = -1;
    uint8_t head[2] = {};
    // A nonzero reply code returns 0 here with no error stored and the rest of the reply unread.
    if (!ReceiveAll(head, 2))
        return 0;
    reply = head[1];
    if (reply != 0)
        return 0;
    uint8_t kind[2] = {};
    if (!ReceiveAll(kind, 2))
        return 0;
    int addressLength = 0;
    switch (kind[1]) {
    case 0x01: addressLength = 4; break;
    case 0x04: addressLength = 16; break;
    case 0x03: {
        uint8_t length = 0;
        // A name comes after its one-byte length, so at most 255 bytes follow.
        if (!ReceiveAll(&length, 1))
            return 0;
        addressLength = length;
        break;
    }
    default: StoreErrno(EPROTO); return 0;
    }
    // 1024 bytes hold the largest address, 255 bytes; address and port are read only to clear
    // them, leaving relayed data next.
    uint8_t address[1024];
    uint8_t port[2];
    return ReceiveAll(address, addressLength) && ReceiveAll(port, 2) ? 1 : 0;
}
