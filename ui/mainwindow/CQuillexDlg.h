#pragma once
#include "common/ConvertJob.h"
#include "core/CConvertService.h"
#include "core/PostedMessage.h"
#include "common/CTovoFile.h"
#include "ui/queue/IQueueHost.h"

#include <QDialog>
#include <QFont>
#include <QMap>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CQuillexApp;
class CConversionNotification;
class COutputDirHistory;
class CConversionCommands;
class CRixoListCtrl;
class CSoundPlayer;
class IPrompter;
class MyMessageBox;
class CSingleInstance;
class CUrlOpener;
class CAboutDlg;
class CNewUpdateDlg;
class CShowLogDlg;
class CStartedGuideDlg;
class CStartupVersionCheck;
class CGdipButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QMessageBox;
class QPushButton;
class QRadioButton;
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
    // The web site of the help, feedback, home and uninstall pages.
    static const char* const kWebHost;

    // `app` must outlive the window; `instance` (may be null) is the
    // single-instance guard through which a second start finds this window.
    explicit CQuillexDlg(CQuillexApp* app, CSingleInstance* instance = nullptr, QWidget* parent = nullptr);
    ~CQuillexDlg() override;

    // Seam for the tests: what opens web addresses and folders (the desktop's
    // default when never set). The window does not own it.
    void SetUrlOpener(CUrlOpener* opener);
    // The queue list: put the real list in the list's rectangle in place of
    // the stand-in frame. The window takes ownership.
    void SetQueueList(QWidget* list);
    QWidget* QueueList() const { return m_queueList; }
    // The selected rows of the queue list in ascending order; none until the
    // list is put in.
    void SetSelectionSource(std::function<std::vector<int32_t>()> source);

    CConvertService& Service() { return m_convertService; }
    // Every handler request of a window or command not built here, in order.
    const QStringList& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }
    bool IsShutDown() const { return m_shutDown; }

    // The menus (tests and the queue list's pop-up read them).
    QMenuBar* MenuBar() const { return m_menuBar; }
    QMenu* LanguageMenu() const { return m_languageMenu; }
    QMenu* AddMenu() const;
    QAction* Command(int id) const { return m_commands.value(id); }
    QPointer<CAboutDlg> AboutBox() const { return m_aboutBox; }
    // The getting-started guide over the queue's rectangle.
    CStartedGuideDlg* Guide() const { return m_guide; }
    // The new-version notice last shown (null once it has closed).
    QPointer<CNewUpdateDlg> UpdateNotice() const { return m_updateNotice; }
    // The start-up update check; null when "Check Update" was off.
    CStartupVersionCheck* VersionCheck() const { return m_versionCheck.get(); }
    CShowLogDlg* LogDialog() const { return m_logDialog; }

    const QString& ProfileSummary() const { return m_profileSummary; }
    const QString& DeviceImagePath() const { return m_deviceImagePath; }
    const QString& LogoPath() const { return m_logoPath; }
    QRectF DeviceImageFit() const { return m_deviceImageFit; }
    QRectF LogoFit() const { return m_logoFit; }
    QRect LogoRect() const { return m_logoRect; }
    QWidget* Client() const { return m_client; }
    int LanguageIndex() const { return m_languageIndex; }
    const QStringList& LanguageNames() const { return m_languageNames; }
    const QString& ExeDir() const { return m_exeDir; }

    // --- the road of a conversion: queue, output folder, split, Start ---
    CRixoListCtrl* QueueListCtrl() const { return m_queueListCtrl; }
    COutputDirHistory* OutputDirHistory() const { return m_dirHistory; }
    // Seams for the tests (the window does not own them; null gives back the
    // real ones): the completion sound and the window's own message boxes.
    void SetSoundPlayer(CSoundPlayer* player);
    void SetPrompter(IPrompter* prompter);
    QPointer<CConversionNotification> Notification() const { return m_notification; }
    QPointer<MyMessageBox> CountdownBox() const { return m_countdownBox; }
    int CountdownSeconds() const { return m_countdownSeconds; }
    // How often the close countdown was started.
    int CountdownsStarted() const { return m_countdownsStarted; }

    // IQueueHost
    QString OutputDir() const override { return m_outputDir; }
    SplitValues ReadSplitControls() override;
    void WriteSplitControls(const SplitValues& split) override;
    int CheckSettingsUnchanged() override;
    CJobPreparation* JobPreparation() override { return m_jobPreparation; }
    CTovoFile* FileHelper() override { return &m_file; }

