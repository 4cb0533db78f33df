#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "common/CSemLock.h"
#include "common/CTovoFile.h"
#include "common/ConvertJob.h"
#include "common/ProcessStatusChannel.h"
#include "common/SharedJobBlock.h"
#include "common/SharedJobChannel.h"
#include "engine/CFFmpeg.h"

// The worker object: one job, three threads.
//  - the command listener (normal priority) takes the commands addressed to
//    this process from the shared job block and acts on them; while the
//    worker waits for a command (Idle or Paused) it also ends the worker,
//    as a quit does, once the window program that launched it has gone;
//  - the conversion thread (lowest priority) waits for the start signal and
//    runs the engine once, writing the log markers around it;
//  - the status reporter (highest priority) publishes state and progress in
//    this worker's status block every 100 ms and, after the final report
//    has been acknowledged, ends the listener and releases the quit signal.
// Pause and resume close and open the conversion thread's gate, which the
// engine passes once per packet; stop and quit ask it to end there, and the
// engine finishes its output properly on the way out. A failed conversion
// leaves no output file behind, but for one whose input was cut off (its
// output is finished and stays). A conversion that a quit ended (the window
// program closed) leaves none of the files it wrote, as a stop from the
// window does, and its log's last line says why.
class CConverting {
public:
    CConverting();
    virtual ~CConverting();
    CConverting(const CConverting&) = delete;
    CConverting& operator=(const CConverting&) = delete;

    // Set-up: the log folder, the engine, the global and the own named
    // objects of the job protocol. False when the named objects could not
    // be had (the worker can then neither hear nor report).
    bool InitConverting(int32_t ownPid);
    // Creates (held) and starts the listener, the conversion thread and the
    // reporter, in that order, with their priorities.
    bool StartThreads();
    // Blocks until the quit signal is released.
    void WaitForQuit();
    // After the quit signal: waits (bounded) for the threads to end and
    // closes the named objects. True when every thread has ended, so that
    // the object may be destroyed; a conversion that has not ended loses the
    // output file it was writing (after a quit: every file it wrote).
    bool Shutdown();

private:
    static unsigned int ListenerThread(void* self);
    static unsigned int ConversionThread(void* self);
    static unsigned int ReporterThread(void* self);
    unsigned int Listen();
    unsigned int Convert();
    unsigned int Report();
    // Acts on the command in m_receivedCommand; false after a quit.
    bool ActOnCommand();
    // Ends the worker without a final report: the quit command's action.
    void Quit();
    // True when the window program that launched this worker has gone
    // while the worker waits for a command (Idle or Paused): nobody is left
    // to send it one.
    bool LeftWithoutWindowProgram() const;
    void WriteLogMarker(const std::string& text);
    // The end of a conversion that a quit stopped before it had finished:
    // every file it wrote goes, and its log's last line says that the
    // program's end stopped it. Once, from the conversion thread or, when
    // the conversion does not end in time, from the main thread.
    void EndQuitConversion();
    // Deletes every output file the engine created for this job.
    void DeleteOutputs();
    // Deletes the output file the engine has not finished properly, if any.
    void DeleteUnfinishedOutput();
    // Every change of the job's state goes through here: the state and the
    // status change together, and a final state is never left. False (and
    // nothing changed) when a final state is already there.
    bool ChangeState(int32_t state, int32_t status);
    void SetFinal(int32_t status, int32_t state);
    // The current state (and status), read together.
    int32_t CurrentState(int32_t* status = nullptr) const;

    SharedJobChannel m_channel;            // listener only, after set-up
    ProcessStatusChannel m_statusChannel;  // reporter only, after set-up
    std::atomic<uint32_t> m_conversionThread{0};
    uint32_t m_listenerThread = 0;  // written before the threads start
    std::atomic<uint32_t> m_reporterThread{0};
    CSemLock m_startSignal;             // released once: the conversion may begin
    CSemLock m_quitSignal;              // released once: the process ends
    CSemLock m_reporterClock;           // never released: the reporter's 100 ms sleep
    std::unique_ptr<CFFmpeg> m_engine;  // created by set-up, kept until the end
    mutable std::mutex m_stateLock;     // guards m_state and m_status
    int32_t m_state = 0;         // JobState (m_stateLock); listener and conversion thread change it, reporter reads
    int32_t m_status = 0;        // JobStatus (m_stateLock); changes with m_state
    ConvertJob m_job;            // listener writes before the start signal, conversion thread reads after
    int32_t m_secondsDone = 0;   // reporter only
    int32_t m_totalSeconds = 0;  // reporter only
    int32_t m_heartbeat = 0;     // reporter only
    int32_t m_shownSecondsDone = -1;   // reporter only: the progress of the last Converting
    int32_t m_shownTotalSeconds = -1;  //   report that was acknowledged; -1 before the first
    bool m_progressUnacknowledged = false;  // reporter only: the Converting report published last
                                            //   (m_secondsDone, m_totalSeconds) awaits its acknowledgement
    int m_progressAttempts = 0;        // reporter only: Converting reports sent after the end
    static constexpr int kProgressAttempts = 4;
    SharedJobPart m_blockCopy{};    // listener only
    int32_t m_receivedTarget = 0;   // listener only
    int32_t m_receivedCommand = 0;  // listener only
    bool m_jobTaken = false;        // listener only: the job was filled by a start
    CTovoFile m_logFile;            // conversion thread only
    int32_t m_ownPid = 0;
    int32_t m_parentPid = 0;                 // set-up: the window program that launched this worker
    std::string m_logPath;                   // the log folder; the log file's path once converting (conversion thread)
    bool m_logFolderReady = false;           // set-up
    std::atomic<int32_t> m_started{0};       // 1 once the conversion thread has begun
    std::atomic<int32_t> m_endRequested{0};  // stop or quit: the conversion must not finish its work
    std::atomic<int32_t> m_quitRequested{0};  // the end requested is a quit
    std::atomic<bool> m_logBegun{false};      // m_logPath holds the log file's path, its start marker written
    std::timed_mutex m_quitEndLock;           // held while EndQuitConversion runs
    std::atomic<bool> m_quitEnded{false};     // EndQuitConversion has finished
    std::atomic<int> m_protocolThreadsRunning{0};  // listener and reporter alive
    std::atomic<int> m_conversionRunning{0};       // conversion thread alive
};
