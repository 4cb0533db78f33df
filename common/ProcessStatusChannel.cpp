#include "ProcessStatusChannel.h"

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

void ProcessStatusChannel::WriteFinalReport(int32_t state, int32_t status)
{
    if (!IsOpen())
        return;
    StoreStatusField(Block()->state, state);
    StoreStatusField(Block()->status, status);
    m_exec.Set();
}
