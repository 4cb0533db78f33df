#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/CSemLock.h"
#include "common/CTovoFile.h"
#include "common/ConvertJob.h"
#include "common/LinkedQueue.h"
#include "common/SharedJobChannel.h"
#include "common/ServiceCommand.h"
#include "core/CConvertQueue.h"
#include "core/DelayedPosts.h"
#include "core/ProgressMap.h"
#include "core/TranscoderRegistry.h"

class QObject;

// The settings the service takes when it is initialised (the application's
// "Max Process Num" and "Added Max Files"), and the bounds of its waits.
struct ServiceSettings {
    int32_t maxProcessNum = 10;   // most rows with a live worker
    int32_t addedMaxFiles = 100;  // rows the scheduler looks at
    // A worker that has reported, whose row is Converting or Starting and whose
    // heartbeat has not moved for this long is hung: it is ended, its row fails.
    int32_t stallTimeoutMs = 10000;
    // A worker that has not made its first report yet (it is still starting
    // up, which a busy machine may make slow) is taken as hung only once it
    // has gone this long since its launch; from its first report on the
    // stall bound applies. Its first command is sent again while it starts.
    int32_t startTimeoutMs = 120000;
    // The cores the workers' threads are counted from; 0: this machine's.
    int32_t cores = 0;
};

// The conversion service: the queue's rows, the command queue through which
// the windows ask for conversions, the live Tovo workers, and the three
// service threads (command executor, progress reader, scheduler). Its parts
// of their own: the windows' view of the rows and their predicates
// (CConvertQueue), the progress reader's delayed window messages
// (DelayedPosts) and the deletion of what an unfinished conversion wrote
// (OutputCleanup).
//
// Serialisation: one lock, m_lock, guards the job table, the row order and
// count, the command queue, the live workers and the wait list; all of them
// are the service's own. The windows reach the rows, the predicates on them
// and the command queue through Queue() (CConvertQueue), and the row copies
// and changes below, each of which takes the lock for itself; a
// read-modify-write of a row happens under it whole (ModifyRow), so a stale
// copy stored back never undoes a worker's report. The lock may be taken
// again by its holder, so a change run under it may call the predicates.
class CConvertService {
public:
    static constexpr int32_t MaxRows = 200;

    CConvertService();
    virtual ~CConvertService();
    CConvertService(const CConvertService&) = delete;
    CConvertService& operator=(const CConvertService&) = delete;

    // Life cycle.
    void InitService(const ServiceSettings& settings = {});
    int StartServiceThreads();
    void ShutdownService();

    // Where the worker program "Tovo" is started from; the program's own
    // folder unless set (before InitService) to another absolute folder.
    void SetWorkerFolder(const std::string& folder);
    std::string WorkerPath() const;
    // The window that receives WM_ITEM_EVENT and WM_JOB_ENDED. It must outlive
    // the service's threads (or be set to null before it goes).
    void SetReceiver(QObject* receiver) { m_receiver.store(receiver); }
    // Most rows that may be Converting or Starting ("Max Process Number" + 1).
    void SetMaxRunning(int32_t maxRunning)
    {
        m_maxRunning.store(maxRunning);
        m_schedulerWake.Unlock();  // a queued row may fit now
    }
    int32_t MaxRunning() const { return m_maxRunning.load(); }

    // The rows, their predicates and the command queue, as the windows use
    // them.
    CConvertQueue& Queue() { return m_queue; }
    const CConvertQueue& Queue() const { return m_queue; }
    // Copies the row of a key out under the lock: false when there is none.
    bool CopyRow(uint32_t key, ListFile_Process* row) const;
    // Runs `change` on the row of a key under the lock: false when there is none.
    bool ModifyRow(uint32_t key, const std::function<void(ListFile_Process&)>& change);
    // Queues a command under the lock (the bounded add): 1 taken, 0 refused
    // (the command then stays with the caller).
    int PushCommand(std::unique_ptr<ServiceCommand>& command);

    // The transcoders and the media-information engine of the file-properties
    // dialog: opened by InitService (the engine comes from the worker folder
    // when first asked for), closed by ShutdownService.
    TranscoderRegistry& Transcoders() { return m_transcoders; }

