#pragma once
#include "common/ConvertJob.h"
#include "core/CConvertService.h"
#include "core/PostedMessage.h"
#include "common/CTovoFile.h"
#include "ui/queue/IQueueHost.h"
#include "ui/mainwindow/CStartupUpdate.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CQuillexApp;
class CQtTranslation;
class CCloseCountdown;
class CGuidePlace;
class CHelpCommands;
class CMainMenu;
class CMainWindowLayout;
class CMainWindowFilter;
class CProfileView;
class CMainWindowEnabling;
class CQueueCommands;
class CQueueStateFollower;
class CSplitControls;
class CConversionNotification;
class COutputFolder;
class CConversionCommands;
class CRixoListCtrl;
class CSoundPlayer;
class IDesktopOpener;
class IPrompter;
class CSingleInstance;
class CShowLogDlg;
class CGdipButton;
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QTimer;
class QWidget;

// The main window of Quillex: the queue (its list is put in by the queue's
// own class), the buttons, the output profile summary with the device
// picture and the logo, the split and output-folder controls, the menus and
// the language menu. It owns the conversion service: the service is started
// when the window is initialised and shut down when the window closes.
//
// The profile chooser, the options dialog, the log viewer, the update
// dialogs and the getting-started guide are opened from here.
//
// Its parts with a job of their own live in their own classes: the menus
// (CMainMenu), the commands on the queue's rows (CQueueCommands), the Help
// menu's commands with the logo's link and the About
// box (CHelpCommands), the controls' places and skin (CMainWindowLayout), the
// program-wide event filter (CMainWindowFilter), the profile summary and
// pictures (CProfileView), the guide or list in the list's rectangle
// (CGuidePlace), the split controls (CSplitControls), the output folder
// (COutputFolder), the enabling of the controls (CMainWindowEnabling), the
// progress timer and the rows' states it follows (CQueueStateFollower),
// Start, Pause all and Stop all (CConversionCommands), the start-up update
// check (CStartupUpdate) and the close countdown (CCloseCountdown). The
// window builds them and connects their controls and menu commands straight
// to them; it keeps Exit, the Tools commands, Choose Profile, the language
// texts, its messages and the close sequence.
class CQuillexDlg : public QDialog, public IQueueHost {
    Q_OBJECT
    // Start, Pause all and Stop all work on the window's queue, split
    // controls and enabling.
    friend class CConversionCommands;

public:
    // Command ids of the main menu, its Add drop-down and the accelerators.
    enum CommandId : int {
        ID_FILE_ADD_VIDEO = 32788,
        ID_FILE_ADD_FOLDER = 32805,
        ID_FILE_REMOVE_SELECTED = 32775,
        ID_FILE_REMOVE_ALL = 32776,
        ID_FILE_EXIT = 32777,
        ID_TOOLS_CONVERSION_LOG = 32800,
        ID_TOOLS_OPTIONS = 32778,
        ID_HELP_TOPICS = 32779,
        ID_HELP_REPORT_BUGS = 32780,
        ID_HELP_HOME_PAGE = 32781,
        ID_HELP_FEEDBACK = 32782,
        ID_HELP_CHECK_UPDATE = 32783,
        ID_HELP_UNINSTALL = 32786,
        ID_HELP_ABOUT = 32787,
        ID_SELECT_ALL = 32815,
        ID_LANGUAGE_FIRST = 40001,
        ID_LANGUAGE_LAST = 40040,
    };
    // Timers of the window and their periods.
    static constexpr int TIMER_PROGRESS_MS = 166;
    static constexpr int TIMER_CLOSE_COUNTDOWN_MS = 1000;
    static constexpr int TIMER_DRAG_SCROLL_MS = 700;

    // `app` must outlive the window; `instance` (may be null) is the
    // single-instance guard through which a second start finds this window.
    explicit CQuillexDlg(CQuillexApp* app, CSingleInstance* instance = nullptr, QWidget* parent = nullptr);
    ~CQuillexDlg() override;

