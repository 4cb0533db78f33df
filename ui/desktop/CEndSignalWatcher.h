#pragma once
#include "platform/TerminationSignals.h"

#include <QObject>

class QSocketNotifier;

// A logout, a system shut-down, kill, Ctrl+C in the terminal or the terminal
// closing asks the window program to end: the request comes to the window's
// thread as EndRequested. Signals are caught from construction on, and a
// request that came before Enable is delivered once the event loop runs.
// While the close that follows runs, a second such signal ends the process
// at once (see TerminationSignals).
class CEndSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit CEndSignalWatcher(QObject* parent = nullptr);
    ~CEndSignalWatcher() override;

    // From now on a request is delivered (from the event loop).
    void Enable();

signals:
    void EndRequested();

private:
    void OnActivated();

    TerminationSignals m_signals;
    QSocketNotifier* m_notifier = nullptr;
};
