#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class CAboutDlg;
class CQuillexApp;
class CQuillexDlg;
class IPrompter;
class QPoint;
class QWidget;

// The main window's help and web commands: the help, bug report, home,
// feedback and uninstall pages on the product's web site, the logo's link,
// the update check dialog and the About box. The pages open through the
// window's desktop opener; when no program opens the help, bug report, home
// or feedback page, or the update dialog's download page, the user is told.
class CHelpCommands : public QObject {
    Q_OBJECT
public:
    // The web site of the help, feedback, home and uninstall pages.
    static const char* const kWebHost;

    CHelpCommands(CQuillexApp* app, CQuillexDlg* window, const QString& exeDir);
    ~CHelpCommands() override;

    // Where the message of a page that found no program goes; null: the
    // real message boxes.
    void SetPrompter(IPrompter* prompter);
    QPointer<CAboutDlg> AboutBox() const { return m_aboutBox; }
    // Tells the user, over `owner`, that no program opens a web page.
    void TellNoWebPageProgram(QWidget* owner);

public slots:
    void OnHelpTopics();
    void OnReportBugs();
    void OpenHomePage();
    void OnFeedback();
    void OnCheckForUpdates();
    void OnUninstallHelp();
    void OnAbout();
    // A left click on the client area: the logo opens the home page.
    void OnLogoClick(const QPoint& point);

private:
    // False when no program took the page.
    bool OpenWebPage(const QString& pathAndQuery);
    // Opens the page and tells the user when no program took it.
    void ShowWebPage(const QString& pathAndQuery);

    CQuillexApp* m_app;
    CQuillexDlg* m_window;
    QString m_exeDir;
    std::unique_ptr<IPrompter> m_realPrompter;
    IPrompter* m_prompter;
    QPointer<CAboutDlg> m_aboutBox;  // our own, never looked up by its title
};
