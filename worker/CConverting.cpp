// The worker's three thread routines (listener, conversion, reporter), the
// commands and state changes they share, the removal of a failed output,
// and the bounded shutdown that waits for each thread to end.
#include "CConverting.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "common/JobCodes.h"
#include "common/JobProtocol.h"
#include "common/LogFileName.h"
#include "common/LogLineEnd.h"
#include "common/LogMarkers.h"
#include "common/ThreadLib.h"
#include "worker/EngineThreads.h"

namespace {

// Counts a thread as alive for as long as its routine runs.
class RunningGuard {
public:
    explicit RunningGuard(std::atomic<int>& count) : m_count(count) {}
    ~RunningGuard() { m_count.fetch_sub(1); }

private:
    std::atomic<int>& m_count;
};

bool WaitUntilZero(const std::atomic<int>& count, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (count.load() != 0) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The longest a thread may take to reach its next safe point once asked to
// end: the listener and the reporter wait at most 250 ms at a time.
constexpr int kThreadEndWaitMs = 5000;

}  // namespace

CConverting::CConverting() = default;

CConverting::~CConverting()
{
    m_logFile.Close();
    m_statusChannel.Close();
    m_channel.Close();
}

bool CConverting::InitConverting(int32_t ownPid)
{
    // Taken first thing: once the launcher has gone, the parent is someone else.
    m_parentPid = static_cast<int32_t>(getppid());
    m_started = 0;
    // The log folder; only its last level is made here (the product folder
    // above it belongs to the window program).
    m_logPath = LogFolder();
    std::error_code ec;
    std::filesystem::create_directory(m_logPath, ec);
    m_logFolderReady = std::filesystem::is_directory(m_logPath, ec);
    m_ownPid = ownPid;
    m_engine = std::make_unique<CFFmpeg>();
    m_engine->SetThreadCount(EngineThreadsFromEnvironment());
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        m_state = JobState_Idle;
        m_status = JobStatus_None;
    }
    m_secondsDone = m_totalSeconds = m_heartbeat = 0;
    m_endRequested = 0;
    bool ok = m_channel.CreateOrOpen();
    ok = m_statusChannel.CreateOrOpen(ownPid) && ok;
    return ok;
}

bool CConverting::StartThreads()
{
    m_protocolThreadsRunning = 2;
    m_conversionRunning = 1;
    m_listenerThread = ThreadCreate(&CConverting::ListenerThread, this);
    m_conversionThread = ThreadCreate(&CConverting::ConversionThread, this);
    m_reporterThread = ThreadCreate(&CConverting::ReporterThread, this);
    // A thread that could not be created never runs its routine.
    if (!m_listenerThread)
        m_protocolThreadsRunning.fetch_sub(1);
    if (!m_reporterThread)
        m_protocolThreadsRunning.fetch_sub(1);
    if (!m_conversionThread)
        m_conversionRunning.fetch_sub(1);

    ThreadStart(m_listenerThread);
    ThreadSetPriority(m_conversionThread, ThreadPriorityLowest);
    ThreadStart(m_conversionThread);
    ThreadSetPriority(m_reporterThread, ThreadPriorityHighest);
    ThreadStart(m_reporterThread);
    return m_listenerThread && m_conversionThread && m_reporterThread;
}

void CConverting::WaitForQuit()
{
    m_quitSignal.Lock();
}

bool CConverting::Shutdown()
{
    // The listener and the reporter use the named objects: they must be gone
    // before the objects are closed.
    bool protocolEnded = WaitUntilZero(m_protocolThreadsRunning, kThreadEndWaitMs);
    if (protocolEnded) {
        m_statusChannel.Close();
        m_channel.Close();
    }
    bool conversionEnded = WaitUntilZero(m_conversionRunning, kThreadEndWaitMs);
    // The process ends around a conversion that did not come to its end (an
    // engine stuck in a read): the file it writes would never be finished.
    if (!conversionEnded) {
        if (m_quitRequested)
            EndQuitConversion();
        else
            DeleteUnfinishedOutput();
    }
    return protocolEnded && conversionEnded;
}

unsigned int CConverting::ListenerThread(void* self)
{
    return static_cast<CConverting*>(self)->Listen();
}

