#include "CConvertService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <thread>

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>

#include "common/CTovoFile.h"
#include "common/JobCodes.h"
#include "common/JobProtocol.h"
#include "common/LogFileName.h"
#include "common/SharedJobBlock.h"
#include "common/ThreadLib.h"
#include "core/LangString.h"
#include "core/LostWorkerLog.h"
#include "core/OutputCleanup.h"
#include "core/PostedMessage.h"
#include "core/ThreadNap.h"
#include "core/WorkerThreadCount.h"
#include "platform/NamedEvent.h"

namespace {

constexpr int kExecutorCycleMs = 500;
constexpr int kSchedulerCycleMs = 1000;
constexpr int kReaderSleepMs = 100;
// The reader looks at every live worker's report event once per round and
// waits this long between rounds: a report is taken well within the 250 ms
// its worker waits for the acknowledgement, whatever the number of workers.
constexpr int kReaderRoundMs = 20;
constexpr int kItemEventDelayMs = 500;
constexpr int kJobEndedDelayMs = 1000;
constexpr int kKillDelayMs = 100;
// Last resort for the executor's wait for the rows of its last command: every
// addressed row reaches its status or fails long before (a lost worker is
// noticed within a second, a hung one within the stall bound). A worker that
// is slow to start may take up to the start-up bound; past this wait the
// executor goes on with later commands and the row keeps its state.
constexpr int kWaitDrainedBoundMs = 60000;
// ShutdownService's wait for the executor to have sent Quit to every worker:
// the executor's cycle, plus one send per live worker (each bounded).
constexpr int kQuitDoneBoundMs = 15000;
// A send that found "TovoSMFree" busy is tried this many times in all.
constexpr int kSendAttempts = 3;
constexpr int kSendRetryDelayMs = 100;
// How long KillWorker waits for a killed worker to be gone (it goes at once).
constexpr int kKillReapMs = 2000;
// How long the service waits for its threads once told to end: every wait in
// them is bounded (the longest, a send or a kill, by about 2 s) or gives up
// at their end; this bound is a last resort against one that is not.
constexpr int kThreadsEndBoundMs = 10000;

// True when the worker's own final report is in its status block.
bool HasFinalReport(const std::shared_ptr<ProgressMap>& worker)
{
    const ProcessStatusBlock* block = worker ? worker->channel.Block() : nullptr;
    return block && IsFinalJobState(LoadStatusField(block->state));
}

std::string ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath().toStdString();
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// The log of a row for which no worker was started: `line` alone, in place
// of whatever an earlier conversion of the same source left there.
void WriteUnstartedLog(const std::string& sourcePath, const std::string& line)
{
    const std::string folder = LogFolder();
    if (folder.empty())
        return;
    CTovoFile::CreateFolderTree(folder);
    CTovoFile log;
    if (log.Open(LogFilePath(sourcePath), CTovoFile::ModeTruncate, 0, 0)) {
        log.Write(line + "\n", 1);
        log.Close();
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

CConvertService::CConvertService()
{
    m_channel.CreateOrOpen();
}

CConvertService::~CConvertService()
{
    // The threads use this object: they must be gone first. Every wait in
    // them is bounded or gives up once their end is requested. Should one
    // still run after the bound, it is logged and the program's exit goes on
    // rather than hang.
    if (m_threadsStarted) {
        ThreadTerminate(m_executorThread);
        ThreadTerminate(m_readerThread);
        ThreadTerminate(m_schedulerThread);
        WaitForThreadsEnd("destruction");
    }
    std::vector<std::shared_ptr<ProgressMap>> workers;
    {
        auto guard = Lock();
        workers.swap(m_workers);
    }
    // Workers that were told to quit end by themselves (and are reaped when
    // they do); workers that were never told would wait for ever.
    if (!m_quit.load()) {
        for (auto& worker : workers) {
            if (worker->process)
                worker->process->Terminate(4);
        }
    }
    workers.clear();
    m_channel.Close();
}

void CConvertService::InitService(const ServiceSettings& settings)
{
    m_maxLive.store(settings.maxProcessNum);
    m_rowLimit.store(settings.addedMaxFiles);
    m_stallTimeoutMs.store(settings.stallTimeoutMs);
    m_startTimeoutMs.store(settings.startTimeoutMs);
    m_cores.store(settings.cores > 0 ? settings.cores
                                     : std::max<int32_t>(1, static_cast<int32_t>(std::thread::hardware_concurrency())));
    m_quit.store(0);
    m_busy.store(0);
    m_activeMemo.store(0);
    m_lastCode.store(0);

    m_tempImageName = "temp.png";
    m_fileHelper = std::make_unique<CTovoFile>();
    m_workerFile = "Tovo";
    if (m_workerFolder.empty())
        m_workerFolder = ExecutableFolder();

    // The FFmpeg engine is made the first time it is asked for: loading it
    // would double the program's start-up.
    m_transcoders.Open(m_workerFolder);
    {
        auto guard = Lock();
        m_shutdownCommand = std::make_unique<ServiceCommand>();
    }
    m_testFileName = "test.txt";
    const std::string testFile = ProgramFolderFile(m_testFileName);
    if (!testFile.empty() && m_fileHelper->FileExists(testFile))
        CTovoFile::DeleteFile(testFile);
}

int CConvertService::StartServiceThreads()
{
    if (m_threadsStarted)
        return 1;
    struct ServiceThread {
        ThreadRoutine routine;
        uint32_t* id;
        const char* name;
    } threads[] = {
        {&CConvertService::ExecutorThread, &m_executorThread, "ReceivedataFromUIThread"},
        {&CConvertService::ReaderThread, &m_readerThread, "ReceivedataFromSubprocessThread"},
        {&CConvertService::SchedulerThread, &m_schedulerThread, nullptr},
    };
    int created = 0;
    for (ServiceThread& thread : threads) {
        {
            std::lock_guard<std::mutex> guard(m_threadsLock);
            ++m_runningThreads;
        }
        *thread.id = ThreadCreate(thread.routine, this);
        if (*thread.id == 0) {
            ThreadEnded();
            continue;
        }
        ++created;
        if (thread.name)
            ThreadSetName(*thread.id, thread.name);
        ThreadStart(*thread.id);
    }
    m_threadsStarted = created > 0;
    {
        auto guard = Lock();
        m_commandQueue.Enable();
    }
    return created == 3 ? 1 : 0;
}

void CConvertService::ShutdownService()
{
    if (m_shutDown)
        return;
    m_shutDown = true;

    // 1. The quit command for every row; the executor takes it next.
    {
        auto guard = Lock();
        if (!m_shutdownCommand)
            m_shutdownCommand = std::make_unique<ServiceCommand>();
        m_shutdownCommand->created = static_cast<int64_t>(std::time(nullptr));
        m_shutdownCommand->keys.assign(m_rowKeys.begin(), m_rowKeys.begin() + std::clamp(m_rowCount, 0, MaxRows));
        m_shutdownCommand->code = JobCommand_Quit;
        m_shutdownRequested.store(true);
        m_executorWake.Unlock();
        m_schedulerWake.Unlock();
        m_readerWake.Unlock();
        // 2. An executor waiting for the rows of its last command wakes.
        if (!m_waitList.empty()) {
            m_waitList.clear();
            m_waitDrained.Unlock();
        }
    }
    // 3. The transcoders (the engine not made now if it never was).
    m_transcoders.Close();
    // 4. The temporary picture of the file-properties dialog.
    const std::string tempImage = ProgramFolderFile(m_tempImageName);
    if (m_fileHelper && !tempImage.empty() && m_fileHelper->FileExists(tempImage))
        CTovoFile::DeleteFile(tempImage);
    m_fileHelper.reset();
    // 5. The executor sends Quit to every live worker, then lets go.
    if (m_threadsStarted)
        m_quitDone.TryLock(kQuitDoneBoundMs);
    // 7. The three threads end (those that have not yet).
    if (m_threadsStarted) {
        ThreadTerminate(m_executorThread);
        ThreadTerminate(m_readerThread);
        ThreadTerminate(m_schedulerThread);
        // Threads still running (a wait that does not end) keep the flag, so
        // the destructor waits for them once more.
        if (WaitForThreadsEnd("shut-down"))
            m_threadsStarted = false;
    }
    // 6. The quit command and every command still waiting are released.
    auto guard = Lock();
    m_executing = nullptr;
    m_shutdownCommand.reset();
    m_commandQueue.Clear();
}

void CConvertService::SetWorkerFolder(const std::string& folder)
{
    m_workerFolder = folder;
    while (m_workerFolder.size() > 1 && m_workerFolder.back() == '/')
        m_workerFolder.pop_back();
}

std::string CConvertService::WorkerPath() const
{
    return m_workerFolder + "/" + (m_workerFile.empty() ? std::string("Tovo") : m_workerFile);
}

std::string CConvertService::ProgramFolderFile(const std::string& name) const
{
    if (m_workerFolder.empty() || name.empty())
        return {};
    return m_workerFolder + "/" + name;
}

// ---------------------------------------------------------------------------
// Row access for the windows

bool CConvertService::CopyRow(uint32_t key, ListFile_Process* row) const
{
    auto guard = Lock();
    auto it = m_fileTable.find(key);
    if (it == m_fileTable.end())
        return false;
    if (row)
        *row = it->second;
    return true;
}

bool CConvertService::ModifyRow(uint32_t key, const std::function<void(ListFile_Process&)>& change)
{
    auto guard = Lock();
    auto it = m_fileTable.find(key);
    if (it == m_fileTable.end())
        return false;
    change(it->second);
    return true;
}

int CConvertService::PushCommand(std::unique_ptr<ServiceCommand>& command)
{
    auto guard = Lock();
    const int taken = m_commandQueue.Push(command);
    if (taken)
        m_executorWake.Unlock();
    return taken;
}

std::vector<std::string> CConvertService::QuitSources() const
{
    auto guard = Lock();
    return m_quitSources;
}

std::vector<uint32_t> CConvertService::WaitingKeys() const
{
    auto guard = Lock();
    return m_waitList;
}

int32_t CConvertService::LiveWorkerEntries() const
{
    auto guard = Lock();
    return static_cast<int32_t>(m_workers.size());
}

// ---------------------------------------------------------------------------
// Workers

int CConvertService::StartWorker(ListFile_Process& row)
{
    if (row.pid != -1)
        return 0;
    const std::string path = WorkerPath();
    // The worker's share of the cores reaches it in its environment; the
    // job block stays as it is.
    const std::string threads = std::to_string(ThreadsForNextWorker());
    // The parts of the row's split output that are there already belong to
    // an earlier run: they are never taken for the new worker's.
    std::vector<std::string> partsBefore = OutputCleanup::SplitPartsBefore(row.job);
    // Objects another user made first kept the global ones from being had;
    // once those are gone, this start has them.
    if (!m_channel.IsOpen() && !m_channel.CreateOrOpen()) {
        FailForeignObject(row, SharedJobChannel::ForeignObject());
        return 0;
    }
    auto process = std::make_unique<ChildProcess>();
    process->SetEnvironmentVariable(kWorkerThreadsVariable, threads);
    if (!process->Spawn(path)) {
        // One more attempt before the row fails.
        process = std::make_unique<ChildProcess>();
        process->SetEnvironmentVariable(kWorkerThreadsVariable, threads);
        if (!process->Spawn(path)) {
            row.state = JobState_Failed;
            row.job.status = JobStatus_Failed;
            return 0;
        }
    }
    const int32_t pid = process->Pid();
    if (!OpenProcessObjects(pid, std::move(process))) {
        FailForeignObject(row, ProcessStatusChannel::ForeignObject(pid));
        return 0;
    }
    {
        auto guard = Lock();
        if (std::shared_ptr<ProgressMap> worker = FindWorker(pid))
            worker->splitPartsBefore = std::move(partsBefore);
    }
    row.pid = pid;
    return 1;
}

bool CConvertService::OpenProcessObjects(int32_t pid, std::unique_ptr<ChildProcess> process)
{
    auto worker = std::make_shared<ProgressMap>();
    if (!worker->channel.CreateOrOpen(pid)) {
        // Without its objects the worker can take no job and report nothing:
        // it is ended (and reaped once gone).
        if (process)
            process->Terminate(4);
        return false;
    }
    // The objects may be left over from an earlier worker with the same
    // process id (one that died without closing them): their last report and
    // pending signals are cleared, so none of it is taken for this worker's.
    // The new worker publishes nothing before its first command.
    ProcessStatusBlock* block = worker->channel.Block();
    for (int32_t* field : {&block->state, &block->status, &block->heartbeat, &block->secondsDone, &block->totalSeconds})
        StoreStatusField(*field, 0);
    for (const std::string& name : {StatusExecEventName(pid), StatusDoneEventName(pid)}) {
        NamedEvent event;
        if (event.CreateOrOpen(name, NamedEvent::ResetMode::Automatic))
            event.Reset();
    }
    worker->channel.WriteProcessId();
    worker->process = std::move(process);
    worker->lastHeartbeat = 0;
    worker->Touch();
    {
        auto guard = Lock();
        m_workers.push_back(std::move(worker));
    }
    m_readerWake.Unlock();
    m_schedulerWake.Unlock();
    return true;
}

int CConvertService::KillWorker(int32_t pid)
{
    if (pid <= 0)
        return 0;
    std::shared_ptr<ProgressMap> target;
    {
        auto guard = Lock();
        target = FindWorker(pid);
    }
    // Only a worker this service started is ever signalled, through its pidfd.
    if (!target || !target->process)
        return 0;
    target->stopping.store(true);
    if (!target->process->Terminate(4) && !target->process->Terminate(4)) {
        target->stopping.store(false);
        return 0;
    }
    target->process->WaitForEnd(kKillReapMs);
    std::vector<std::shared_ptr<ProgressMap>> holders;
    {
        auto guard = Lock();
        for (const auto& worker : m_workers) {
            if (worker->Pid() == pid)
                holders.push_back(worker);
        }
    }
    for (const auto& worker : holders)
        worker->channel.WriteFinalReport(JobState_Stopped, JobStatus_Stopped);
    return 1;
}

int CConvertService::SendCommand(ListFile_Process row, int32_t code)
{
    return m_channel.SendCommand(row, code) == SendResult_Taken ? 1 : 0;
}

int32_t CConvertService::CountLiveWorkers() const
{
    auto guard = Lock();
    return static_cast<int32_t>(std::count_if(m_fileTable.begin(), m_fileTable.end(),
                                              [](const auto& entry) { return entry.second.pid != -1; }));
}

int32_t CConvertService::CountRunningWorkers() const
{
    auto guard = Lock();
    return static_cast<int32_t>(std::count_if(m_fileTable.begin(), m_fileTable.end(), [](const auto& entry) {
        const ListFile_Process& row = entry.second;
        return row.pid != -1 && (row.state == JobState_Converting || row.state == JobState_Starting);
    }));
}

int32_t CConvertService::CountConvertingWorkers() const
{
    auto guard = Lock();
    return static_cast<int32_t>(std::count_if(m_fileTable.begin(), m_fileTable.end(), [](const auto& entry) {
        return entry.second.pid != -1 && entry.second.state == JobState_Converting;
    }));
}

int32_t CConvertService::ConversionsAtOnce() const
{
    auto guard = Lock();
    std::set<uint32_t> converting;
    for (const auto& [key, row] : m_fileTable) {
        if (row.state == JobState_Starting || row.state == JobState_Converting || row.job.status == JobStatus_Waiting)
            converting.insert(key);
    }
    // The rest of a Start command's rows start (or queue) right after.
    if (m_executing && (m_executing->code == JobCommand_Start || m_executing->code == JobCommand_StartQueued)) {
        for (uint32_t key : m_executing->keys) {
            if (m_fileTable.count(key))
                converting.insert(key);
        }
    }
    const int32_t slotCount = std::max<int32_t>(1, std::min(m_maxRunning.load(), m_maxLive.load()));
    return std::clamp<int32_t>(static_cast<int32_t>(converting.size()), 1, slotCount);
}

int32_t CConvertService::ThreadsForNextWorker() const
{
    return WorkerThreadCount(m_cores.load(), ConversionsAtOnce());
}

bool CConvertService::FindKeyByPid(int32_t pid, uint32_t* key) const
{
    if (pid == -1)
        return false;
    auto guard = Lock();
    for (const auto& entry : m_fileTable) {
        if (entry.second.pid == pid) {
            if (key)
                *key = entry.first;
            return true;
        }
    }
    return false;
}

std::string CConvertService::ForeignProtocolObject() const
{
    // Objects this service holds are its own: another user cannot replace
    // them, so a foreign one means the service has none.
    return SharedJobChannel::ForeignObject();
}

void CConvertService::SetLogLanguage(const std::string& languageFile)
{
    auto guard = Lock();
    m_logLanguage = languageFile;
}

void CConvertService::FailForeignObject(ListFile_Process& row, const std::string& object)
{
    row.state = JobState_Failed;
    row.job.status = JobStatus_Failed;
    if (object.empty())
        return;  // not another user's doing: nothing to tell
    std::string language;
    {
        auto guard = Lock();
        language = m_logLanguage;
    }
    const QString text =
        LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_LOG_FOREIGN_OBJECTS"),
                       QStringLiteral("The conversion was not started: the converter's shared object %s "
                                      "is held by another user."),
                       QString::fromStdString(language));
    // No worker runs for the row, so nothing else writes its log.
    WriteUnstartedLog(row.job.sourcePath,
                      QString(text).replace(QStringLiteral("%s"), QString::fromStdString(object)).toStdString());
}

std::shared_ptr<ProgressMap> CConvertService::FindWorker(int32_t pid) const
{
    for (const auto& worker : m_workers) {
        if (worker->process && worker->process->Pid() == pid)
            return worker;
    }
    return nullptr;
}

void CConvertService::FailUnfitJob(ListFile_Process& row, const std::string& field)
{
    row.state = JobState_Failed;
    row.job.status = JobStatus_Failed;
    // The reason goes into the row's conversion log, where the log viewer
    // shows it; no worker is started, so nothing else writes that log.
    WriteUnstartedLog(row.job.sourcePath, "The job was not started: its " + field +
                                              " does not fit the job block (at most 255 characters for a path or"
                                              " text, 9 for a key, in valid UTF-8).");
}

// ---------------------------------------------------------------------------
// Threads

bool CConvertService::WaitForThreadsEnd(const char* when)
{
    std::unique_lock<std::mutex> guard(m_threadsLock);
    if (m_threadsCv.wait_for(guard, std::chrono::milliseconds(kThreadsEndBoundMs),
                             [this] { return m_runningThreads == 0; }))
        return true;
    std::fprintf(stderr, "Quillex: %d conversion service thread(s) still running %d ms after being told to end (%s)\n",
                 m_runningThreads, kThreadsEndBoundMs, when);
    return false;
}

void CConvertService::ThreadEnded()
{
    std::lock_guard<std::mutex> guard(m_threadsLock);
    --m_runningThreads;
    m_threadsCv.notify_all();
}

unsigned int CConvertService::ExecutorThread(void* service)
{
    auto* self = static_cast<CConvertService*>(service);
    self->RunExecutor();
    self->ThreadEnded();
    return 0;
}

unsigned int CConvertService::ReaderThread(void* service)
{
    auto* self = static_cast<CConvertService*>(service);
    self->RunReader();
    self->ThreadEnded();
    return 0;
}

unsigned int CConvertService::SchedulerThread(void* service)
{
    auto* self = static_cast<CConvertService*>(service);
    self->RunScheduler();
    self->ThreadEnded();
    return 0;
}

// ---------------------------------------------------------------------------
// Command executor

void CConvertService::RunExecutor()
{
    for (;;) {
        // Waits for a command (or the shut-down); one already queued is
        // taken at once. With nothing at all to look after, only a command
        // or the shut-down wakes it.
        bool queued;
        {
            auto guard = Lock();
            queued = m_commandQueue.Count() > 0;
        }
        if (!queued && !m_shutdownRequested.load()) {
            if (NothingToDo())
                m_executorWake.Lock();
            else
                m_executorWake.TryLock(kExecutorCycleMs);
        }
        if (!ThreadSafePoint())
            return;
        if (!m_shutdownRequested.load())
            WaitForDrain();
        if (!ThreadSafePoint())
            return;

        std::unique_ptr<ServiceCommand> owned;
        ServiceCommand* command = nullptr;
        {
            auto guard = Lock();
            if (m_shutdownRequested.load() && m_shutdownCommand) {
                command = m_shutdownCommand.get();  // first in line; ShutdownService releases it
            } else {
                owned = m_commandQueue.Pop();
                command = owned.get();
            }
            m_executing = command;
        }
        m_pending.clear();
        if (!command)
            continue;

        const int32_t code = command->code;
        m_busy.store(1);
        for (uint32_t key : command->keys) {
            if (!CopyRow(key, nullptr))
                continue;
            if (m_pending.size() >= static_cast<size_t>(MaxRows))
                break;
            m_pending.push_back(key);
            bool stays = true;
            switch (code) {
            case JobCommand_Pause: stays = ApplyPauseRule(key); break;
            case JobCommand_Stop: stays = ApplyStopRule(key); break;
            case JobCommand_Start:
            case JobCommand_StartQueued: stays = ApplyStartRule(key, code); break;
            default: break;
            }
            if (!stays)
                m_pending.pop_back();
        }
        m_busy.store(0);
        m_schedulerWake.Unlock();  // rows may wait for a slot now

        // The outputs of the workers the Stop rule ended.
        OutputCleanup::DeleteOutputs(m_deleteList);
        m_deleteList.clear();
        SendPending(code);

        if (code == JobCommand_Quit) {
            m_quit.store(1);
            m_schedulerWake.Unlock();  // they see m_quit and end
            m_readerWake.Unlock();
            {
                auto guard = Lock();
                m_executing = nullptr;
            }
            m_pending.clear();
            m_quitDone.Unlock();
            return;
        }
        {
            auto guard = Lock();
            m_executing = nullptr;
        }
        owned.reset();
        m_pending.clear();
        m_schedulerWake.Unlock();
    }
}

void CConvertService::WaitForDrain()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitDrainedBoundMs);
    for (;;) {
        {
            auto guard = Lock();
            if (m_waitList.empty())
                return;
            if (std::chrono::steady_clock::now() >= deadline) {
                // Given up: the rows keep their states, later commands run.
                m_waitList.clear();
                m_lastCode.store(0);
                return;
            }
        }
        if (m_shutdownRequested.load())
            return;
        // The signal only wakes the wait; the list itself says whether it
        // drained, so a release left over from an earlier drain does no harm.
        m_waitDrained.TryLock(100);
        if (!ThreadSafePoint())
            return;
    }
}