    // The file of a global object of the job protocol that another user has
    // made (so that this service cannot have its own); empty when none. A
    // Start made while it is there would fail every row.
    std::string ForeignProtocolObject() const;
    // The language file of the texts the service writes into a row's log
    // (the window's language at the last Start).
    void SetLogLanguage(const std::string& languageFile);

    // Workers (the executor's). Starting one makes the global objects again
    // when an earlier try could not have them.
    int StartWorker(ListFile_Process& row);
    // Creates the worker's four objects and enters it into m_workers; false
    // (and the worker ended) when they cannot be had.
    bool OpenProcessObjects(int32_t pid, std::unique_ptr<ChildProcess> process);
    int KillWorker(int32_t pid);
    // Sends one command with a copy of the row's job to the row's worker:
    // 1 taken by the worker; 0 the block was not free, the worker did not take
    // it in time, or the job does not fit the block.
    int SendCommand(ListFile_Process row, int32_t code);
    int32_t CountLiveWorkers() const;
    int32_t CountRunningWorkers() const;
    int32_t CountConvertingWorkers() const;
    // How many conversions will run at once once the launch under way has
    // been made: the rows that are Starting or Converting, that wait for a
    // slot, or that the command being executed starts; at most the running
    // slots, at least 1. Takes m_lock.
    int32_t ConversionsAtOnce() const;
    // The thread count a worker launched now gets for its engine.
    int32_t ThreadsForNextWorker() const;
    // The key of the row whose worker has that process id; false when none.
    bool FindKeyByPid(int32_t pid, uint32_t* key) const;

    // The sources of the rows whose workers the shut-down told to quit: their
    // conversions end unfinished, their outputs go and their logs say that
    // the program's end stopped them. Empty until ShutdownService.
    std::vector<std::string> QuitSources() const;

    // A snapshot of the keys the executor still waits for (tests, diagnostics).
    std::vector<uint32_t> WaitingKeys() const;
    int32_t LiveWorkerEntries() const;

    // ---- members the design rests on ----
    std::atomic<int32_t> m_quit{0};
    CSemLock m_quitDone;  // released once by the executor after Quit
    std::string m_tempImageName;
    // Existence tests of the window thread; created by InitService, deleted
    // by ShutdownService (the service threads use CTovoFile's static tests).
    std::unique_ptr<CTovoFile> m_fileHelper;

    std::atomic<int32_t> m_lastCode{0};

    uint32_t m_executorThread = 0;
    uint32_t m_readerThread = 0;
    uint32_t m_schedulerThread = 0;
    std::array<int32_t, 6> m_lastReport{};  // progress reader only
    std::string m_workerFile;
    std::atomic<int32_t> m_maxRunning{3};
    std::atomic<int32_t> m_maxLive{10};
    std::atomic<int32_t> m_rowLimit{100};
    std::atomic<int32_t> m_busy{0};
    std::vector<uint32_t> m_pending;        // executor only
    std::vector<std::string> m_deleteList;  // executor only
    std::atomic<int32_t> m_activeMemo{0};
    std::string m_testFileName;
    CSemLock m_waitDrained;  // released by the scheduler when m_waitList drained
    // Wake-ups, so that no slot and no command waits for a thread's next
    // tick: the executor's when a command is queued or the last command's
    // rows may have moved on; the scheduler's when a report changed a row,
    // the executor finished a command, a worker was launched or the running
    // limit changed; the reader's when a worker was launched. A thread with
    // nothing to look after (no worker, no command, no queued row) waits for
    // its wake-up alone; shut-down releases all three.
    CSemLock m_executorWake;
    CSemLock m_schedulerWake;
    CSemLock m_readerWake;
    SharedJobChannel m_channel;  // the global protocol objects; the executor sends through it

private:
    friend class CConvertQueue;
    // White-box access for the service's own tests (tests/support).
    friend struct ServiceTestAccess;

