#pragma once
#include <mutex>
#include <string>
#include <vector>

// One child process, started from an absolute path and held by a process file
// descriptor (pidfd). Signals go through the pidfd, so they can never reach an
// unrelated process that took over the id after the child ended; the child is
// reaped through the same descriptor.
//
// A child that still runs when its ChildProcess is destroyed is handed to a
// background reaper, so no ended child is ever left as a zombie.
//
// Every operation may be called from any thread.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program at the absolute path `path` with `args` (argv[1..]),
    // the current environment and folder, an empty signal mask, default signal
    // dispositions, a process group of its own (signals that a terminal sends
    // to this process's group do not reach it) and no inherited descriptors
    // besides 0, 1 and 2. False (and errno-style `error`) when the path is not
    // absolute, this object already holds a child, or the program could not
    // be started.
    bool Spawn(const std::string& path, const std::vector<std::string>& args = {}, int* error = nullptr);
    // A variable the next Spawn gives the child on top of the current
    // environment, replacing one of the same name there. Set before Spawn.
    void SetEnvironmentVariable(const std::string& name, const std::string& value);

    // Process id of the child; -1 when none was started.
    int Pid() const;

    // Ends the child at once (SIGKILL). `exitCode` is what ExitCode reports
    // for an end caused by this call. False when no child was started, the
    // child has already ended, or the signal could not be sent.
    bool Terminate(int exitCode);

    // True once the child has ended; reaps it when it just ended. Never waits.
    bool HasEnded();

    // Waits at most `timeoutMs` (negative: without limit) for the child to end
    // and reaps it. True when it has ended.
    bool WaitForEnd(int timeoutMs);

    // ExitCode's answer for a child that has ended but whose status could not
    // be had: it was reaped elsewhere in this process (a wait for any child).
    static constexpr int kExitStatusUnknown = -2;

    // After the end: the exit status of a child that exited; the code given to
    // Terminate when that call ended it; 128 + signal number for any other
    // signal; kExitStatusUnknown when it ended but was reaped elsewhere.
    // -1 while the child runs or when none was started.
    int ExitCode() const;
    // After the end: the signal that ended the child, 0 when it exited.
    int TermSignal() const;

private:
    bool ReapLocked();  // reaps without waiting; true when ended

    mutable std::mutex m_lock;
    int m_pidfd = -1;                             // m_lock
    int m_pid = -1;                               // m_lock
    bool m_ended = false;                         // m_lock: reaped
    int m_exitStatus = 0;                         // m_lock: si_status of the reaped child
    bool m_signalled = false;                     // m_lock: ended by a signal
    bool m_statusUnknown = false;                 // m_lock: ended, reaped elsewhere
    int m_terminateCode = -1;                     // m_lock: -1 until Terminate sent its signal
    std::vector<std::string> m_extraEnvironment;  // m_lock: "NAME=value" entries for the child
};
