// Sending one command through the block (waiting for "TovoSMFree", then for
// the worker's "done", withdrawing it when nobody took it) and taking one.
#include "SharedJobChannel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "common/ProcessStatusBlock.h"

namespace {

// How long a sender waits for "done" from a worker that claimed the command
// just as the sender gave up: the worker only copies the job before it
// answers, so this passes only when it died in between.
constexpr int kClaimedDoneWaitMs = 1000;

// Hands the command over: the target field goes from `from` to 0 in one
// step. Whoever of the addressed worker (claiming) and the sender
// (withdrawing) makes the step decides the command's fate.
bool ClearTarget(int32_t& target, int32_t from)
{
    return std::atomic_ref<int32_t>(target).compare_exchange_strong(from, 0, std::memory_order_acq_rel,
                                                                    std::memory_order_acquire);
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

std::string SharedJobChannel::ForeignObject()
{
    const std::pair<NamedObjectKind, const char*> objects[] = {
        {NamedObjectKind::SharedMemory, kJobBlockName},
        {NamedObjectKind::Mutex, kJobFreeMutexName},
        {NamedObjectKind::Event, kJobExecEventName},
        {NamedObjectKind::Event, kJobDoneEventName},
    };
    for (const auto& [kind, name] : objects) {
        if (NamedObjectOfAnotherUser(kind, name))
            return NamedObjectPath(kind, name);
    }
    return {};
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
    // A worker that answered a command after its sender had given up on it
    // may have left its "done" behind; it must not pass for this command's.
    m_done.Reset();
    StoreStatusField(block->command, command);
    CopyJobToBlock(row.job, &block->job);
    // The target last: a worker that sees its process id sees the whole job.
    StoreStatusField(block->target, row.pid);
    m_exec.Set();

    SendResult result = SendResult_Taken;
    if (m_done.Wait(doneTimeoutMs) != WaitResult::Signaled) {
        if (ClearTarget(block->target, row.pid)) {
            // Withdrawn: no worker can claim it any more.
            StoreStatusField(block->command, 0);
            m_exec.Reset();
            result = SendResult_NotTaken;
        } else if (m_done.Wait(kClaimedDoneWaitMs) != WaitResult::Signaled) {
            // Claimed at the last moment, but its worker never answered
            // (it died right after): the command is still its own, and the
            // other workers must not keep waking for it.
            m_exec.Reset();
        }
    }
    m_free.Release();
    return result;
}

bool SharedJobChannel::TakeCommand(int32_t ownPid, int timeoutMs, ReceivedCommand* out)
{
    if (!IsOpen())
        return false;
    const int lookMs = timeoutMs < 0 ? kListenerPollMs : std::max(timeoutMs, 1);
    const auto lookEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(lookMs);
    if (m_exec.Wait(timeoutMs) != WaitResult::Signaled)
        return false;
    SharedJobBlock* block = Block();
    // Claiming the command clears its target; from then on the sender can no
    // longer withdraw it, and leaves the block alone until "done".
    if (ownPid <= 0 || !ClearTarget(block->target, ownPid)) {
        // Someone else's command (or one already claimed or withdrawn): it
        // stays for its worker. Sleep out the rest of this look instead of
        // waking again at once while the event stays set.
        std::this_thread::sleep_until(lookEnds);
        return false;
    }
    ReceivedCommand taken;
    taken.command = LoadStatusField(block->command);
    taken.target = ownPid;
    std::memcpy(&taken.job, &block->job, sizeof(SharedJobPart));
    m_exec.Reset();
    m_done.Set();
    *out = taken;
    return true;
}