    // The lock of the shared members (see above).
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock<std::recursive_mutex>(m_lock); }

    mutable std::recursive_mutex m_lock;
    std::unordered_map<uint32_t, ListFile_Process> m_fileTable;  // m_lock
    std::vector<uint32_t> m_waitList;                            // m_lock
    std::vector<std::shared_ptr<ProgressMap>> m_workers;         // m_lock
    std::array<uint32_t, MaxRows> m_rowKeys{};                   // m_lock
    int32_t m_rowCount = 0;                                      // m_lock
    LinkedQueue m_commandQueue;                                  // m_lock
    ServiceCommand* m_executing = nullptr;              // m_lock (written by the executor, read by the scheduler)
    std::unique_ptr<ServiceCommand> m_shutdownCommand;  // m_lock
    std::vector<std::string> m_quitSources;             // m_lock: see QuitSources
    CConvertQueue m_queue{*this};

    // The WM_ITEM_EVENTs of finished rows that the window has not taken yet
    // (held by the reader or on their way): counted when the row is seen
    // finished, given back by the window (CConvertQueue::ItemEventTaken).
    int32_t m_itemEventsDue = 0;  // m_lock

    static unsigned int ExecutorThread(void* service);
    static unsigned int ReaderThread(void* service);
    static unsigned int SchedulerThread(void* service);
    void RunExecutor();
    void RunReader();
    void RunScheduler();

    // Executor steps.
    void WaitForDrain();
    // The rules of one row of a command: true when the command stays to be
    // sent to the row's worker, false when the row is dropped.
    bool ApplyPauseRule(uint32_t key);
    bool ApplyStopRule(uint32_t key);
    bool ApplyStartRule(uint32_t key, int32_t code);
    // Start's checks and slot under the lock: true when the row became
    // Starting (its copy in `launch`), false when it is dropped.
    bool ClaimStartSlot(uint32_t key, int32_t code, ListFile_Process* launch);
    void SendPending(int32_t code);
    // What follows a send to a row's worker that did not reach it: a
    // refused one is not waited for, any other ends the worker.
    void HandleSendFailure(uint32_t key, const std::shared_ptr<ProgressMap>& worker, int32_t code, SendResult result);
    // True when a start that `worker` did not take is to be sent again: the
    // worker is alive, has made no report yet and is within its start-up
    // bound, and the service is not shutting down.
    bool StillStartingUp(const std::shared_ptr<ProgressMap>& worker, int32_t code) const;
    // Sends, trying again while the block is busy (3 attempts, 100 ms apart).
    SendResult SendWithRetries(const std::shared_ptr<ProgressMap>& worker, const ListFile_Process& row, int32_t code);

    // Progress reader steps.
    void HandleReport(const std::shared_ptr<ProgressMap>& worker, const std::array<int32_t, 6>& report);
    void CheckWorkerHealth(const std::shared_ptr<ProgressMap>& worker);

    // Scheduler step.
    void ScheduleQueuedRow();
    void CheckWaitList();

    // True while a thread has nothing to look after until it is woken: no
    // live worker, no command waiting or being executed, no key waited for
    // and no queued row.
    bool NothingToDo() const;

    bool IsKeyDone(uint32_t key, int32_t code) const;                    // under m_lock
    std::shared_ptr<ProgressMap> FindWorker(int32_t pid) const;          // under m_lock
    void FailUnfitJob(ListFile_Process& row, const std::string& field);  // under m_lock
    // Fails a row whose worker could not have the job protocol's objects
    // because another user made `object` first, and says so in its log.
    void FailForeignObject(ListFile_Process& row, const std::string& object);
    std::string ProgramFolderFile(const std::string& name) const;

    void ThreadEnded();
    // Waits, within a bound, for the service threads to have ended; false
    // (and a line on stderr naming `when`) when some still run.
    bool WaitForThreadsEnd(const char* when);

    std::string m_workerFolder;
    std::string m_logLanguage;  // m_lock
    TranscoderRegistry m_transcoders;
    std::atomic<QObject*> m_receiver{nullptr};
    // The window messages the reader posts a while after their reports.
    DelayedPosts m_delayedPosts{m_receiver};  // progress reader only
    std::atomic<int32_t> m_stallTimeoutMs{10000};
    std::atomic<int32_t> m_startTimeoutMs{120000};
    std::atomic<int32_t> m_cores{1};
    std::atomic<bool> m_shutdownRequested{false};
    bool m_threadsStarted = false;
    bool m_shutDown = false;

    std::mutex m_threadsLock;
    std::condition_variable m_threadsCv;
    int m_runningThreads = 0;  // m_threadsLock
};
