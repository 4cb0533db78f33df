#pragma once

// The worker program's application object: no window, no settings, no
// command line. InitInstance is the whole life of the worker: it sets the
// worker object up, starts its three threads and returns once the worker
// has been told to quit or its final report has been acknowledged.
class CTovoApp {
public:
    CTovoApp() = default;
    virtual ~CTovoApp() = default;
    CTovoApp(const CTovoApp&) = delete;
    CTovoApp& operator=(const CTovoApp&) = delete;

    // Returns false: there is no message loop to run afterwards.
    virtual bool InitInstance();
};