bool CConvertService::ApplyPauseRule(uint32_t key)
{
    auto guard = Lock();
    auto it = m_fileTable.find(key);
    if (it == m_fileTable.end())
        return false;
    ListFile_Process& row = it->second;
    const int32_t state = row.state;
    const int32_t status = row.job.status;
    if (state != JobState_Converting && state != JobState_Starting && state != JobState_Queued) {
        if (state == JobState_QueuedPaused && status == JobStatus_Waiting) {
            row.state = JobState_Paused;  // its worker is still paused
            row.job.status = JobStatus_Paused;
        }
        return false;
    }
    if ((state == JobState_Queued && status == JobStatus_Waiting) ||
        (state == JobState_Starting && status == JobStatus_Waiting && row.pid == -1)) {
        row.state = JobState_Idle;
        row.job.status = JobStatus_None;
        return false;
    }
    return true;
}

bool CConvertService::ApplyStopRule(uint32_t key)
{
    int32_t pid;
    {
        auto guard = Lock();
        auto it = m_fileTable.find(key);
        if (it == m_fileTable.end())
            return false;
        ListFile_Process& row = it->second;
        const int32_t status = row.job.status;
        if (row.state != JobState_Starting && (status == JobStatus_Stopped || status == JobStatus_Completed ||
                                               status == JobStatus_Failed || status == JobStatus_None))
            return false;
        if (row.state == JobState_Queued ||
            (row.state == JobState_Starting && status == JobStatus_Waiting && row.pid == -1)) {
            row.state = JobState_Idle;
            row.job.status = JobStatus_None;
            return false;
        }
        pid = row.pid;
    }
    ThreadNap(kKillDelayMs);
    // A worker whose final report is already in its block has nothing left to
    // stop: it only waits for that report to be read. Ending it now would
    // take a finished row for a stopped one and delete its complete output;
    // the progress reader handles the report instead.
    std::shared_ptr<ProgressMap> worker;
    {
        auto guard = Lock();
        worker = FindWorker(pid);
    }
    if (HasFinalReport(worker)) {
        auto guard = Lock();
        m_lastCode.store(JobCommand_Stop);
        m_waitList.push_back(key);
        return false;
    }
    if (!KillWorker(pid))
        return true;  // Stop goes to the worker through the block
    // It finished between the look and the kill: its report stands.
    const bool finishedFirst =
        worker && worker->channel.Block() && LoadStatusField(worker->channel.Block()->state) == JobState_Finished;

    auto guard = Lock();
    auto it = m_fileTable.find(key);
    if (it != m_fileTable.end() && !finishedFirst) {
        ListFile_Process& row = it->second;
        // A conversion that completed just before the kill keeps its output.
        if (row.job.status != JobStatus_Completed) {
            if (row.job.status != JobStatus_Failed) {
                row.state = JobState_Stopped;
                row.job.status = JobStatus_Stopped;
                row.pid = -1;
            }
            for (std::string& path : OutputCleanup::WrittenOutputs(row.job, worker.get()))
                m_deleteList.push_back(std::move(path));
        }
    }
    m_lastCode.store(JobCommand_Stop);
    m_waitList.push_back(key);
    return false;
}

