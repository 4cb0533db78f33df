// Spawning a child with its pidfd, signalling and reaping through it, and the
// background reaper thread that takes over children still running when their
// owner goes.
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ObjectName.h"

extern char** environ;

namespace {

// The pidfd calls by number: the C library's declarations lack C linkage.
int PidfdOpen(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

int PidfdSendSignal(int pidfd, int signal)
{
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// Reaps the children whose owners let go of them while they still ran. One
// thread for the life of the process, started on first use; it waits on the
// children's pidfds and on an eventfd that announces new ones.
class Reaper {
public:
    static Reaper& Instance()
    {
        static Reaper* reaper = new Reaper();  // lives until the process ends
        return *reaper;
    }

    void Adopt(int pidfd)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_pidfds.push_back(pidfd);
            if (!m_started) {
                m_started = true;
                std::thread(&Reaper::Run, this).detach();
            }
        }
        uint64_t one = 1;
        ssize_t written = write(m_wake, &one, sizeof one);
        (void)written;
    }

private:
    Reaper() : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    void Run()
    {
        for (;;) {
            std::vector<pollfd> fds;
            fds.push_back({m_wake, POLLIN, 0});
            {
                std::lock_guard<std::mutex> guard(m_lock);
                for (int fd : m_pidfds)
                    fds.push_back({fd, POLLIN, 0});
            }
            // The eventfd may be missing when the system ran out of them; then
            // new children are found by a periodic time-out. With it, the
            // thread sleeps until a child ends or a new one is handed over.
            const int timeoutMs = m_wake < 0 ? 1000 : -1;
            int ready = poll(fds.data() + (m_wake < 0 ? 1 : 0), fds.size() - (m_wake < 0 ? 1 : 0), timeoutMs);
            if (ready < 0 && errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (m_wake >= 0 && (fds[0].revents & POLLIN)) {
                uint64_t count;
                ssize_t got = read(m_wake, &count, sizeof count);
                (void)got;
            }
            std::lock_guard<std::mutex> guard(m_lock);
            for (size_t i = 0; i < m_pidfds.size();) {
                siginfo_t info{};
                int rc = waitid(P_PIDFD, static_cast<id_t>(m_pidfds[i]), &info, WEXITED | WNOHANG);
                bool gone = (rc == 0 && info.si_pid != 0) || (rc < 0 && errno == ECHILD);
                if (gone) {
                    close(m_pidfds[i]);
                    m_pidfds.erase(m_pidfds.begin() + static_cast<long>(i));
                } else {
                    ++i;
                }
            }
        }
    }

    std::mutex m_lock;
    std::vector<int> m_pidfds;  // m_lock
    bool m_started = false;     // m_lock
    int m_wake;
};

}  // namespace

ChildProcess::~ChildProcess()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pidfd < 0)
        return;
    if (!m_ended && !ReapLocked()) {
        Reaper::Instance().Adopt(m_pidfd);
        m_pidfd = -1;
        return;
    }
    close(m_pidfd);
    m_pidfd = -1;
}

void ChildProcess::SetEnvironmentVariable(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string prefix = name + "=";
    std::erase_if(m_extraEnvironment, [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
    m_extraEnvironment.push_back(prefix + value);
}

bool ChildProcess::Spawn(const std::string& path, const std::vector<std::string>& args, int* error)
{
    auto fail = [error](int code) {
        if (error)
            *error = code;
        return false;
    };
    if (path.empty() || path[0] != '/')
        return fail(EINVAL);

    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pid != -1)
        return fail(EBUSY);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    if (posix_spawnattr_init(&attr) != 0)
        return fail(ENOMEM);
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attr);
        return fail(ENOMEM);
    }
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A process group of its own: what a terminal sends to this program's
    // group (Ctrl+C, its closing) does not reach the child, which this
    // program ends in its own way.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    // No descriptor of this process reaches the child besides the standard three.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // The current environment, with the variables set for this child in
    // place of any of the same name. The child shares this run's named
    // objects, so the run part of their names goes with it (unless set here).
    std::vector<std::string> extras = m_extraEnvironment;
    const std::string runPrefix = std::string(kNamedObjectRunVariable) + "=";
    const std::string run = NamedObjectRun();
    if (!run.empty() && std::none_of(extras.begin(), extras.end(),
                                     [&](const std::string& entry) { return entry.rfind(runPrefix, 0) == 0; }))
        extras.push_back(runPrefix + run);
    std::vector<char*> envp;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const size_t nameLength = equals ? static_cast<size_t>(equals - *entry) : std::strlen(*entry);
        bool replaced = false;
        for (const std::string& extra : extras)
            replaced = replaced || (extra.size() > nameLength && extra[nameLength] == '=' &&
                                    extra.compare(0, nameLength, *entry, nameLength) == 0);
        if (!replaced)
            envp.push_back(*entry);
    }
    for (std::string& extra : extras)
        envp.push_back(extra.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return fail(rc);

    // The child is ours and not reaped yet, so its id cannot have been reused
    // between the spawn and this call.
    int pidfd = PidfdOpen(pid);
    if (pidfd < 0) {
        int code = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return fail(code);
    }
    fcntl(pidfd, F_SETFD, FD_CLOEXEC);
    m_pid = pid;
    m_pidfd = pidfd;
    m_ended = false;
    m_terminateCode = -1;
    if (error)
        *error = 0;
    return true;
}

int ChildProcess::Pid() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pid;
}

bool ChildProcess::Terminate(int exitCode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pidfd < 0 || m_ended || ReapLocked())
        return false;
    if (PidfdSendSignal(m_pidfd, SIGKILL) != 0)
        return false;
    if (m_terminateCode == -1)
        m_terminateCode = exitCode;
    return true;
}

bool ChildProcess::HasEnded()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pidfd < 0)
        return false;
    return m_ended || ReapLocked();
}

bool ChildProcess::WaitForEnd(int timeoutMs)
{
    int fd;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_pidfd < 0)
            return false;
        if (m_ended || ReapLocked())
            return true;
        fd = m_pidfd;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, wait);
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_ended || ReapLocked())
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

int ChildProcess::ExitCode() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_ended)
        return -1;
    if (m_statusUnknown)
        return kExitStatusUnknown;
    if (!m_signalled)
        return m_exitStatus;
    if (m_exitStatus == SIGKILL && m_terminateCode != -1)
        return m_terminateCode;
    return 128 + m_exitStatus;
}

int ChildProcess::TermSignal() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ended && m_signalled ? m_exitStatus : 0;
}

bool ChildProcess::ReapLocked()
{
    siginfo_t info{};
    int rc = waitid(P_PIDFD, static_cast<id_t>(m_pidfd), &info, WEXITED | WNOHANG);
    if (rc == 0 && info.si_pid != 0) {
        m_ended = true;
        m_signalled = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
        m_exitStatus = info.si_status;
        return true;
    }
    if (rc < 0 && errno == ECHILD) {
        // Reaped elsewhere (a wait for any child in this process): ended, status unknown.
        m_ended = true;
        m_signalled = false;
        m_statusUnknown = true;
        m_exitStatus = 0;
        return true;
    }
    return false;
}
