#pragma once
#include <cstdint>
#include <string>

// Names and time bounds of the job protocol between the window program and
// its workers. The global objects are shared by the window program and all
// workers; the four objects of one worker are named after its process id in
// decimal (for 4242: the status block "4242", the mutex "4242MutexPROCESS"
// and the events "4242ExecPROCESS" and "4242DonePROCESS").

inline constexpr const char* kJobBlockName = "Tovo";            // SharedJobBlock
inline constexpr const char* kJobFreeMutexName = "TovoSMFree";  // held by a sender for one send
inline constexpr const char* kJobExecEventName = "TovoSMExec";  // manual reset: a command waits
inline constexpr const char* kJobDoneEventName = "TovoSMDone";  // automatic reset: the command was taken

std::string StatusBlockName(int32_t pid);      // "4242"
std::string StatusMutexName(int32_t pid);      // "4242MutexPROCESS"
std::string StatusExecEventName(int32_t pid);  // "4242ExecPROCESS"
std::string StatusDoneEventName(int32_t pid);  // "4242DonePROCESS"

// How long a sender waits for "TovoSMFree" before the command is dropped.
inline constexpr int kSendFreeWaitMs = 10;
// How long a sender waits for the addressed worker to take its command.
// The first command of a worker is sent right after its launch: this covers
// a worker's start-up on a lightly loaded machine, not only the 100 ms poll
// of a running listener. A worker slower to start (a busy machine) is sent
// its first command again while it is within the window program's start-up
// bound.
inline constexpr int kSendDoneTimeoutMs = 5000;
// The listener's wait on "TovoSMExec" per look.
inline constexpr int kListenerPollMs = 100;
// The reporter's cycle, its wait for its own report gate and for each
// acknowledgement while converting or paused.
inline constexpr int kReportPeriodMs = 100;
inline constexpr int kReportGateWaitMs = 250;
inline constexpr int kReportAckWaitMs = 250;
// How long a worker waits for the acknowledgement of its final report
// before it ends anyway. The window program's reader looks at every worker
// several times a second, but a loaded machine may hold it up for a few
// seconds; past this bound the window program has gone or hangs. The report
// stays readable in the block as long as the window program holds it.
inline constexpr int kFinalReportAckTimeoutMs = 10000;

// The environment variable through which the window program hands a worker
// the number of threads for its engine's decoders and encoders (decimal;
// 0 lets FFmpeg choose). A worker without it converts with one thread.
inline constexpr const char* kWorkerThreadsVariable = "QUILLEX_WORKER_THREADS";
// The most threads a worker accepts from that variable.
inline constexpr int kWorkerThreadsCeiling = 64;