bool CConvertService::ApplyStartRule(uint32_t key, int32_t code)
{
    ListFile_Process launch;
    if (!ClaimStartSlot(key, code, &launch))
        return false;
    if (launch.pid != -1)
        return true;  // its paused worker resumes

    // The launch and the worker's objects (each of which may take a while to
    // be had) are done without the service lock, so the windows never wait
    // for them; the row is Starting without a worker meanwhile, which only
    // this thread launches for.
    StartWorker(launch);

    auto guard = Lock();
    auto it = m_fileTable.find(key);
    const bool rowMoved = it == m_fileTable.end() || it->second.state != JobState_Starting || it->second.pid != -1;
    if (launch.pid == -1) {
        // Both launches failed (or the worker's objects could not be had).
        if (!rowMoved) {
            it->second.state = launch.state;
            it->second.job.status = launch.job.status;
        }
        return true;  // no worker: passed over when the command is sent
    }
    std::shared_ptr<ProgressMap> worker = FindWorker(launch.pid);
    if (rowMoved) {
        // The row left the queue or was changed meanwhile: the new worker has
        // no job and is ended.
        if (worker) {
            m_workers.erase(std::find(m_workers.begin(), m_workers.end(), worker));
            if (worker->process)
                worker->process->Terminate(4);
        }
        return false;
    }
    if (!worker) {
        // It ended before its row knew it, and the progress reader has
        // already retired it: the launch failed.
        it->second.state = JobState_Failed;
        it->second.job.status = JobStatus_Failed;
        return true;
    }
    it->second.pid = launch.pid;
    return true;
}

