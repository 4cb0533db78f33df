// Opening one worker's four objects by its process id, and the reads and
// writes of its status block: the window side's ReadReport, the final report.
#include "ProcessStatusChannel.h"

#include <atomic>
#include <utility>

#include "common/JobCodes.h"

// Close comes first, so a channel opened again, perhaps for another pid, gives up its old objects
// and clears the worker-side flags before anything new is held.
bool ProcessStatusChannel::CreateOrOpen(int32_t pid)
{
    Close();
    if (pid <= 0)
        return false;
    // The chain stops at the first object that cannot be had. The block is sized to the 24-byte
    // ProcessStatusBlock. Both events reset automatically, so one successful wait consumes one
    // signal.
    bool ok = m_memory.CreateOrOpen(StatusBlockName(pid), sizeof(ProcessStatusBlock)) &&
              m_mutex.CreateOrOpen(StatusMutexName(pid)) &&
              m_exec.CreateOrOpen(StatusExecEventName(pid), NamedEvent::ResetMode::Automatic) &&
              m_done.CreateOrOpen(StatusDoneEventName(pid), NamedEvent::ResetMode::Automatic);
    if (!ok) {
        // A partial open is undone, because IsOpen looks only at the mapped block and would report
        // a channel with some objects missing as open.
        Close();
        return false;
    }
    // m_pid is set only when all four objects are held; after Close it is 0.
    m_pid = pid;
    return true;
}

std::string ProcessStatusChannel::ForeignObject(int32_t pid)
{
    if (pid <= 0)
        return {};
    const std::pair<NamedObjectKind, std::string> objects[] = {
        {NamedObjectKind::SharedMemory, StatusBlockName(pid)},
        {NamedObjectKind::Mutex, StatusMutexName(pid)},
        {NamedObjectKind::Event, StatusExecEventName(pid)},
        {NamedObjectKind::Event, StatusDoneEventName(pid)},
    };
    // The objects are checked in the order block, gate, report event, acknowledgement event, and
    // the first one another user made is the one reported.
    for (const auto& [kind, name] : objects) {
        if (NamedObjectOfAnotherUser(kind, name))
            return NamedObjectPath(kind, name);
    }
    return {};
}

void ProcessStatusChannel::Close()
{
    m_done.Close();
    m_exec.Close();
    m_mutex.Close();
    m_memory.Close();
    m_pid = 0;
    m_unacknowledged = false;
    m_settledReportRead = false;
}

void ProcessStatusChannel::WriteProcessId()
{
    if (IsOpen())
        StoreStatusField(Block()->pid, m_pid);
}

bool ProcessStatusChannel::ReadReport(int timeoutMs, ProcessStatusBlock* out)
{
    // The successful wait on the automatic-reset report event consumes its signal, so one
    // published report is read once.
    if (!IsOpen() || m_exec.Wait(timeoutMs) != WaitResult::Signaled)
        return false;
    *out = LoadStatusBlock(*Block());
    // The acknowledgement is set only after all six fields are copied, so the worker overwrites
    // the block only once the copy is done.
    m_done.Set();
    return true;
}

WaitResult ProcessStatusChannel::TakeGate(int timeoutMs)
{
    // Cleared on every take, so SettledReportWasRead speaks only of the report this take settled.
    m_settledReportRead = false;
    const WaitResult taken = m_mutex.Wait(timeoutMs);
    // When the gate could not be had, or no report is pending, the wait's own result is returned
    // unchanged.
    if (!WaitSucceeded(taken) || !m_unacknowledged)
        return taken;
    if (m_exec.Wait(0) == WaitResult::Signaled) {
        // Not yet taken by the window program: nobody reads it now.
        m_unacknowledged = false;
    } else if (m_done.Wait(timeoutMs) == WaitResult::Signaled) {
        // The acknowledgement came within timeoutMs: the window program read the report while the
        // worker waited.
        m_unacknowledged = false;
        m_settledReportRead = true;
    } else if (std::chrono::steady_clock::now() - m_publishedAt >=
               std::chrono::milliseconds(kFinalReportAckTimeoutMs)) {
        // For example, a report published 10 s or more ago that was never acknowledged is given
        // up, and the gate is kept.
        m_unacknowledged = false;
    } else {
        // The gate is released before Timeout is returned, so a failed TakeGate leaves the caller
        // holding nothing.
        m_mutex.Release();
        return WaitResult::Timeout;
    }
    return taken;
}

bool ProcessStatusChannel::Publish()
{
    // Marks the report as pending and starts the clock that TakeGate compares with
    // kFinalReportAckTimeoutMs.
    m_unacknowledged = true;
    m_publishedAt = std::chrono::steady_clock::now();
    return m_exec.Set();
}

bool ProcessStatusChannel::WaitAcknowledge(int timeoutMs)
{
    if (m_done.Wait(timeoutMs) != WaitResult::Signaled)
        return false;
    // Only a received acknowledgement clears the pending mark; after a timeout TakeGate settles
    // the report later.
    m_unacknowledged = false;
    return true;
}

bool ProcessStatusChannel::WriteFinalReport(int32_t state, int32_t status)
{
    if (!IsOpen())
        return false;
    std::atomic_ref<int32_t> blockState(Block()->state);
    // Compare-exchange loop: if the worker changes the state between the load and the swap, `seen`
    // takes the new value and is checked again, so a final state seen on any try ends with nothing
    // written.
    int32_t seen = blockState.load(std::memory_order_acquire);
    do {
        if (IsFinalJobState(seen))
            return false;
    } while (!blockState.compare_exchange_weak(seen, state, std::memory_order_acq_rel, std::memory_order_acquire));
    // The status is written only after the state has been won, and the report event is then set so
    // that ReadReport picks this report up.
    StoreStatusField(Block()->status, status);
    m_exec.Set();
    return true;
}