unsigned int CConverting::ConversionThread(void* self)
{
    return static_cast<CConverting*>(self)->Convert();
}

unsigned int CConverting::ReporterThread(void* self)
{
    return static_cast<CConverting*>(self)->Report();
}

unsigned int CConverting::Listen()
{
    RunningGuard running(m_protocolThreadsRunning);
    while (ThreadSafePoint()) {
        ReceivedCommand command;
        if (!m_channel.TakeCommand(m_ownPid, kListenerPollMs, &command)) {
            if (LeftWithoutWindowProgram()) {
                Quit();
                break;
            }
            continue;
        }
        m_receivedTarget = command.target;
        m_receivedCommand = command.command;
        m_blockCopy = command.job;
        if (!ActOnCommand())
            break;
    }
    return 0;
}

bool CConverting::ActOnCommand()
{
    const int32_t state = CurrentState();
    switch (m_receivedCommand) {
    case JobCommand_Start:
    case JobCommand_StartQueued:
        if (IsFinalJobState(state))
            return true;  // this worker's job is over; it ends soon
        if (state == JobState_Paused) {
            // Resume. A worker paused before its conversion began takes its
            // job now, if no start has brought one yet.
            if (!m_started && !m_jobTaken) {
                CopyJobFromBlock(&m_job, m_blockCopy);
                m_jobTaken = true;
            }
            // The state first: a conversion that ends as soon as it runs
            // again must find Converting to replace, not the other way round.
            if (!ChangeState(JobState_Converting, JobStatus_Converting))
                return true;
            ThreadResume(m_conversionThread);
            if (!m_started)
                m_startSignal.Unlock();
            return true;
        }
        // A second start while the job runs would change the job under the
        // conversion thread: the first start's job stands.
        if (m_jobTaken)
            return true;
        CopyJobFromBlock(&m_job, m_blockCopy);
        m_jobTaken = true;
        if (!m_conversionThread) {
            m_conversionRunning.fetch_add(1);
            m_conversionThread = ThreadCreate(&CConverting::ConversionThread, this);
            if (!m_conversionThread)
                m_conversionRunning.fetch_sub(1);
            ThreadSetPriority(m_conversionThread, ThreadPriorityLowest);
            ThreadStart(m_conversionThread);
        }
        m_startSignal.Unlock();
        return true;

    case JobCommand_Pause:
        // A pause after the end changes nothing: the final report must go
        // out. A conversion that ends after this still sets its final state.
        if (!ChangeState(JobState_Paused, JobStatus_Paused))
            return true;
        ThreadSuspend(m_conversionThread);
        return true;

    case JobCommand_Stop:
        if (IsFinalJobState(state))
            return true;
        // Asked before the state changes, so that a conversion that ends
        // meanwhile does not go on to finish its work.
        m_endRequested = 1;
        if (!ChangeState(JobState_Stopped, JobStatus_Stopped))
            return true;  // it had ended already: its own final state stands
        m_engine->RequestStop();
        ThreadTerminate(m_conversionThread);
        return true;

    default:  // Quit, and any code this worker does not know
        Quit();
        return false;
    }
}

void CConverting::Quit()
{
    m_quitRequested = 1;
    m_endRequested = 1;
    m_engine->RequestStop();
    ThreadTerminate(m_conversionThread);
    ThreadTerminate(m_reporterThread);
    m_quitSignal.Unlock();
}

bool CConverting::LeftWithoutWindowProgram() const
{
    if (static_cast<int32_t>(getppid()) == m_parentPid)
        return false;
    // A running conversion goes on to its end and final report (whose
    // acknowledgement wait is bounded).
    const int32_t state = CurrentState();
    return state == JobState_Idle || state == JobState_Paused;
}

