#pragma once
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CConvertService;
class CNewUpdateDlg;
class CStartupVersionCheck;
class IDesktopOpener;
class QObject;
class QWidget;

// The main window's start-up update check and the new-version notice it
// leads to. The check runs on its own thread and posts
// WM_NEW_VERSION_AVAILABLE to the window when it finds a newer version; it
// never outlives the window.
class CStartupUpdate {
public:
    CStartupUpdate();
    ~CStartupUpdate();

    // Starts the check, which reports to `receiver`; false when it could not
    // be started.
    bool StartupVersionCheckThread(QObject* receiver, CConvertService* service);
    // Shows the slide-in new-version notice as a window of `window`; its link
    // opens the home page through `opener` and calls `notOpened` when no
    // program took it.
    void OnNewVersionAvailable(QWidget* window, IDesktopOpener* opener, std::function<void()> notOpened);
    // The window closes: the check ends before the thread library does.
    void CancelAndJoin();

    // Null when "Check Update" was off.
    CStartupVersionCheck* VersionCheck() const { return m_versionCheck.get(); }
    // The new-version notice last shown (null once it has closed).
    QPointer<CNewUpdateDlg> UpdateNotice() const { return m_updateNotice; }

private:
    std::unique_ptr<CStartupVersionCheck> m_versionCheck;
    QString m_newVersion;                    // the version the check found
    QPointer<CNewUpdateDlg> m_updateNotice;  // deletes itself when it closes
};
