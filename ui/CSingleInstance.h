#pragma once
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>

#include "platform/LocalSocket.h"

class QSocketNotifier;

// One running Quillex per user: a lock file held with flock for the life of
// the process (the system lets go of it when the process ends, so a killed
// instance never blocks the next start), and a local socket through which a
// second start asks the running window to come to the front. The socket only
// listens while the main window exists (Listen/StopListening), as the
// window's mark by which a running instance is found.
class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // `appDataDir` is the per-user data folder; the lock file lives in the
    // product folder below it.
    explicit CSingleInstance(const QString& appDataDir, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // Takes the lock. True when this process holds it now; false when another
    // process holds it (or the lock file cannot be had: the program then runs
    // without the protection, AlreadyRunning() stays false).
    bool TryLock();
    // True when TryLock found the lock held by another process.
    bool AlreadyRunning() const { return m_alreadyRunning; }

    // Asks the running instance to bring its window to the front. 1 when its
    // window answered, else 0 (no window listening yet, or it did not answer
    // in time).
    int FindRunningInstance();

    // Starts or ends answering FindRunningInstance of other processes.
    bool Listen();
    void StopListening();
    bool IsListening() const;

    QString LockPath() const { return m_lockPath; }
    QString ServerName() const { return m_serverName; }
    // The listening socket's file: the server name in the temporary folder.
    QString SocketPath() const;

signals:
    // Another start asked for the window.
    void activateRequested();

private:
    // A connection whose request line has not fully arrived yet.
    struct Caller {
        LocalSocket socket;
        std::unique_ptr<QSocketNotifier> notifier;
        std::string request;
    };

    void OnNewConnection();
    void OnCallerReadable(int fd);

    QString m_lockPath;
    QString m_serverName;
    int m_lockFd = -1;
    bool m_alreadyRunning = false;
    LocalListener m_listener;
    std::unique_ptr<QSocketNotifier> m_listenerNotifier;  // while listening
    std::map<int, std::unique_ptr<Caller>> m_callers;     // by descriptor
};
