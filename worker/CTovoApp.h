#pragma once

// The worker program's application object: no window, no settings, no
// command line. InitInstance is the whole life of the worker: it sets the
// worker object up, starts its three threads and returns once the worker
// has been told to quit, its final report has been acknowledged, or its
// window program has gone while it waited for a command.
class CTovoApp {
public:
    CTovoApp() = default;
    virtual ~CTovoApp() = default;
    CTovoApp(const CTovoApp&) = delete;
    CTovoApp& operator=(const CTovoApp&) = delete;

    // Returns false: there is no message loop to run afterwards.
    virtual bool InitInstance();
    // The process's exit code: 0 after a normal end, 1 when the named
    // objects of the job protocol could not be had (the worker could
    // neither hear commands nor report, so it does not start at all).
    int ExitCode() const { return m_exitCode; }

private:
    int m_exitCode = 0;
};