bool CConvertService::ClaimStartSlot(uint32_t key, int32_t code, ListFile_Process* launch)
{
    auto guard = Lock();
    auto it = m_fileTable.find(key);
    if (it == m_fileTable.end())
        return false;
    ListFile_Process& row = it->second;
    const int32_t state = row.state;
    const int32_t status = row.job.status;
    if (code == JobCommand_StartQueued && status != JobStatus_Waiting)
        return false;
    if (status == JobStatus_Waiting && state == JobState_Queued)
        return false;
    if (status == JobStatus_Converting)
        return false;
    if (state == JobState_QueuedPaused && code == JobCommand_Start)
        return false;

    // A row that already has its (paused) worker needs a running slot only.
    const bool slotFree =
        CountRunningWorkers() < m_maxRunning.load() && (CountLiveWorkers() < m_maxLive.load() || row.pid != -1);
    if (!slotFree) {
        row.job.status = JobStatus_Waiting;
        row.state = state == JobState_Paused ? JobState_QueuedPaused : JobState_Queued;
        return false;
    }
    if (row.pid == -1) {
        std::string field;
        if (!JobFitsBlock(row.job, &field)) {
            FailUnfitJob(row, field);
            return false;
        }
    }
    row.state = JobState_Starting;
    *launch = row;
    return true;
}