    // The queue list: put the real list in the list's rectangle in place of
    // the stand-in frame. The window takes ownership.
    void SetQueueList(QWidget* list);
    QWidget* QueueList() const { return m_queueList; }

    CConvertService& Service() { return m_convertService; }
    // Every handler request of a window or command not built here, in order.
    const QStringList& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }
    void Request(const QString& handler);
    bool IsShutDown() const { return m_shutDown; }

    // The menus and their commands (tests and the queue list's pop-up read
    // them); the Add button's drop-down menu.
    CMainMenu* MainMenu() const { return m_mainMenu; }
    QMenu* AddMenu() const;
    // The queue's File commands, Select All, Move Up and Move Down.
    CQueueCommands* QueueCommands() const { return m_queueCommands; }
    // The Help menu's commands, the logo's link and the About box.
    CHelpCommands* HelpCommands() const { return m_helpCommands; }
    // The getting-started guide over the queue's rectangle, or the list.
    CGuidePlace* GuidePlace() const { return m_guidePlace; }
    // The start-up update check and the new-version notice.
    const CStartupUpdate& StartupUpdate() const { return m_startupUpdate; }
    CShowLogDlg* LogDialog() const { return m_logDialog; }

    // The profile summary, the device picture and the logo.
    CProfileView* ProfileView() const { return m_profileView.get(); }
    // The enabling of the controls and the selected rows it follows.
    CMainWindowEnabling* Enabling() const { return m_enabling; }
    QWidget* Client() const { return m_client; }
    const QString& ExeDir() const { return m_exeDir; }

    // --- the road of a conversion: queue, output folder, split, Start ---
    CRixoListCtrl* QueueListCtrl() const { return m_queueListCtrl; }
    // The output folder, its combo box with the folders used before,
    // Browse... and Open.
    COutputFolder* OutputFolder() const { return m_outputFolder; }
    // Seams for the tests (the window does not own them; null gives back the
    // real ones): the completion sound, the window's own message boxes, and
    // what opens files, folders and web pages for the window, its queue
    // list, its notices and its options dialog.
    void SetSoundPlayer(CSoundPlayer* player);
    void SetPrompter(IPrompter* prompter);
    void SetDesktopOpener(IDesktopOpener* opener);
    IDesktopOpener* DesktopOpener() const { return m_desktopOpener; }
    QPointer<CConversionNotification> Notification() const { return m_notification; }
    // The close countdown after the last conversion.
    CCloseCountdown* CloseCountdown() const { return m_closeCountdown; }

    // IQueueHost
    QString OutputDir() const override;
    SplitValues ReadSplitControls() override;
    void WriteSplitControls(const SplitValues& split) override;
    int CheckSettingsUnchanged() override;
    CJobPreparation* JobPreparation() override { return m_jobPreparation; }

signals:
    // A handler whose window or command is built elsewhere was run.
    void commandRequested(const QString& handler);

public slots:
    // --- commands (message map) ---
    void OnExitCommand();
    void OnOptionsCommand();
    void OnConversionLog();
    void OnChooseProfile();
    void OnLanguageCommand(int id);
    void OnTimer(int timer);
    // The program is asked to end (a logout, a shut-down, kill, Ctrl+C): the
    // close runs as for Exit answered Yes, without asking, and whatever is
    // open over the window closes first.
    void OnEndRequest();

    // --- window parts ---
    void UpdateProfileSummary();
    void LoadUiTexts();
    void CheckLanguageMenu();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

public:
    // Enter never closes the window; Esc neither.
    void accept() override;
    void reject() override;

