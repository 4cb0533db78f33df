#pragma once
#include "ui/CSingleInstance.h"
#include "ui/CStartupLog.h"

class CQuillexApp;
class CStartupWarmup;

// The start-up and the end of the window program around the application
// object: profiles, the start-up log, the single instance, the settings, the
// main window's modal run, and the settings saved at the end.
class CQuillexStartup {
public:
    // `warmup`, when given, is told when the window is about to be built.
    explicit CQuillexStartup(CQuillexApp& app, CStartupWarmup* warmup = nullptr);

    // The start-up sequence up to the main window. False when another
    // instance runs and took over (its window was brought to the front): the
    // program then ends without building a window or saving anything.
    bool InitInstance();
    // Saves every setting, unless this start handed over to a running
    // instance (its settings were never loaded). Returns the exit code.
    int ExitInstance();
    // InitInstance, the main window run modally, ExitInstance. A logout, a
    // shut-down, kill or Ctrl+C meanwhile closes the window as Exit does.
    int Run();

    bool HandedOver() const { return m_handedOver; }
    CSingleInstance& SingleInstance() { return m_instance; }
    CStartupLog& Log() { return m_log; }

private:
    CQuillexApp& m_app;
    CStartupWarmup* m_warmup;
    CStartupLog m_log;
    CSingleInstance m_instance;
    bool m_handedOver = false;
    bool m_initialised = false;
};