unsigned int CConverting::Convert()
{
    RunningGuard running(m_conversionRunning);
    if (!m_startSignal.Lock() || m_endRequested || !ThreadSafePoint())
        return 0;
    m_started = 1;
    // A start from Idle; after a pause before the first start the listener
    // has set Converting already. A pause that came in meanwhile stands.
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        if (m_state == JobState_Idle) {
            m_state = JobState_Converting;
            m_status = JobStatus_Converting;
        }
    }

    m_logPath = LogFilePath(m_job.sourcePath);
    CTovoFile::DeleteFile(m_logPath);
    // FFmpeg's lines of this conversion go to the same file.
    m_engine->logPath = m_logFolderReady ? m_logPath.c_str() : nullptr;
    // A line of its own: FFmpeg's first line begins on the next.
    WriteLogMarker(std::string(kLogStartMarker) + "\n");
    m_logBegun = m_logFolderReady;

    // Pause and end requests take effect once per packet.
    m_engine->SetSafePointHook([this] {
        if (!ThreadSafePoint())
            m_engine->RequestStop();
    });
    m_engine->ResetOptions();
    m_engine->RegisterAll();
    const int result = m_engine->Convert(m_job);

    // Stopped or quit from outside: the conversion ends here, without the
    // finish marker. A stop leaves its output as the engine finished it on
    // the way out, unless a failure came first: a half-written file does not
    // stay. A quit leaves none of its files.
    if (m_endRequested || !ThreadSafePoint()) {
        if (m_quitRequested)
            EndQuitConversion();
        else
            DeleteUnfinishedOutput();
        return 0;
    }
    // A failed conversion leaves no file behind under its output's name,
    // but for one whose input was cut off: its output is finished and
    // stays (its log's last line says so).
    if (result != 0 && result != 1 && !m_engine->OutputKept())
        DeleteOutputs();
    WriteLogMarker(kLogFinishMarker);
    if (result == 0)
        SetFinal(JobStatus_Completed, JobState_Finished);
    else if (result == 1)
        SetFinal(JobStatus_Stopped, JobState_Stopped);
    else
        SetFinal(JobStatus_Failed, JobState_Failed);
    return 0;
}

bool CConverting::ChangeState(int32_t state, int32_t status)
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (IsFinalJobState(m_state))
        return false;
    m_state = state;
    m_status = status;
    return true;
}

void CConverting::SetFinal(int32_t status, int32_t state)
{
    ChangeState(state, status);
}

int32_t CConverting::CurrentState(int32_t* status) const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (status)
        *status = m_status;
    return m_state;
}

void CConverting::DeleteOutputs()
{
    for (const std::string& path : m_engine->CreatedOutputs())
        CTovoFile::DeleteFile(path);
}

void CConverting::DeleteUnfinishedOutput()
{
    const std::string path = m_engine ? m_engine->UnfinishedOutput() : std::string();
    if (!path.empty())
        CTovoFile::DeleteFile(path);
}

void CConverting::EndQuitConversion()
{
    // Both threads may come here. The one that comes second waits until the
    // first has finished, for the process may end as soon as this returns;
    // should the first not finish in time (stuck in a file operation, or
    // starved of the processor at its low priority), the second does the
    // work itself.
    std::unique_lock lock(m_quitEndLock, std::chrono::milliseconds(kThreadEndWaitMs));
    if (m_quitEnded.load())
        return;
    DeleteOutputs();
    if (!m_logBegun) {
        m_quitEnded.store(true);
        return;  // the conversion had not begun: the log is not its own
    }
    // The conversion may still run (and the process end around it): none of
    // its lines may come after the one written here.
    if (m_engine)
        m_engine->EndLog();
    // The engine's last line may have been left open.
    const std::string lead = LogEndsInsideALine(m_logPath) ? "\n" : "";
    CTovoFile log;
    if (log.Open(m_logPath, CTovoFile::ModeAppend, 0, 0)) {
        log.Write(lead + kLogStoppedAtClose + "\n", 1);
        log.Close();
    }
    m_quitEnded.store(true);
}

void CConverting::WriteLogMarker(const std::string& text)
{
    if (!m_logFolderReady)
        return;
    if (m_logFile.Open(m_logPath, CTovoFile::ModeAppend, 0, 0)) {
        m_logFile.Write(text, 1);
        m_logFile.Close();
    }
}

