// The main window's start-up update check and new-version notice.
#include "ui/mainwindow/CStartupUpdate.h"

#include "ui/update/CNewUpdateDlg.h"
#include "ui/update/StartupVersionCheck.h"

CStartupUpdate::CStartupUpdate() = default;

CStartupUpdate::~CStartupUpdate() = default;

bool CStartupUpdate::StartupVersionCheckThread(QObject* receiver, CConvertService* service)
{
    // The check posts WM_NEW_VERSION_AVAILABLE when it finds a newer version;
    // it is cancelled and joined when the window closes.
    m_versionCheck = std::make_unique<CStartupVersionCheck>(receiver, service);
    return m_versionCheck->Start();
}

void CStartupUpdate::OnNewVersionAvailable(QWidget* window, IDesktopOpener* opener, std::function<void()> notOpened)
{
    if (m_versionCheck)
        m_newVersion = m_versionCheck->NewVersion();
    // A notice that places, animates, closes and deletes itself. It is a
    // window of the main window's own: the main window runs modally, and a
    // window outside it would get no clicks. It goes when the main window
    // goes.
    auto* notice = new CNewUpdateDlg(window);
    notice->SetDesktopOpener(opener);
    notice->SetNotOpenedHandler(std::move(notOpened));
    m_updateNotice = notice;
    notice->ShowNotification();
}

void CStartupUpdate::CancelAndJoin()
{
    if (m_versionCheck)
        m_versionCheck->CancelAndJoin();
}
