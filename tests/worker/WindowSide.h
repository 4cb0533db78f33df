#pragma once
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "common/ConvertJob.h"
#include "common/ProcessStatusChannel.h"
#include "common/SharedJobChannel.h"

namespace qxtest {

// One report as the window program's side read it.
struct SeenReport {
    std::chrono::steady_clock::time_point at;
    ProcessStatusBlock block;
};

// Plays the window program's side of the job protocol against real Tovo
// workers: launches them (as the conversion service does: no arguments,
// then creates the worker's four objects), sends commands through the
// shared block and reads and acknowledges every report.
class WindowSide {
public:
    WindowSide();
    ~WindowSide();

    // Starts a Tovo process; its pid, -1 on failure.
    pid_t Launch();
    SendResult Send(pid_t pid, int32_t command, const ConvertJob& job = ConvertJob());
    // Reads the reports of every live worker for `ms` milliseconds (each
    // worker looked at in turn, at most 50 ms each).
    void Pump(int ms);
    // Pumps until `pid` has sent a report for which `pred` holds; false
    // once it gives up. The wait ends as soon as the report is there: its
    // bound (timeoutMs, at least a minute, as many times longer as the
    // build's time limits) only decides when to give up, so that a loaded
    // machine gets a generous one.
    template <typename Pred>
    bool PumpUntil(pid_t pid, int timeoutMs, Pred pred)
    {
        constexpr int kLeastGiveUpMs = 60000;
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(std::max(timeoutMs, kLeastGiveUpMs)) * QX_TEST_WAIT_SCALE;
        std::size_t seen = 0;
        while (std::chrono::steady_clock::now() < until) {
            Pump(20);
            const auto& list = m_reports[pid];
            for (; seen < list.size(); ++seen) {
                if (pred(list[seen].block))
                    return true;
            }
        }
        return false;
    }
    // Waits for the process to end (pumping reports meanwhile); its exit
    // code, -2 when it did not end in time, -1 when killed by a signal.
    int WaitExit(pid_t pid, int timeoutMs);
    // Closes the window side's handles of a worker's objects.
    void Forget(pid_t pid);

    const std::vector<SeenReport>& Reports(pid_t pid) { return m_reports[pid]; }
    SharedJobChannel& Channel() { return m_channel; }

private:
    SharedJobChannel m_channel;
    std::map<pid_t, std::unique_ptr<ProcessStatusChannel>> m_workers;
    std::map<pid_t, std::vector<SeenReport>> m_reports;
    std::vector<pid_t> m_children;
};

}  // namespace qxtest