unsigned int CConverting::Report()
{
    RunningGuard running(m_protocolThreadsRunning);
    ProcessStatusBlock* block = m_statusChannel.Block();
    for (;;) {
        m_reporterClock.TryLock(kReportPeriodMs);  // never released: a 100 ms sleep that an end request cuts short
        if (!ThreadSafePoint())
            return 0;
        if (!block || !WaitSucceeded(m_statusChannel.TakeGate(kReportGateWaitMs)))
            continue;
        if (m_progressUnacknowledged && m_statusChannel.SettledReportWasRead()) {
            // The window program read that progress report late: it was shown.
            m_shownSecondsDone = m_secondsDone;
            m_shownTotalSeconds = m_totalSeconds;
        }
        m_progressUnacknowledged = false;
        int32_t status = 0;
        const int32_t state = CurrentState(&status);
        StoreStatusField(block->pid, m_ownPid);
        // A final state stands in the block only with the final report: the
        // window program takes it for that report should the worker die
        // before it is read, and a progress report may still go first.
        if (!IsFinalJobState(state)) {
            StoreStatusField(block->state, state);
            StoreStatusField(block->status, status);
        }

        if (state == JobState_Converting) {
            m_engine->GetProgress(m_heartbeat, m_secondsDone, m_totalSeconds);
            StoreStatusField(block->heartbeat, m_heartbeat);
            StoreStatusField(block->secondsDone, m_secondsDone);
            StoreStatusField(block->totalSeconds, m_totalSeconds);
        }
        if (state == JobState_Converting || state == JobState_Paused) {
            m_statusChannel.Publish();
            if (m_statusChannel.WaitAcknowledge(kReportAckWaitMs)) {
                m_statusChannel.ReleaseGate();
                if (state == JobState_Converting) {
                    m_shownSecondsDone = m_secondsDone;
                    m_shownTotalSeconds = m_totalSeconds;
                }
            } else {
                // Not acknowledged: the gate stays ours and is taken again.
                m_progressUnacknowledged = state == JobState_Converting;
            }
            continue;
        }
        if (state == JobState_Finished && m_progressAttempts < kProgressAttempts) {
            // The row shows the finished conversion's whole progress before
            // it ends: when no Converting report was taken since the
            // progress last moved (a conversion shorter than a report cycle
            // had none at all), one goes ahead of the final report.
            int heartbeat = m_heartbeat;
            int secondsDone = 0, totalSeconds = 0;
            m_engine->GetProgress(heartbeat, secondsDone, totalSeconds);
            if (secondsDone != m_shownSecondsDone || totalSeconds != m_shownTotalSeconds) {
                ++m_progressAttempts;
                m_heartbeat = heartbeat;
                m_secondsDone = secondsDone;
                m_totalSeconds = totalSeconds;
                StoreStatusField(block->state, JobState_Converting);
                StoreStatusField(block->status, JobStatus_Converting);
                StoreStatusField(block->heartbeat, m_heartbeat);
                StoreStatusField(block->secondsDone, m_secondsDone);
                StoreStatusField(block->totalSeconds, m_totalSeconds);
                m_statusChannel.Publish();
                if (!m_statusChannel.WaitAcknowledge(kReportAckWaitMs)) {
                    m_progressUnacknowledged = true;
                    continue;  // the gate stays ours; tried again next cycle
                }
                m_shownSecondsDone = m_secondsDone;
                m_shownTotalSeconds = m_totalSeconds;
                // The final report follows at once, under the same take of the gate.
            }
        }
        if (IsFinalJobState(state)) {
            StoreStatusField(block->state, state);
            StoreStatusField(block->status, status);
            m_statusChannel.Publish();
            // Wait for the acknowledgement, bounded, and in steps that let a
            // quit end this thread.
            for (int waited = 0; waited < kFinalReportAckTimeoutMs; waited += kReportPeriodMs) {
                if (m_statusChannel.WaitAcknowledge(kReportPeriodMs))
                    break;
                if (!ThreadSafePoint())
                    return 0;
            }
            m_statusChannel.ReleaseGate();
            if (ThreadTerminate(m_listenerThread)) {
                m_quitSignal.Unlock();
                return 0;
            }
            continue;  // the listener could not be ended: report once more
        }
        // Idle (no command yet) and the states a worker never has: written,
        // not signalled; the gate stays taken.
    }
}
