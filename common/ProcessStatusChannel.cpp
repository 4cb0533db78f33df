// Opening one worker's four objects by its process id, and the reads and
// writes of its status block: the window side's ReadReport, the final report.
#include "ProcessStatusChannel.h"

#include <atomic>
#include <utility>

#include "common/JobCodes.h"

bool ProcessStatusChannel::CreateOrOpen(int32_t pid)
{
    Close();
    if (pid <= 0)
        return false;
    bool ok = m_memory.CreateOrOpen(StatusBlockName(pid), sizeof(ProcessStatusBlock)) &&
              m_mutex.CreateOrOpen(StatusMutexName(pid)) &&
              m_exec.CreateOrOpen(StatusExecEventName(pid), NamedEvent::ResetMode::Automatic) &&
              m_done.CreateOrOpen(StatusDoneEventName(pid), NamedEvent::ResetMode::Automatic);
    if (!ok) {
        Close();
        return false;
    }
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
}

void ProcessStatusChannel::WriteProcessId()
{
    if (IsOpen())
        StoreStatusField(Block()->pid, m_pid);
}

bool ProcessStatusChannel::ReadReport(int timeoutMs, ProcessStatusBlock* out)
{
    if (!IsOpen() || m_exec.Wait(timeoutMs) != WaitResult::Signaled)
        return false;
    *out = LoadStatusBlock(*Block());
    m_done.Set();
    return true;
}

bool ProcessStatusChannel::WriteFinalReport(int32_t state, int32_t status)
{
    if (!IsOpen())
        return false;
    std::atomic_ref<int32_t> blockState(Block()->state);
    int32_t seen = blockState.load(std::memory_order_acquire);
    do {
        if (IsFinalJobState(seen))
            return false;
    } while (!blockState.compare_exchange_weak(seen, state, std::memory_order_acq_rel, std::memory_order_acquire));
    StoreStatusField(Block()->status, status);
    m_exec.Set();
    return true;
}