void CConvertService::SendPending(int32_t code)
{
    // The workers that did not take their start because they are still
    // starting up: sent it again once the others have had theirs.
    struct LateStart {
        uint32_t key;
        ListFile_Process row;
        std::shared_ptr<ProgressMap> worker;
    };
    std::vector<LateStart> late;
    for (uint32_t key : m_pending) {
        if (!ThreadSafePoint())
            return;
        ListFile_Process row;
        {
            auto guard = Lock();
            auto it = m_fileTable.find(key);
            if (it == m_fileTable.end() || it->second.pid == -1)
                continue;
            row = it->second;
            m_lastCode.store(code);
            m_waitList.push_back(key);
            if (code == JobCommand_Quit)
                m_quitSources.push_back(row.job.sourcePath);
        }
        std::shared_ptr<ProgressMap> worker;
        {
            auto guard = Lock();
            worker = FindWorker(row.pid);
        }
        const SendResult result = SendWithRetries(worker, row, code);
        if (result == SendResult_NotTaken && StillStartingUp(worker, code))
            late.push_back({key, row, worker});
        else if (result != SendResult_Taken)
            HandleSendFailure(key, worker, code, result);
    }
    // Each send waits for its worker's answer within its own bound, so a
    // round takes a few seconds per late worker; each worker gets its turn
    // again until it has taken its start, has ended, or is past its
    // start-up bound.
    while (!late.empty()) {
        if (!ThreadSafePoint() || m_shutdownRequested.load())
            return;  // the shut-down's Quit goes to these workers next
        for (auto it = late.begin(); it != late.end();) {
            const SendResult result = SendWithRetries(it->worker, it->row, code);
            if (result == SendResult_NotTaken && StillStartingUp(it->worker, code)) {
                ++it;
                continue;
            }
            if (result != SendResult_Taken)
                HandleSendFailure(it->key, it->worker, code, result);
            it = late.erase(it);
        }
    }
}