private:
    void BuildControls();
    void OnInitDialog();
    bool OnClose();
    void CloseOpenPopups();
    // The summary read again from the profile, or only its names in the
    // current language; then the other fields of the lower half.
    void ShowProfileSummary(bool profileChanged);
    void ShutdownWindow();
    // Empties the log folder, but for the logs of the conversions that the
    // close stopped: they tell why those outputs are missing.
    void DeleteConversionLogs();
    void BringToFront();
    void OnItemEvent(uintptr_t key, intptr_t status);
    void OnQueueFinished(uintptr_t wParam, intptr_t lParam);
    // WM_NEW_VERSION_AVAILABLE: the new-version notice.
    void OnNewVersionAvailable();
    // --- the road of a conversion ---
    void CreateQueueList();
    QString Text(const char* section, const char* key, const char* englishDefault) const;

    CQuillexApp* m_app;
    CSingleInstance* m_instance;

    // --- the members of the window, in the order they are built ---
    CConvertService m_convertService;
    QWidget* m_queueList = nullptr;  // the stand-in frame until the real list is put in
    QString m_exeDir;
    QRect m_listRect;
    std::unique_ptr<CProfileView> m_profileView;  // summary, device picture, logo
    CGdipButton* m_startButton = nullptr;
    CGdipButton* m_stopButton = nullptr;
    CGdipButton* m_pauseButton = nullptr;
    CGdipButton* m_addButton = nullptr;
    CGdipButton* m_removeButton = nullptr;
    CGdipButton* m_upButton = nullptr;
    CGdipButton* m_downButton = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_chooseProfileButton = nullptr;
    QPushButton* m_browseButton = nullptr;
    std::unique_ptr<CMainWindowLayout> m_layout;  // controls' places, skin, fonts, pictures
    CMainMenu* m_mainMenu = nullptr;              // the menu bar and the Language submenu
    CSplitControls* m_splitControls = nullptr;    // Split By, by size or by time
    CMainWindowEnabling* m_enabling = nullptr;    // what can be used now; the selected rows
    QLabel* m_outputDirLabel = nullptr;
    QLabel* m_outputProfileLabel = nullptr;
    QLabel* m_summaryLabel = nullptr;
    int m_nextKey = 9000;

    QWidget* m_client = nullptr;                   // the client area below the menu bar
    CMainWindowFilter* m_windowFilter = nullptr;   // the program-wide event filter
    CQueueStateFollower* m_queueStates = nullptr;  // the progress timer, the rows' states followed
    QTimer* m_dragScrollTimer = nullptr;
    std::unique_ptr<CQtTranslation> m_qtTranslation;  // Qt's own texts in the chosen language
    CHelpCommands* m_helpCommands = nullptr;    // Help menu, the logo's link, About box
    CQueueCommands* m_queueCommands = nullptr;  // Add, Remove, Select All, Move Up / Down
    // Our own pop-up, never looked up by its title.
    QPointer<QMessageBox> m_closePrompt;
    CGuidePlace* m_guidePlace = nullptr;  // the guide or the list in the list's rectangle
    CShowLogDlg* m_logDialog = nullptr;   // run modally, kept for the window's life
    CStartupUpdate m_startupUpdate;
    QStringList m_requests;
    bool m_threadLibStarted = false;
    bool m_serviceStarted = false;
    bool m_shutDown = false;
    bool m_closing = false;

    // --- the road of a conversion ---
    CRixoListCtrl* m_queueListCtrl = nullptr;  // m_queueList once put in
    COutputFolder* m_outputFolder = nullptr;   // the folder used, its history, Browse... and Open
    CJobPreparation* m_jobPreparation = nullptr;
    CConversionCommands* m_conversionCommands = nullptr;  // Start, Pause all, Stop all
    CTovoFile m_file;                                     // reserved output names of one naming pass
    std::unique_ptr<CSoundPlayer> m_realSoundPlayer;
    CSoundPlayer* m_soundPlayer = nullptr;
    std::unique_ptr<IDesktopOpener> m_realDesktopOpener;
    IDesktopOpener* m_desktopOpener = nullptr;
    QPointer<CConversionNotification> m_notification;  // the latest notice only
    CCloseCountdown* m_closeCountdown = nullptr;
    QList<QPointer<QWidget>> m_ownDialogs;  // dialogs the list ran, closed with the countdown
    int m_startedSinceEnd = 1;
};
