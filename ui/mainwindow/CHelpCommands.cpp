// The main window's Help menu commands and the logo's link.
#include "ui/mainwindow/CHelpCommands.h"

#include "ui/desktop/IDesktopOpener.h"
#include "ui/mainwindow/CAboutDlg.h"
#include "ui/mainwindow/COutputFolder.h"
#include "ui/mainwindow/CProfileView.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/update/CUpdateDialog.h"

#include <QUrl>

const char* const CHelpCommands::kWebHost = "https://www.ravix-software.example";

CHelpCommands::CHelpCommands(CQuillexApp* app, CQuillexDlg* window, const QString& exeDir)
    : QObject(window), m_app(app), m_window(window), m_exeDir(exeDir)
{
}

CHelpCommands::~CHelpCommands() = default;

void CHelpCommands::OpenWebPage(const QString& pathAndQuery)
{
    // A failure of the desktop is not reported.
    m_window->DesktopOpener()->OpenUrl(QUrl(QString::fromLatin1(kWebHost) + pathAndQuery));
}

void CHelpCommands::OnHelpTopics()
{
    OpenWebPage(QStringLiteral("/help/quillex/?src=quillex_en"));
}

void CHelpCommands::OnReportBugs()
{
    OpenWebPage(QStringLiteral("/quillex/feedback.html?src=quillex_en"));
}

void CHelpCommands::OpenHomePage()
{
    OpenWebPage(QStringLiteral("/quillex/?src=quillex_en"));
}

void CHelpCommands::OnFeedback()
{
    OpenWebPage(QStringLiteral("/quillex/feedback.html?src=quillex_en"));
}

void CHelpCommands::OnCheckForUpdates()
{
    CUpdateDialog dialog(m_window);
    dialog.exec();
}

void CHelpCommands::OnUninstallHelp()
{
    OpenWebPage(QStringLiteral("/help/quillex/uninstall.html?src=quillex_en"));
}

void CHelpCommands::OnAbout()
{
    if (m_aboutBox)
        return;
    CAboutDlg about(m_app, m_exeDir, m_window);
    m_aboutBox = &about;
    about.exec();
}

void CHelpCommands::OnLogoClick(const QPoint& point)
{
    if (m_window->ProfileView()->LogoRect().contains(point))
        OpenWebPage(QStringLiteral("/?ref=tovo"));
    m_window->OutputFolder()->HidePopup();
}
