#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/ProcessStatusChannel.h"
#include "platform/ChildProcess.h"

// One live worker as the conversion service knows it: the four objects of
// its job protocol side (status block, report gate, report and acknowledge
// events), its process, and what the progress reader last saw of its
// heartbeat. Owned by the service's list of live workers from the launch
// until the worker's final report has been handled.
struct ProgressMap {
    ProcessStatusChannel channel;
    // The worker's process: signalled and reaped through it, never by bare id.
    std::unique_ptr<ChildProcess> process;
    // Progress reader only: the heartbeat last seen in the block, and when the
    // worker last showed it is alive (launch, a command taken, a report, a
    // heartbeat that moved).
    int32_t lastHeartbeat = 0;
    std::atomic<int64_t> lastSignMs{NowMs()};  // written by the executor as well
    // When the worker was launched, and whether the reader has had a report
    // from it yet: until then it is starting up, and is judged by the
    // service's start-up bound rather than by its stall bound.
    const int64_t launchMs = NowMs();
    std::atomic<bool> reported{false};

    static int64_t NowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Touch() { lastSignMs.store(NowMs()); }

    // The parts of its row's split output that existed before it was
    // launched: not its own, so they stay when its output is deleted. Set by
    // the executor before the row knows the worker.
    std::vector<std::string> splitPartsBefore;

    // Set by the executor before it ends the worker for a Stop: an end found
    // before the Stopped report is in the block counts as stopped, not lost.
    std::atomic<bool> stopping{false};
    // Set before the service ends the worker because it stopped responding
    // (its heartbeat stood still, or a command did not reach it): its log
    // gives that as the reason of the failure.
    std::atomic<bool> unresponsive{false};
    // Set before the service ends a worker that made no report within the
    // start-up bound: its log gives that as the reason.
    std::atomic<bool> notStarted{false};

    // The process id as the status block holds it.
    int32_t Pid() const { return channel.Block() ? LoadStatusField(channel.Block()->pid) : -1; }
};
