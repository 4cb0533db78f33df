// The main window's Help menu commands and the logo's link.
#include "ui/mainwindow/CHelpCommands.h"

#include "ui/desktop/IDesktopOpener.h"
#include "ui/desktop/OpenerMessages.h"
#include "ui/mainwindow/CAboutDlg.h"
#include "ui/mainwindow/COutputFolder.h"
#include "ui/mainwindow/CProfileView.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/notices/CPrompter.h"
#include "ui/update/CUpdateDialog.h"
#include "core/CQuillexApp.h"

#include <QUrl>

const char* const CHelpCommands::kWebHost = "https://www.ravix-software.example";

// The owned prompter is the default target until SetPrompter swaps it.
CHelpCommands::CHelpCommands(CQuillexApp* app, CQuillexDlg* window, const QString& exeDir)
    : QObject(window),
      m_app(app),
      m_window(window),
      m_exeDir(exeDir),
      m_realPrompter(std::make_unique<CPrompter>(app)),
      m_prompter(m_realPrompter.get())
{
}

CHelpCommands::~CHelpCommands() = default;

void CHelpCommands::SetPrompter(IPrompter* prompter)
{
    // Null restores the owned prompter, so m_prompter is never null.
    m_prompter = prompter ? prompter : m_realPrompter.get();
}

bool CHelpCommands::OpenWebPage(const QString& pathAndQuery)
{
    // The path is appended to the host as it is, so each path must begin with "/".
    return m_window->DesktopOpener()->OpenUrl(QUrl(QString::fromLatin1(kWebHost) + pathAndQuery));
}

void CHelpCommands::ShowWebPage(const QString& pathAndQuery)
{
    // No web browser: the user is told, as when nothing opens a folder.
    if (!OpenWebPage(pathAndQuery))
        TellNoWebPageProgram(m_window);
}

void CHelpCommands::TellNoWebPageProgram(QWidget* owner)
{
    // Read on each call, so the message follows a language change.
    const QString language = m_app->GetLanguagePath();
    TellNoProgram(m_prompter, owner, NoWebPageProgramText(language), language);
}

void CHelpCommands::OnHelpTopics()
{
    ShowWebPage(QStringLiteral("/help/quillex/?src=quillex_en"));
}

void CHelpCommands::OnReportBugs()
{
    ShowWebPage(QStringLiteral("/quillex/feedback.html?src=quillex_en"));
}

void CHelpCommands::OpenHomePage()
{
    ShowWebPage(QStringLiteral("/quillex/?src=quillex_en"));
}

void CHelpCommands::OnFeedback()
{
    ShowWebPage(QStringLiteral("/quillex/feedback.html?src=quillex_en"));
}

void CHelpCommands::OnCheckForUpdates()
{
    CUpdateDialog dialog(m_window);
    // Download opens its page as the menu's pages do, and tells over the
    // dialog when nothing opens it.
    dialog.SetDesktopOpener(m_window->DesktopOpener());
    // The handler captures the stack dialog by reference; it is valid only while exec runs.
    dialog.SetNotOpenedHandler([this, &dialog] { TellNoWebPageProgram(&dialog); });
    dialog.exec();
}

void CHelpCommands::OnUninstallHelp()
{
    // A failure is not reported.
    OpenWebPage(QStringLiteral("/help/quillex/uninstall.html?src=quillex_en"));
}

void CHelpCommands::OnAbout()
{
    // m_aboutBox points at a stack dialog and turns null when that dialog is destroyed on return,
    // so a second request while the box is open does nothing.
    if (m_aboutBox)
        return;
    CAboutDlg about(m_app, m_exeDir, m_window);
    m_aboutBox = &about;
    about.exec();
}

void CHelpCommands::OnLogoClick(const QPoint& point)
{
    // A failure is not reported.
    if (m_window->ProfileView()->LogoRect().contains(point))
        OpenWebPage(QStringLiteral("/?ref=tovo"));
    // The output folder popup is hidden on every click, whether or not it hit the logo.
    m_window->OutputFolder()->HidePopup();
}