bool CConvertService::StillStartingUp(const std::shared_ptr<ProgressMap>& worker, int32_t code) const
{
    if (code != JobCommand_Start && code != JobCommand_StartQueued)
        return false;
    if (!worker || !worker->process || worker->process->HasEnded() || worker->reported.load())
        return false;
    return !m_shutdownRequested.load() && ProgressMap::NowMs() - worker->launchMs <= m_startTimeoutMs.load();
}

void CConvertService::HandleSendFailure(uint32_t key, const std::shared_ptr<ProgressMap>& worker, int32_t code,
                                        SendResult result)
{
    if (result == SendResult_Refused) {
        // Nothing was sent (the job does not fit the block, or the block is
        // missing): nothing to wait for. A worker that cannot get its start
        // is ended, so that its row fails.
        {
            auto guard = Lock();
            auto at = std::find(m_waitList.begin(), m_waitList.end(), key);
            if (at != m_waitList.end())
                m_waitList.erase(at);
        }
        if ((code == JobCommand_Start || code == JobCommand_StartQueued) && worker && worker->process)
            worker->process->Terminate(4);
        return;
    }
    // The command did not reach the worker: it has ended, hangs, or the
    // block stayed taken. The worker is ended; the progress reader then
    // fails its row, so the key does not wait for ever. A fresh worker that
    // is still silent after its start-up bound did not start.
    if (worker && worker->process) {
        const bool fresh = (code == JobCommand_Start || code == JobCommand_StartQueued) && !worker->reported.load() &&
                           ProgressMap::NowMs() - worker->launchMs > m_startTimeoutMs.load();
        if (fresh)
            worker->notStarted.store(true);
        else
            worker->unresponsive.store(true);
        worker->process->Terminate(4);
    }
}

