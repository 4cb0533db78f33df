// Launching workers with their four objects, sending commands, the pump that
// reads and acknowledges every report, and waiting for a worker's exit;
// workers still running at the end are killed.
#include "WindowSide.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/TempDir.h"

extern char** environ;

namespace qxtest {

WindowSide::WindowSide()
{
    m_channel.CreateOrOpen();
}

WindowSide::~WindowSide()
{
    for (pid_t pid : m_children) {
        if (kill(pid, 0) == 0)
            kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

pid_t WindowSide::Launch()
{
    const std::string path = BinDir() + "/Tovo";
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    m_children.push_back(pid);
    auto status = std::make_unique<ProcessStatusChannel>();
    if (status->CreateOrOpen(pid))
        status->WriteProcessId();
    m_workers[pid] = std::move(status);
    return pid;
}

SendResult WindowSide::Send(pid_t pid, int32_t command, const ConvertJob& job)
{
    ListFile_Process row;
    row.job = job;
    row.pid = pid;
    // Only this test sends in this namespace, so "busy" does not happen.
    return m_channel.SendCommand(row, command);
}

void WindowSide::Pump(int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        if (m_workers.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        for (auto& [pid, channel] : m_workers) {
            ProcessStatusBlock block{};
            if (channel->ReadReport(10, &block))
                m_reports[pid].push_back({std::chrono::steady_clock::now(), block});
        }
    } while (std::chrono::steady_clock::now() < until);
}

int WindowSide::WaitExit(pid_t pid, int timeoutMs)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            std::erase(m_children, pid);
            Pump(0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        Pump(20);
    }
    return -2;
}

void WindowSide::Forget(pid_t pid)
{
    m_workers.erase(pid);
}

}  // namespace qxtest
