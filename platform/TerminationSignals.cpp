// Termination signals through a self-pipe: the handler writes the signal's
// number (a single byte, which write() delivers whole to a pipe) and does
// nothing else that is not safe in a signal handler.
#include "TerminationSignals.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// The write end while an object watches, else -1.
std::atomic<int> g_writeFd{-1};
// Set by the first signal: from then on a signal ends the process.
std::atomic<bool> g_endRequested{false};
// The actions in place before, given back by the destructor.
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount];

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

extern "C" void OnTerminationSignal(int signo)
{
    const int savedErrno = errno;
    if (g_endRequested.exchange(true)) {
        // The close has begun and is asked again: end now, by this signal.
        // It is blocked while its handler runs and is delivered, with the
        // default action, as soon as the handler returns.
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(signo, &dfl, nullptr);
        raise(signo);
    } else if (const int fd = g_writeFd.load(); fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signo);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    int expected = -1;
    if (!g_writeFd.compare_exchange_strong(expected, fds[1])) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    g_endRequested = false;

    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The three block one another while a handler runs, so that two that
    // come together are still taken as first and second.
    for (int signo : kSignals)
        sigaddset(&action.sa_mask, signo);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) {
        g_installed[i] = false;
        if (sigaction(kSignals[i], nullptr, &g_previous[i]) != 0 || g_previous[i].sa_handler == SIG_IGN)
            continue;
        g_installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    if (m_readFd < 0)
        return;
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_installed[i])
            sigaction(kSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
    g_writeFd = -1;
    close(m_writeFd);
    close(m_readFd);
}

int TerminationSignals::TakeSignal()
{
    if (m_readFd < 0)
        return 0;
    int first = 0;
    unsigned char buffer[16];
    for (;;) {
        const ssize_t got = read(m_readFd, buffer, sizeof(buffer));
        if (got > 0) {
            if (first == 0)
                first = buffer[0];
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return first;
    }
}
