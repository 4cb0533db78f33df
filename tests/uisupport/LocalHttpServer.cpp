#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {
constexpr int kMaxConnections = 8;
// One deadline, set at accept, covers both reading the request and answering it.
constexpr auto kConnectionBound = std::chrono::seconds(40);

int ListenLoopback(uint16_t* port)
{
    // The address's port stays 0, so the kernel picks a free port; getsockname then reads it back.
    // On failure -1 is returned and `*port` is untouched.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0)
        return -1;
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}
}  // namespace

uint16_t ClosedLoopbackPort()
{
    uint16_t port = 0;
    // The socket is closed right away, so the chosen port is free but has nothing listening.
    const int fd = ListenLoopback(&port);
    ::close(fd);
    return port;
}

LocalHttpServer::LocalHttpServer(Mode mode, std::string reply) : m_mode(mode), m_reply(std::move(reply))
{
    m_listen = ListenLoopback(&m_port);
    // The thread starts last, after the listening socket and port are set.
    m_thread = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer()
{
    Stop();
}

std::string LocalHttpServer::HostValue() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> LocalHttpServer::Requests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void LocalHttpServer::Stop()
{
    // Run sees the flag within about 100 ms; the listening socket is closed only after the join so
    // Run never polls a closed descriptor. A second call, as from the destructor, finds nothing to
    // join and -1.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
}

void LocalHttpServer::Run()
{
    using Clock = std::chrono::steady_clock;
    // `served` counts accepted connections; once 8 are served Run returns and later connections
    // wait in the backlog unanswered.
    for (int served = 0; served < kMaxConnections && !m_stop.load();) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            continue;
        ++served;
        const Clock::time_point until = Clock::now() + kConnectionBound;
        // The request, up to its empty line.
        std::string request;
        // Reading stops at a blank line (LF LF or CRLF CRLF), at 64 KiB, on stop, at the deadline,
        // or when the peer closes or fails; any body after the headers is not read.
        while (request.find("\n\n") == std::string::npos && request.find("\r\n\r\n") == std::string::npos &&
               request.size() < 65536 && !m_stop.load() && Clock::now() < until) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The request is stored even when incomplete or empty.
            m_requests.push_back(request);
        }
        if (m_mode == Mode::Silent) {
            // Incoming bytes are read and dropped, keeping the connection open with no reply until
            // the peer closes or the deadline passes.
            while (!m_stop.load() && Clock::now() < until) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 100) > 0) {
                    char b[256];
                    if (::recv(c, b, sizeof b, 0) <= 0)
                        break;  // the client gave up
                }
            }
        } else if (m_mode == Mode::Trickle) {
            // `next` starts at now, so the first "x" follows the reply at once and later ones
            // every 2 s: about 20 bytes within the 40 s deadline unless a send fails.
            bool open = ::send(c, m_reply.data(), m_reply.size(), MSG_NOSIGNAL) >= 0;
            Clock::time_point next = Clock::now();
            while (open && !m_stop.load() && Clock::now() < until) {
                if (Clock::now() >= next) {
                    open = ::send(c, "x", 1, MSG_NOSIGNAL) == 1;
                    next = Clock::now() + std::chrono::seconds(2);
                }
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 100) > 0) {
                    char b[256];
                    if (::recv(c, b, sizeof b, 0) <= 0)
                        break;  // the client gave up
                }
            }
        } else {
            std::string out = m_reply;
            if (m_mode == Mode::Flood)
                out.append(10 * 1024 * 1024, 'x');
            size_t sent = 0;
            while (sent < out.size() && !m_stop.load() && Clock::now() < until) {
                pollfd q{c, POLLOUT, 0};
                if (::poll(&q, 1, 100) <= 0)
                    continue;
                const ssize_t n =
                    ::send(c, out.data() + sent, std::min<size_t>(65536, out.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;  // the client closed
                sent += static_cast<size_t>(n);
                m_sent.store(static_cast<long long>(sent));
            }
        }
        ::close(c);
    }
}
