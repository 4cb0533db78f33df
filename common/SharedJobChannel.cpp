#include "SharedJobChannel.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

int32_t LoadShared(int32_t& field)
{
    return std::atomic_ref<int32_t>(field).load(std::memory_order_acquire);
}

void StoreShared(int32_t& field, int32_t value)
{
    std::atomic_ref<int32_t>(field).store(value, std::memory_order_release);
}

}  // namespace

bool SharedJobChannel::CreateOrOpen()
{
    Close();
    bool ok = m_memory.CreateOrOpen(kJobBlockName, sizeof(SharedJobBlock)) && m_free.CreateOrOpen(kJobFreeMutexName) &&
              m_exec.CreateOrOpen(kJobExecEventName, NamedEvent::ResetMode::Manual) &&
              m_done.CreateOrOpen(kJobDoneEventName, NamedEvent::ResetMode::Automatic);
    if (!ok)
        Close();
    return ok;
}

void SharedJobChannel::Close()
{
    m_done.Close();
    m_exec.Close();
    m_free.Close();
    m_memory.Close();
}

SendResult SharedJobChannel::SendCommand(const ListFile_Process& row, int32_t command, int doneTimeoutMs,
                                         std::string* refusedField)
{
    if (!IsOpen() || row.pid <= 0 || !JobFitsBlock(row.job, refusedField))
        return SendResult_Refused;
    if (!WaitSucceeded(m_free.Wait(kSendFreeWaitMs)))
        return SendResult_Busy;

    SharedJobBlock* block = Block();
    // A worker that took a withdrawn command at the very last moment may
    // have left its "done" behind; it must not pass for this command's.
    m_done.Reset();
    StoreShared(block->command, command);
    StoreShared(block->target, row.pid);
    CopyJobToBlock(row.job, &block->job);
    m_exec.Set();

    SendResult result = SendResult_Taken;
    if (m_done.Wait(doneTimeoutMs) != WaitResult::Signaled) {
        StoreShared(block->target, 0);
        StoreShared(block->command, 0);
        m_exec.Reset();
        // Taken after all, between the time-out and the withdrawal?
        result = m_done.Wait(0) == WaitResult::Signaled ? SendResult_Taken : SendResult_NotTaken;
    }
    m_free.Release();
    return result;
}

bool SharedJobChannel::TakeCommand(int32_t ownPid, int timeoutMs, ReceivedCommand* out)
{
    if (!IsOpen() || m_exec.Wait(timeoutMs) != WaitResult::Signaled)
        return false;
    SharedJobBlock* block = Block();
    if (LoadShared(block->target) != ownPid) {
        // Someone else's command: it stays for its worker.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }
    ReceivedCommand taken;
    taken.command = LoadShared(block->command);
    taken.target = ownPid;
    std::atomic_thread_fence(std::memory_order_acquire);
    std::memcpy(&taken.job, &block->job, sizeof(SharedJobPart));
    // The sender may have withdrawn the command meanwhile.
    if (LoadShared(block->target) != ownPid)
        return false;
    m_exec.Reset();
    m_done.Set();
    *out = taken;
    return true;
}