SendResult CConvertService::SendWithRetries(const std::shared_ptr<ProgressMap>& worker, const ListFile_Process& row,
                                            int32_t code)
{
    SendResult result = SendResult_Busy;
    for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
        // A worker that has ended takes nothing.
        if (worker && worker->process && worker->process->HasEnded())
            return SendResult_NotTaken;
        result = m_channel.SendCommand(row, code);
        if (result == SendResult_Taken && worker)
            worker->Touch();
        if (result != SendResult_Busy)
            return result;
        if (!ThreadNap(kSendRetryDelayMs))
            break;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Scheduler

void CConvertService::RunScheduler()
{
    // One cycle per second, and one whenever a report or the executor may
    // have freed a slot or moved the rows of the last command on. With
    // nothing at all to look after, only a wake-up starts the next cycle.
    auto sleep = [this] {
        if (NothingToDo())
            m_schedulerWake.Lock();
        else
            m_schedulerWake.TryLock(kSchedulerCycleMs);
        return ThreadSafePoint();
    };
    if (!sleep())
        return;
    while (!m_quit.load()) {
        if (!ThreadSafePoint())
            return;
        ScheduleQueuedRow();
        CheckWaitList();
        if (!sleep())
            return;
    }
}

void CConvertService::ScheduleQueuedRow()
{
    if (m_busy.load())
        return;
    auto guard = Lock();
    if (CountRunningWorkers() >= m_maxRunning.load())
        return;
    const int32_t index = m_queue.FirstQueuedRow();
    if (index == -1)
        return;
    const uint32_t key = m_rowKeys[static_cast<size_t>(index)];
    auto it = m_fileTable.find(key);
    if (it == m_fileTable.end())
        return;
    ListFile_Process& row = it->second;
    // A paused row already has its worker and needs no live slot.
    if (CountLiveWorkers() >= m_maxLive.load() && row.pid == -1)
        return;
    if (row.state == JobState_Stopped || row.job.status != JobStatus_Waiting)
        return;
    if (m_executing && std::find(m_executing->keys.begin(), m_executing->keys.end(), key) != m_executing->keys.end())
        return;
    const bool wasQueued = row.state == JobState_Queued;
    if (wasQueued)
        row.state = JobState_Starting;
    auto command = std::make_unique<ServiceCommand>();
    command->created = static_cast<int64_t>(std::time(nullptr));
    command->keys.push_back(key);
    command->code = JobCommand_StartQueued;
    if (m_commandQueue.Push(command))
        m_executorWake.Unlock();
    else if (wasQueued)
        row.state = JobState_Queued;  // found again in a later cycle
}

bool CConvertService::NothingToDo() const
{
    if (m_shutdownRequested.load() || m_quit.load() || m_busy.load())
        return false;
    auto guard = Lock();
    return m_workers.empty() && m_commandQueue.Count() == 0 && !m_executing && m_waitList.empty() &&
           m_queue.FirstQueuedRow() == -1;
}

bool CConvertService::IsKeyDone(uint32_t key, int32_t code) const
{
    auto it = m_fileTable.find(key);
    if (it == m_fileTable.end())
        return true;
    const int32_t status = it->second.job.status;
    switch (code) {
    case 0: return status == JobStatus_None;
    case JobCommand_Start:
    case JobCommand_StartQueued:
        return status == JobStatus_Converting || status == JobStatus_Completed || status == JobStatus_Failed;
    case JobCommand_Pause:
        return status == JobStatus_Paused || status == JobStatus_Completed || status == JobStatus_Failed;
    case JobCommand_Stop:
        return status == JobStatus_Stopped || status == JobStatus_Completed || status == JobStatus_Failed;
    default: return false;
    }
}

void CConvertService::CheckWaitList()
{
    auto guard = Lock();
    if (m_waitList.empty())
        return;
    const int32_t code = m_lastCode.load();
    for (uint32_t key : m_waitList) {
        if (!IsKeyDone(key, code))
            return;
    }
    m_waitList.clear();
    m_lastCode.store(0);
    m_waitDrained.Unlock();
}

// ---------------------------------------------------------------------------
// Progress reader

void CConvertService::RunReader()
{
    if (!ThreadNap(kReaderSleepMs))
        return;
    while (!m_quit.load()) {
        if (!ThreadSafePoint())
            return;
        std::vector<std::shared_ptr<ProgressMap>> all;
        {
            auto guard = Lock();
            all = m_workers;
        }
        // Every live worker's report, in launch order.
        for (const auto& worker : all) {
            if (m_quit.load() || !ThreadSafePoint())
                break;
            ProcessStatusBlock block{};
            if (worker->channel.ReadReport(0, &block))
                HandleReport(worker, {block.pid, block.state, block.status, block.heartbeat, block.secondsDone,
                                      block.totalSeconds});
        }
        m_delayedPosts.PostDue();
        // Every live worker: has it ended or stopped reporting?
        for (const auto& worker : all) {
            if (m_quit.load() || !ThreadSafePoint())
                break;
            CheckWorkerHealth(worker);
        }
        m_delayedPosts.PostDue();
        if (m_quit.load())
            break;
        // Without workers and messages there is nothing to look at until a
        // worker is launched (or the service shuts down).
        bool noWorkers;
        {
            auto guard = Lock();
            noWorkers = m_workers.empty();
        }
        if (noWorkers && m_delayedPosts.Empty() && !m_shutdownRequested.load()) {
            m_readerWake.Lock();
            continue;
        }
        // Until the next round, or the next message that falls due; a
        // reader without workers and messages looks less often.
        const int napMs =
            m_delayedPosts.WaitMs(all.empty() && m_delayedPosts.Empty() ? kReaderSleepMs : kReaderRoundMs);
        if (!ThreadNap(napMs))
            return;
    }
}

void CConvertService::HandleReport(const std::shared_ptr<ProgressMap>& worker, const std::array<int32_t, 6>& report)
{
    m_lastReport = report;
    const int32_t pid = report[0];
    const int32_t state = report[1];
    const int32_t status = report[2];
    const bool final = IsFinalJobState(state);
    uint32_t key = 0;
    bool found = false;
    {
        auto guard = Lock();
        auto self = std::find(m_workers.begin(), m_workers.end(), worker);
        if (self == m_workers.end())
            return;  // retired already
        worker->Touch();
        worker->reported.store(true);
        found = FindKeyByPid(pid, &key);
        if (found) {
            ListFile_Process& row = m_fileTable[key];
            const bool movedOn = row.state == JobState_QueuedPaused ||
                                 (row.state == JobState_Starting && row.job.status == JobStatus_Paused);
            if (!(movedOn && state == JobState_Paused)) {
                row.state = state;
                row.job.status = status;
                if (state == JobState_Converting) {
                    row.job.secondsDone = report[4];
                    row.job.totalSeconds = report[5];
                    row.job.heartbeat = report[3];
                }
                if (final)
                    row.pid = -1;
            }
            if (state == JobState_Finished)
                ++m_itemEventsDue;  // its WM_ITEM_EVENT is on its way from now
        }
        if (final)
            m_workers.erase(self);  // its objects close with the last holder
    }
    m_schedulerWake.Unlock();  // a slot may be free, the last command's rows may be done
    // A finished row's WM_ITEM_EVENT 500 ms after its report, and every final
    // report's WM_JOB_ENDED 1000 ms after that (after the report itself when
    // there is no WM_ITEM_EVENT).
    int jobEndedDelay = kJobEndedDelayMs;
    if (state == JobState_Finished && found) {
        m_delayedPosts.PostAfter(kItemEventDelayMs, WM_ITEM_EVENT, key, JobStatus_Completed);
        jobEndedDelay += kItemEventDelayMs;
    }
    if (final)
        m_delayedPosts.PostAfter(jobEndedDelay, WM_JOB_ENDED, 0, 4);
}

void CConvertService::CheckWorkerHealth(const std::shared_ptr<ProgressMap>& worker)
{
    ProcessStatusBlock* view = worker->channel.Block();
    if (!worker->process || !view)
        return;
    if (worker->process->HasEnded()) {
        // Its last word is in the block: a final report stands (it ended
        // before its report was read); anything else means it was lost.
        ProcessStatusBlock block = LoadStatusBlock(*view);
        block.pid = worker->process->Pid();
        if (!IsFinalJobState(block.state)) {
            const bool stopped = worker->stopping.load();
            const bool begun = block.state != JobState_Idle;
            block.state = stopped ? JobState_Stopped : JobState_Failed;
            block.status = stopped ? JobStatus_Stopped : JobStatus_Failed;
            // Lost (or ended here when it hung): what it wrote is unfinished
            // and goes as a stopped row's does, before its row shows the
            // failure. A stopped worker's output is the executor's to delete.
            ListFile_Process row;
            bool found = false;
            if (!stopped) {
                auto guard = Lock();
                uint32_t key;
                found = FindKeyByPid(block.pid, &key);
                if (found)
                    row = m_fileTable[key];
            }
            if (found) {
                OutputCleanup::DeleteOutputs(OutputCleanup::WrittenOutputs(row.job, worker.get()));
                // Its log says why it failed, as the worker's own failures do.
                const int signal = worker->process->TermSignal();
                const bool endedHere = signal == SIGKILL;
                const std::string reason = endedHere && worker->notStarted.load()
                                               ? LostWorkerLog::NotStartedReason(m_startTimeoutMs.load())
                                               : LostWorkerLog::Reason(endedHere && worker->unresponsive.load(), signal,
                                                                       worker->process->ExitCode());
                LostWorkerLog::Close(row.job.sourcePath, reason, begun);
            }
        }
        HandleReport(worker,
                     {block.pid, block.state, block.status, block.heartbeat, block.secondsDone, block.totalSeconds});
        return;
    }
    const int32_t heartbeat = LoadStatusField(view->heartbeat);
    if (heartbeat != worker->lastHeartbeat) {
        worker->lastHeartbeat = heartbeat;
        worker->Touch();
        return;
    }
    bool shouldMove = false;
    {
        auto guard = Lock();
        uint32_t key;
        if (FindKeyByPid(worker->process->Pid(), &key)) {
            const int32_t state = m_fileTable[key].state;
            shouldMove = state == JobState_Converting || state == JobState_Starting;
        }
    }
    if (!shouldMove)
        return;
    if (!worker->reported.load()) {
        // Still starting up (a busy machine may take long to load it): only
        // the start-up bound, counted from its launch, ends it.
        if (ProgressMap::NowMs() - worker->launchMs > m_startTimeoutMs.load()) {
            worker->notStarted.store(true);
            worker->process->Terminate(4);
            worker->process->WaitForEnd(kKillReapMs);
        }
        return;
    }
    if (ProgressMap::NowMs() - worker->lastSignMs.load() > m_stallTimeoutMs.load()) {
        // Hung: ended here; the next look finds it gone and fails its row.
        worker->unresponsive.store(true);
        worker->process->Terminate(4);
        worker->process->WaitForEnd(kKillReapMs);
    }
}