signals:
    // A handler whose window or command is built elsewhere was run.
    void commandRequested(const QString& handler);

public slots:
    // The queue changed or redrew: enabling of every control.
    void OnQueueChanged();

    // --- commands (message map) ---
    void OnAddFilesCommand();
    void OnAddFolderCommand();
    void OnRemoveSelectedCommand();
    void OnRemoveAllCommand();
    void OnExitCommand();
    void OnOptionsCommand();
    void OnHelpTopics();
    void OnReportBugs();
    void OpenHomePage();
    void OnFeedback();
    void OnCheckForUpdates();
    void OnUninstallHelp();
    void OnAbout();
    void OnConversionLog();
    void OnSelectAll();
    void OnMoveUp();
    void OnMoveDown();
    void OnOpenOutputFolder();
    void OnChooseProfile();
    void OnBrowseOutputDir();
    void OnOutputDirSelChange();
    void OnStartConversion();
    void OnStopAll();
    void OnPauseAll();
    // The Split By check box; the Size and Time radios (1 by size, 2 by time).
    void OnSplitCommand();
    void OnSplitKindCommand(int kind);
    void OnLanguageCommand(int id);
    void OnTimer(int timer);

    // --- window parts ---
    void UpdateProfileSummary();
    void UpdateDeviceImage();
    void DrawLogoImage();
    void UpdateControlStates();
    void UpdateMoveButtons(int allow);
    void UpdateRemoveButton();
    void UpdateFileMenu();
    void LoadUiTexts();
    void CheckLanguageMenu();
    // Rows were added: the list takes the guide's place.
    void ShowQueueList();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

public:
    // Enter never closes the window; Esc neither.
    void accept() override;
    void reject() override;

