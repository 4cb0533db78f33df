#pragma once
#include <cstdint>
#include <memory>

#include <QString>

#include "core/PostedMessage.h"

class QObject;
class CConvertService;

// The start-up update check: one silent version query on a thread of the
// thread library. When the reply names a version newer than the program's,
// the version (lower case) is kept and WM_NEW_VERSION_AVAILABLE is posted to
// the main window; nothing else is ever shown.
//
// The thread writes no widget: its one hand-over to the window's thread is
// the posted message. It looks at the conversion service's quit flag at each
// of its steps and during its waits. The main window calls CancelAndJoin at
// close (the destructor does too), after which nothing is posted and the
// thread has ended.
class CStartupVersionCheck {
public:
    CStartupVersionCheck(QObject* mainWindow, CConvertService* service);
    ~CStartupVersionCheck();
    CStartupVersionCheck(const CStartupVersionCheck&) = delete;
    CStartupVersionCheck& operator=(const CStartupVersionCheck&) = delete;

    // Creates the thread (held), then starts it: false when either step fails.
    bool Start();
    // Stops the query at its next step or wait and waits for the thread to end.
    void CancelAndJoin();
    // True once the check's thread has ended (or could not start).
    bool Finished() const;
    // The version text the check found ("" until it found one).
    QString NewVersion() const;
    // The thread library's id of the check (0 when none runs).
    uint32_t ThreadId() const { return m_updateThreadId; }

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    uint32_t m_updateThreadId = 0;
};

// The thread's routine; its argument is a heap copy of the shared state's
// owner, which the routine takes over.
unsigned int StartupVersionCheckThread(void* argument);
