#pragma once
#include <cstdint>
#include <string>

#include "common/ConvertJob.h"
#include "common/JobProtocol.h"
#include "common/SharedJobBlock.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSharedMemory.h"

// Result of SendCommand.
enum SendResult : int {
    SendResult_Taken = 1,      // the addressed worker has taken the command
    SendResult_Busy = 0,       // "TovoSMFree" not obtained within 10 ms: nothing sent
    SendResult_NotTaken = -1,  // sent, but the worker did not take it in time: withdrawn
    SendResult_Refused = -2,   // not sent: no worker (pid <= 0), a text does not fit, or no objects
};

// A command as the worker's listener took it from the block.
struct ReceivedCommand {
    int32_t target = 0;
    int32_t command = 0;
    SharedJobPart job{};  // private copy of the block's job part
};

// The global objects of the job protocol: the block "Tovo" and its mutex
// "TovoSMFree" and events "TovoSMExec" (manual reset) and "TovoSMDone"
// (automatic reset). The window program's conversion service holds one for
// its whole life and sends through it; each worker holds one for its whole
// life and takes its commands through it. Both sides create or open every
// object; the objects go away when the last holder closes them.
class SharedJobChannel {
public:
    SharedJobChannel() = default;
    ~SharedJobChannel() { Close(); }
    SharedJobChannel(const SharedJobChannel&) = delete;
    SharedJobChannel& operator=(const SharedJobChannel&) = delete;

    // Creates or opens the four objects and maps the block. False (and
    // nothing held) when any of them could not be had.
    bool CreateOrOpen();
    void Close();
    bool IsOpen() const { return m_memory.IsOpen(); }
    // The file of one of the four objects that another user has made (which
    // opening refuses), to tell the user about; empty when there is none.
    static std::string ForeignObject();

    // The window program's side of one send: sends `command` and a copy of
    // the row's job to the worker whose process id is `row.pid`.
    //  1. Refused at once (nothing taken, nothing written) when the row has no
    //     worker or a text of its job does not fit its field (`refusedField`
    //     names it; see JobFitsBlock).
    //  2. Waits at most 10 ms for "TovoSMFree"; Busy when not obtained.
    //  3. Writes the command, copies the job, writes the target, sets
    //     "TovoSMExec" and waits at most `doneTimeoutMs` for "TovoSMDone".
    //  4. When the worker did not answer in that time (it has ended or
    //     hangs), withdraws the command: the target goes to 0 in one atomic
    //     step (the same step by which a worker claims it), the command is
    //     cleared and "TovoSMExec" reset, so that no worker takes it later;
    //     NotTaken. When that step fails, the worker claimed the command at
    //     the last moment: Taken, after a short wait for its "TovoSMDone".
    //  5. Releases "TovoSMFree".
    // The caller's row is not changed.
    SendResult SendCommand(const ListFile_Process& row, int32_t command, int doneTimeoutMs = kSendDoneTimeoutMs,
                           std::string* refusedField = nullptr);

    // The worker's side, one look: waits at most `timeoutMs` for
    // "TovoSMExec"; when a command is waiting for `ownPid`, claims it (the
    // target goes from `ownPid` to 0 in one atomic step, so a sender can no
    // longer withdraw it), copies it into `out`, resets "TovoSMExec", sets
    // "TovoSMDone" and returns true. A command for another worker is left
    // alone: false once the rest of the look has been slept out, so that a
    // waiting command does not make every other worker spin.
    bool TakeCommand(int32_t ownPid, int timeoutMs, ReceivedCommand* out);

    SharedJobBlock* Block() const { return static_cast<SharedJobBlock*>(m_memory.Data()); }

private:
    NamedSharedMemory m_memory;  // "Tovo"
    NamedMutex m_free;           // "TovoSMFree"
    NamedEvent m_exec;           // "TovoSMExec"
    NamedEvent m_done;           // "TovoSMDone"
};