private:
    void BuildControls();
    void BuildMenus();
    void ApplySkin();
    void OnInitDialog();
    bool OnClose();
    void ShutdownWindow();
    void BuildLanguageMenu();
    void SetButtonFonts();
    void LoadButtonPictures();
    void SetOutputDirectory(const QString& dir);
    void DeleteConversionLogs();
    void BringToFront();
    void OnPaint(QPainter& painter);
    void OnEraseBkgnd(QPainter& painter);
    void OnLogoClick(const QPoint& point);
    void OnAddMenuCommand(int id);
    void SetButtonOff(CGdipButton* button, bool off);
    void OnItemEvent(uintptr_t key, intptr_t status);
    void OnQueueFinished(uintptr_t wParam, intptr_t lParam);
    // --- the road of a conversion ---
    void CreateQueueList();
    void CreateOutputDirHistory();
    void SetupSplitControls();
    void OnSplitEditUpdate(QComboBox* combo, QString* text, int maxDigits);
    void ApplySplitChoice();
    // The rows' keys in queue order.
    std::vector<uint32_t> QueueKeys() const;
    void OnProgressTick();
    // The rows' keys, statuses and states and whether a command waits, runs
    // or waits for its rows, read at one moment (CConvertQueue::Read).
    // `working`: a row converts, starts or is queued, or a command is under
    // way.
    std::vector<int64_t> ReadQueueStates(bool* working) const;
    // Runs the progress timer; its tick stops it once no work is under way.
    void RunProgressTimer();
    // The rows' states may have changed (a row finished, a job ended): the
    // rows that changed are painted again, every control's enabling follows
    // a change of the rows' states, and the timer runs while work is under
    // way.
    void FollowQueueStates();
    // Move Up / Move Down, Remove, the File menu and the other controls.
    void UpdateEnabling();
    void OnCountdownTick();
    void StartCloseCountdown();
    // Our own dialogs that are open now (the countdown closes them).
    QList<QPointer<QWidget>> OpenDialogs() const;
    // Asked of the job table itself, never of a remembered answer.
    bool JobsActiveNow() const;
    void OnNewVersionAvailable();
    // The getting-started guide and the start-up update check.
    void CreateGuide();
    void ShowGuideOrList();
    void ConnectQueueListToGuide();
    void OnGuideFilesDropped(const QStringList& paths);
    bool StartupVersionCheckThread();
    std::vector<int32_t> GetSelectedRows() const;
    int RowCount() const;
    bool IsQueueKeyTarget(QObject* watched) const;
    void Request(const QString& handler);
    void OpenWebPage(const QString& pathAndQuery);
    QAction* AddCommand(QMenu* menu, int id, const QString& text, void (CQuillexDlg::*handler)());
    QString Text(const char* section, const char* key, const char* englishDefault) const;
    void SetSummaryLabel();

    CQuillexApp* m_app;
    CSingleInstance* m_instance;
    CUrlOpener* m_urlOpener = nullptr;
    std::unique_ptr<CUrlOpener> m_defaultOpener;

    // --- the members of the window, in the order they are built ---
    QRect m_deviceImageRect;  // bounds of the device picture (client coordinates)
    QRect m_logoRect;         // bounds and click area of the logo
    CConvertService m_convertService;
    QWidget* m_queueList = nullptr;  // the stand-in frame until the real list is put in
    QString m_exeDir;
    int m_showGuide = 0;
    QString m_outputDir;
    int m_historyIndex = -1;
    QComboBox* m_outputDirCombo = nullptr;  // CTTComboBox once it can be built
    QRect m_listRect;
    QRectF m_deviceImageFit, m_logoFit;
    QString m_deviceImagePath, m_logoPath;
    QString m_summaryFormat, m_summaryVideoCodec, m_summaryVideoBitrate, m_summaryAudioCodec,
        m_summaryFrameRate, m_summarySize;
    QString m_profileSummary;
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
    QFont m_buttonFont, m_labelFont;
    QString m_skinFolder;
    QMenuBar* m_menuBar = nullptr;  // the window's main menu
    QMenu* m_fileMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_languageMenu = nullptr;  // Tools > Language
    QAction* m_toolsSeparator = nullptr;
    QMap<int, QAction*> m_commands;   // main menu and accelerator commands by id
    QStringList m_languageNames;  // file names without ".ini", by command id - 40001
    int m_languageCount = 0;
    int m_languageIndex = -1;
    QString m_languageName;
    int m_finishedCount = 0;
    int m_splitEnabled = 0;
    int m_splitKind = 1;  // 1 by size, 2 by time
    QString m_splitSizeText, m_splitTimeText;
    QCheckBox* m_splitCheck = nullptr;
    QRadioButton* m_splitSizeRadio = nullptr;
    QRadioButton* m_splitTimeRadio = nullptr;
    QComboBox* m_splitSizeCombo = nullptr;
    QComboBox* m_splitTimeCombo = nullptr;
    QLabel* m_splitMbLabel = nullptr;
    QLabel* m_splitMinutesLabel = nullptr;
    QLabel* m_outputDirLabel = nullptr;
    QLabel* m_outputProfileLabel = nullptr;
    QLabel* m_summaryLabel = nullptr;
    int m_nextKey = 9000;

    QWidget* m_client = nullptr;  // the client area below the menu bar
    QTimer* m_progressTimer = nullptr;  // runs only while work is under way
    std::vector<int64_t> m_enabledStates;  // the rows' states the enabling last followed
    QTimer* m_countdownTimer = nullptr;
    QTimer* m_dragScrollTimer = nullptr;
    // Our own pop-ups, never looked up by their titles.
    QPointer<CAboutDlg> m_aboutBox;
    QPointer<QMessageBox> m_closePrompt;
    QPointer<CNewUpdateDlg> m_updateNotice;  // deletes itself when it closes
    CStartedGuideDlg* m_guide = nullptr;     // child of the client area
    CShowLogDlg* m_logDialog = nullptr;      // run modally, kept for the window's life
    std::unique_ptr<CStartupVersionCheck> m_versionCheck;
    QString m_newVersion;  // the version the start-up check found
    std::function<std::vector<int32_t>()> m_selectionSource;
    QStringList m_requests;
    bool m_threadLibStarted = false;
    bool m_serviceStarted = false;
    bool m_shutDown = false;
    bool m_closing = false;

    // --- the road of a conversion ---
    CRixoListCtrl* m_queueListCtrl = nullptr;  // m_queueList once put in
    COutputDirHistory* m_dirHistory = nullptr;
    CJobPreparation* m_jobPreparation = nullptr;
    CConversionCommands* m_conversionCommands = nullptr;  // Start, Pause all, Stop all
    CTovoFile m_file;  // reserved output names of one naming pass
    std::unique_ptr<CSoundPlayer> m_realSoundPlayer;
    CSoundPlayer* m_soundPlayer = nullptr;
    QPointer<CConversionNotification> m_notification;  // the latest notice only
    QPointer<MyMessageBox> m_countdownBox;
    QList<QPointer<QWidget>> m_ownDialogs;  // dialogs the list ran, closed with the countdown
    QList<QPointer<QWidget>> m_countdownDisabled;
    int m_countdownSeconds = 0;
    int m_countdownsStarted = 0;
    int m_startedSinceEnd = 1;
};
