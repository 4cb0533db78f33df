#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "common/JobProtocol.h"
#include "common/ProcessStatusBlock.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSharedMemory.h"
#include "platform/WaitResult.h"

// The four objects of one worker: its status block (named by its process
// id), its report gate "<pid>MutexPROCESS" (which only the worker takes),
// its report event "<pid>ExecPROCESS" and its acknowledgement event
// "<pid>DonePROCESS" (both automatic reset). The window program creates
// them right after launching the worker and closes them after the worker's
// final report; the worker creates or opens them at start-up and holds them
// until it ends. The objects go away when the last holder closes them.
//
// Report cycle, worker side (once per 100 ms): TakeGate (at most 250 ms),
// write the fields, Publish, WaitAcknowledge, ReleaseGate when acknowledged.
// Report cycle, window side: ReadReport.
//
// A published report stays readable until the window program acknowledges
// it. The worker writes the block again only once that report is settled
// (see TakeGate), so the window program never reads a half-written block,
// and an acknowledgement always belongs to the report it was given for.
class ProcessStatusChannel {
public:
    ProcessStatusChannel() = default;
    ~ProcessStatusChannel() { Close(); }
    ProcessStatusChannel(const ProcessStatusChannel&) = delete;
    ProcessStatusChannel& operator=(const ProcessStatusChannel&) = delete;

    // Creates or opens the four objects of worker `pid` and maps its block.
    // False (and nothing held) when any of them could not be had.
    bool CreateOrOpen(int32_t pid);
    void Close();
    bool IsOpen() const { return m_memory.IsOpen(); }
    // The file of one of the four objects of worker `pid` that another user
    // has made (which opening refuses), to tell the user about; empty when
    // there is none.
    static std::string ForeignObject(int32_t pid);
    int32_t Pid() const { return m_pid; }

    ProcessStatusBlock* Block() const { return static_cast<ProcessStatusBlock*>(m_memory.Data()); }

    // --- window program's side ---
    // Writes the process id into the block (after creating it).
    void WriteProcessId();
    // Waits at most timeoutMs for a report; when one is there, copies the
    // six fields into `out`, acknowledges it and returns true.
    bool ReadReport(int timeoutMs, ProcessStatusBlock* out);
    // Writes a final report in the worker's stead (state and status) and
    // signals it, for a worker the window program has ended itself; true
    // when written. A final state the worker wrote itself (Stopped, Finished
    // or Failed) is never overwritten: then nothing is written or signalled
    // and the result is false. The worker's own final report stands (and,
    // when it was published but not yet read, still waits for ReadReport).
    bool WriteFinalReport(int32_t state, int32_t status);

    // --- worker's side ---
    // The report gate, which its owner thread may take again (once per take
    // it must be released). Had only once the report published last is
    // settled: a report the window program has not begun to read is taken
    // back; one it is reading is waited for, at most timeoutMs (Timeout then,
    // and the gate is not had). A report left unacknowledged for
    // kFinalReportAckTimeoutMs is given up: the window program hangs or has
    // gone.
    WaitResult TakeGate(int timeoutMs);
    bool ReleaseGate() { return m_mutex.Release(); }
    // True when the report that the last TakeGate settled had been read
    // (its acknowledgement came late).
    bool SettledReportWasRead() const { return m_settledReportRead; }
    // Signals that a report is in the block.
    bool Publish();
    // Waits at most timeoutMs (kWaitForever: without limit) for the
    // acknowledgement of the published report.
    bool WaitAcknowledge(int timeoutMs);

private:
    int32_t m_pid = 0;
    NamedSharedMemory m_memory;  // "<pid>"
    NamedMutex m_mutex;          // "<pid>MutexPROCESS"
    NamedEvent m_exec;           // "<pid>ExecPROCESS"
    NamedEvent m_done;           // "<pid>DonePROCESS"
    // Worker side, the reporting thread's own:
    bool m_unacknowledged = false;  // a published report awaits its acknowledgement
    std::chrono::steady_clock::time_point m_publishedAt;
    bool m_settledReportRead = false;
};
