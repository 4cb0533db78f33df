#include "ui/mainwindow/CQuillexDlg.h"

#include "ui/controls/ArtPaths.h"
#include "ui/mainwindow/CAboutDlg.h"
#include "ui/controls/CGdipButton.h"
#include "ui/update/CNewUpdateDlg.h"
#include "ui/options/COptionsDlg.h"
#include "ui/profile/COutputProfileDlg.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/queue/CShowLogDlg.h"
#include "ui/CSingleInstance.h"
#include "ui/mainwindow/CStartedGuideDlg.h"
#include "ui/update/CUpdateDialog.h"
#include "ui/desktop/CUrlOpener.h"
#include "ui/update/StartupVersionCheck.h"
#include "ui/notices/CConversionNotification.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/queue/CJobPreparation.h"
#include "ui/notices/CPrompter.h"
#include "ui/notices/CSoundPlayer.h"
#include "ui/controls/CTTComboBox.h"
#include "ui/options/CTabCompletion.h"
#include "ui/DialogCodes.h"
#include "ui/LangFormat.h"
#include "ui/notices/MyMessageBox.h"
#include "common/ServiceCommand.h"
#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/ThreadLib.h"
#include "core/AppPaths.h"
#include "core/CQuillexApp.h"
#include "core/ImageFit.h"
#include "core/LangString.h"
#include "core/LanguageFileCache.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <ctime>

const char* const CQuillexDlg::kWebHost = "https://www.ravix-software.example";

namespace {

// Dialog units of the window's template to pixels.
constexpr double kUnitX = 1.5;
constexpr double kUnitY = 1.625;
constexpr int kTemplateWidth = 473;
constexpr int kTemplateHeight = 293;
// Most languages the Language submenu offers (commands 40001-40040).
constexpr int kMaxLanguages = CQuillexApp::kMaxLanguages;
// The background colour of the labels and controls of the lower half.
const QColor kControlBackground(228, 237, 248);

QRect Du(int x, int y, int w, int h)
{
    const int left = qRound(x * kUnitX);
    const int top = qRound(y * kUnitY);
    return QRect(left, top, qRound((x + w) * kUnitX) - left, qRound((y + h) * kUnitY) - top);
}

FitRect ToFitRect(const QRect& r)
{
    // Right and bottom lie outside the rectangle.
    return FitRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A text field whose keys (Delete, arrows, Ctrl+A) are its own.
bool IsEditableTextField(QObject* object)
{
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return !edit->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(object))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
        return !plain->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly();
    return qobject_cast<QAbstractSpinBox*>(object) != nullptr;
}

// A picture that can be read, or a null one: nothing is drawn for it.
QImage ReadPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    return reader.read();
}

}  // namespace

CQuillexDlg::CQuillexDlg(CQuillexApp* app, CSingleInstance* instance, QWidget* parent)
    : QDialog(parent), m_app(app), m_instance(instance)
{
    setObjectName(QStringLiteral("QuillexDialog"));
    // The caption is not a language text: it stays the product's name.
    setWindowTitle(QStringLiteral("Ravix Video Converter"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    InitQuillexResources();
    setWindowIcon(art::AppIcon());

    m_languageIndex = m_app->m_selectedLanguage;
    m_showGuide = m_app->m_showStartedGuide;
    m_splitSizeText = m_app->m_splitSize;
    m_splitTimeText = m_app->m_splitTime;

    // Fonts of the buttons and labels: Arial, bold, 15 pixels from line to
    // line (the size of the letters themselves is smaller).
    m_buttonFont = QFont(QStringLiteral("Arial"));
    m_buttonFont.setPixelSize(13);
    m_buttonFont.setBold(true);
    m_labelFont = m_buttonFont;
    m_labelFont.setPixelSize(12);

    QString dir = m_app->ProgramFolder();
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    m_exeDir = dir == QStringLiteral("/") ? QString() : dir;
    m_skinFolder = m_exeDir + QStringLiteral("/Styles/");
    ApplySkin();

    m_progressTimer = new QTimer(this);
    m_progressTimer->setObjectName(QStringLiteral("progressTimer"));
    m_progressTimer->setInterval(TIMER_PROGRESS_MS);
    connect(m_progressTimer, &QTimer::timeout, this, [this] { OnTimer(0xFF0); });
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(TIMER_CLOSE_COUNTDOWN_MS);
    connect(m_countdownTimer, &QTimer::timeout, this, [this] { OnTimer(1); });
    m_dragScrollTimer = new QTimer(this);
    m_dragScrollTimer->setInterval(TIMER_DRAG_SCROLL_MS);
    connect(m_dragScrollTimer, &QTimer::timeout, this, [this] { OnTimer(2); });

    BuildMenus();
    BuildControls();
    OnInitDialog();
}

CQuillexDlg::~CQuillexDlg()
{
    // Closed without the close sequence (a test, or the program's end):
    // the service and the thread library still go down in order.
    ShutdownWindow();
    qApp->removeEventFilter(this);
}

void CQuillexDlg::ApplySkin()
{
    // The look comes from the style sheet when it is there; without it the
    // window keeps the plain Qt look.
    QFile skin(m_skinFolder + QStringLiteral("NormalBlue.qss"));
    if (skin.open(QIODevice::ReadOnly | QIODevice::Text))
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
}

QString CQuillexDlg::Text(const char* section, const char* key, const char* englishDefault) const
{
    return LoadLangString(QString::fromLatin1(section), QString::fromLatin1(key),
                          QString::fromUtf8(englishDefault), m_app->GetLanguagePath());
}

QAction* CQuillexDlg::AddCommand(QMenu* menu, int id, const QString& text, void (CQuillexDlg::*handler)())
{
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setObjectName(QStringLiteral("command%1").arg(id));
    connect(action, &QAction::triggered, this, handler);
    m_commands.insert(id, action);
    return action;
}

void CQuillexDlg::BuildMenus()
{
    // Main menu 146, with the template's texts until LoadUiTexts re-labels it.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("mainMenu"));
    m_menuBar->setNativeMenuBar(false);

    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    AddCommand(m_fileMenu, ID_FILE_ADD_VIDEO, QStringLiteral("A&dd Video Files..."), &CQuillexDlg::OnAddFilesCommand);
    AddCommand(m_fileMenu, ID_FILE_ADD_FOLDER, QStringLiteral("Add &Folder..."), &CQuillexDlg::OnAddFolderCommand);
    m_fileMenu->addSeparator();
    AddCommand(m_fileMenu, ID_FILE_REMOVE_SELECTED, QStringLiteral("Remove &Selected Video Files"),
               &CQuillexDlg::OnRemoveSelectedCommand);
    AddCommand(m_fileMenu, ID_FILE_REMOVE_ALL, QStringLiteral("Remove &All"), &CQuillexDlg::OnRemoveAllCommand);
    m_fileMenu->addSeparator();
    AddCommand(m_fileMenu, ID_FILE_EXIT, QStringLiteral("&Exit"), &CQuillexDlg::OnExitCommand);

    m_toolsMenu = m_menuBar->addMenu(QStringLiteral("&Tools"));
    m_toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    // Position 0: the Language submenu goes before this separator.
    m_toolsSeparator = m_toolsMenu->addSeparator();
    AddCommand(m_toolsMenu, ID_TOOLS_CONVERSION_LOG, QStringLiteral("Conversion Log"), &CQuillexDlg::OnConversionLog);
    m_toolsMenu->addSeparator();
    AddCommand(m_toolsMenu, ID_TOOLS_OPTIONS, QStringLiteral("Options"), &CQuillexDlg::OnOptionsCommand);

    m_helpMenu = m_menuBar->addMenu(QStringLiteral("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    AddCommand(m_helpMenu, ID_HELP_TOPICS, QStringLiteral("Help Topics..."), &CQuillexDlg::OnHelpTopics);
    AddCommand(m_helpMenu, ID_HELP_REPORT_BUGS, QStringLiteral("Report Bugs..."), &CQuillexDlg::OnReportBugs);
    m_helpMenu->addSeparator();
    AddCommand(m_helpMenu, ID_HELP_HOME_PAGE, QStringLiteral("Ravix Video Converter Home Page..."),
               &CQuillexDlg::OpenHomePage);
    AddCommand(m_helpMenu, ID_HELP_FEEDBACK, QStringLiteral("Feedback and Support..."), &CQuillexDlg::OnFeedback);
    AddCommand(m_helpMenu, ID_HELP_CHECK_UPDATE, QStringLiteral("Check for Updates..."),
               &CQuillexDlg::OnCheckForUpdates);
    m_helpMenu->addSeparator();
    AddCommand(m_helpMenu, ID_HELP_UNINSTALL, QStringLiteral("Uninstall Ravix Video Converter..."),
               &CQuillexDlg::OnUninstallHelp);
    m_helpMenu->addSeparator();
    AddCommand(m_helpMenu, ID_HELP_ABOUT, QStringLiteral("About Ravix Video Converter..."), &CQuillexDlg::OnAbout);

    // Accelerator table 146: Ctrl+A selects every row. Delete is handled with
    // the other queue keys (eventFilter). A text field that has the focus
    // keeps Ctrl+A for itself (it claims the key before the shortcut).
    auto* selectAll = new QAction(this);
    selectAll->setObjectName(QStringLiteral("command%1").arg(ID_SELECT_ALL));
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    selectAll->setShortcutContext(Qt::WindowShortcut);
    connect(selectAll, &QAction::triggered, this, &CQuillexDlg::OnSelectAll);
    addAction(selectAll);
    m_commands.insert(ID_SELECT_ALL, selectAll);
}

void CQuillexDlg::BuildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setFixedSize(qRound(kTemplateWidth * kUnitX), qRound(kTemplateHeight * kUnitY));
    m_client->setMouseTracking(true);
    // One filter for the whole program's events: the client area's painting
    // and mouse, and the queue keys before any control sees them (the
    // window's pre-translation).
    qApp->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_client);
    // A fixed size: the window cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto button = [this](const char* name, const QRect& r) {
        auto* b = new QPushButton(m_client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    auto label = [this](const char* name, const QRect& r, const QString& text) {
        auto* l = new QLabel(text, m_client);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        return l;
    };

    auto imageButton = [this](const char* name, const QRect& r, bool round) {
        auto* b = new CGdipButton(round, m_client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        return b;
    };
    // Start, Move Up and Move Down are round.
    m_addButton = imageButton("addButton", Du(6, 13, 43, 22), false);
    m_removeButton = imageButton("removeButton", Du(61, 13, 29, 22), false);
    m_upButton = imageButton("upButton", Du(125, 13, 29, 22), true);
    m_downButton = imageButton("downButton", Du(171, 13, 29, 22), true);
    auto* separator = new QFrame(m_client);
    separator->setObjectName(QStringLiteral("toolSeparator"));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(Du(107, 14, 1, 20));

    // Placeholders: the logo, the queue list and the device picture.
    m_logoRect = Du(419, 3, 48, 41);
    m_deviceImageRect = Du(13, 186, 63, 56);
    const QRect listPlace = Du(6, 47, 460, 133);
    m_listRect = listPlace.adjusted(1, 1, -1, -1);
    auto* stand = new QFrame(m_client);
    stand->setObjectName(QStringLiteral("queueList"));
    stand->setFrameShape(QFrame::StyledPanel);
    stand->setFrameShadow(QFrame::Sunken);
    stand->setGeometry(m_listRect);
    m_queueList = stand;

    // The two labels end where their fields begin, so that longer
    // translations have room.
    m_outputProfileLabel = label("outputProfileLabel", Du(70, 192, 76, 11), QStringLiteral("Output Profile:"));
    m_outputProfileLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_summaryLabel = label("profileSummary", Du(148, 192, 205, 11), QStringLiteral("Static"));
    m_summaryLabel->setTextFormat(Qt::PlainText);
    m_chooseProfileButton = button("chooseProfileButton", Du(362, 190, 104, 15));
    m_chooseProfileButton->setText(QStringLiteral("Choose Profile..."));

    m_splitCheck = new QCheckBox(QStringLiteral("Split By"), m_client);
    m_splitCheck->setObjectName(QStringLiteral("splitCheck"));
    m_splitCheck->setGeometry(Du(80, 211, 72, 10));
    m_splitSizeRadio = new QRadioButton(QStringLiteral("Size"), m_client);
    m_splitSizeRadio->setObjectName(QStringLiteral("splitSizeRadio"));
    m_splitSizeRadio->setGeometry(Du(151, 211, 39, 10));
    m_splitSizeCombo = new QComboBox(m_client);
    m_splitSizeCombo->setObjectName(QStringLiteral("splitSizeCombo"));
    m_splitSizeCombo->setEditable(true);
    m_splitSizeCombo->setGeometry(Du(191, 209, 43, 13));
    m_splitMbLabel = label("splitMbLabel", Du(238, 211, 24, 10), QStringLiteral("MB"));
    m_splitTimeRadio = new QRadioButton(QStringLiteral("Time"), m_client);
    m_splitTimeRadio->setObjectName(QStringLiteral("splitTimeRadio"));
    m_splitTimeRadio->setGeometry(Du(264, 211, 36, 10));
    m_splitTimeCombo = new QComboBox(m_client);
    m_splitTimeCombo->setObjectName(QStringLiteral("splitTimeCombo"));
    m_splitTimeCombo->setEditable(true);
    m_splitTimeCombo->setGeometry(Du(303, 209, 51, 13));
    m_splitMinutesLabel = label("splitMinutesLabel", Du(358, 211, 40, 10), QStringLiteral("Minutes"));
    // The radios work as one group with the check box's rules, not Qt's.
    m_splitSizeRadio->setAutoExclusive(false);
    m_splitTimeRadio->setAutoExclusive(false);

    m_outputDirLabel = label("outputDirLabel", Du(70, 231, 76, 11), QStringLiteral("Output Directory:"));
    m_outputDirLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_outputDirCombo = new CTTComboBox(m_client);
    m_outputDirCombo->setObjectName(QStringLiteral("outputDirCombo"));
    m_outputDirCombo->setEditable(true);
    m_outputDirCombo->setInsertPolicy(QComboBox::NoInsert);
    m_outputDirCombo->setGeometry(Du(148, 230, 206, 13));
    m_browseButton = button("browseButton", Du(362, 229, 58, 15));
    m_browseButton->setText(QStringLiteral("Browse..."));
    m_openButton = button("openButton", Du(422, 229, 44, 15));
    m_openButton->setText(QStringLiteral("Open"));

    m_pauseButton = imageButton("pauseButton", Du(174, 261, 44, 19), false);
    m_startButton = imageButton("startButton", Du(218, 253, 39, 37), true);
    m_stopButton = imageButton("stopButton", Du(257, 261, 45, 19), false);

    connect(m_addButton, &CGdipButton::clicked, this, &CQuillexDlg::OnAddFilesCommand);
    connect(m_removeButton, &CGdipButton::clicked, this, &CQuillexDlg::OnRemoveSelectedCommand);
    connect(m_upButton, &CGdipButton::clicked, this, &CQuillexDlg::OnMoveUp);
    connect(m_downButton, &CGdipButton::clicked, this, &CQuillexDlg::OnMoveDown);
    connect(m_openButton, &QPushButton::clicked, this, &CQuillexDlg::OnOpenOutputFolder);
    connect(m_chooseProfileButton, &QPushButton::clicked, this, &CQuillexDlg::OnChooseProfile);
    connect(m_browseButton, &QPushButton::clicked, this, &CQuillexDlg::OnBrowseOutputDir);
    connect(m_startButton, &CGdipButton::clicked, this, &CQuillexDlg::OnStartConversion);
    connect(m_stopButton, &CGdipButton::clicked, this, &CQuillexDlg::OnStopAll);
    connect(m_pauseButton, &CGdipButton::clicked, this, &CQuillexDlg::OnPauseAll);
    connect(m_splitCheck, &QCheckBox::clicked, this, &CQuillexDlg::OnSplitCommand);
    connect(m_splitSizeRadio, &QRadioButton::clicked, this, [this] { OnSplitKindCommand(1); });
    connect(m_splitTimeRadio, &QRadioButton::clicked, this, [this] { OnSplitKindCommand(2); });
    connect(m_addButton, &CGdipButton::menuCommand, this, &CQuillexDlg::OnAddMenuCommand);
    connect(m_outputDirCombo, qOverload<int>(&QComboBox::activated), this, &CQuillexDlg::OnOutputDirSelChange);
}

void CQuillexDlg::OnInitDialog()
{
    // The mark by which a second start finds this window.
    if (m_instance) {
        m_instance->Listen();
        connect(m_instance, &CSingleInstance::activateRequested, this, &CQuillexDlg::BringToFront);
    }

    // The thread library always starts (the service's threads run on it).
    m_threadLibStarted = ThreadLibInit() != 0;

    ServiceSettings settings;
    settings.maxProcessNum = m_app->m_maxProcessNum;
    settings.addedMaxFiles = m_app->m_addedMaxFiles;
    m_convertService.SetWorkerFolder(m_exeDir.isEmpty() ? std::string("/") : m_exeDir.toStdString());
    m_convertService.SetReceiver(this);
    m_convertService.InitService(settings);
    m_serviceStarted = m_convertService.StartServiceThreads() != 0;
    m_convertService.SetMaxRunning(m_app->m_maxProcessNumber + 1);

    LoadButtonPictures();
    CreateQueueList();
    CreateOutputDirHistory();
    SetupSplitControls();

    // The guide over the list's rectangle, or the list.
    CreateGuide();
    ShowGuideOrList();

    // The output folder's text is shown, not typed.
    if (QLineEdit* edit = m_outputDirCombo->lineEdit())
        edit->setReadOnly(true);

    // Split kind and split texts.
    m_splitKind = m_splitKind == 2 ? 2 : 1;
    m_splitSizeRadio->setChecked(m_splitKind == 1);
    m_splitTimeRadio->setChecked(m_splitKind == 2);
    m_splitSizeCombo->setEditText(m_splitSizeText);
    m_splitTimeCombo->setEditText(m_splitTimeText);
    m_splitCheck->setChecked(m_splitEnabled != 0);

    BuildLanguageMenu();
    SetOutputDirectory(m_app->m_defaultOutputDir);
    UpdateProfileSummary();
    UpdateDeviceImage();
    DrawLogoImage();
    SetButtonFonts();
    UpdateMoveButtons(1);
    UpdateRemoveButton();
    UpdateFileMenu();
    UpdateControlStates();

    if (m_app->m_checkUpdate)
        StartupVersionCheckThread();
}

// ---------------------------------------------------------------------------
// Getting-started guide and start-up update check

void CQuillexDlg::CreateGuide()
{
    m_guide = new CStartedGuideDlg(m_app, m_client);
    m_guide->setGeometry(m_listRect);
    m_guide->SetChooseProfileButton(m_chooseProfileButton);
    connect(m_guide, &CStartedGuideDlg::FilesDropped, this, &CQuillexDlg::OnGuideFilesDropped);
}

void CQuillexDlg::ShowGuideOrList()
{
    if (m_showGuide && m_guide) {
        m_queueList->hide();
        m_guide->show();
        m_guide->raise();
    } else {
        if (m_guide)
            m_guide->hide();
        m_queueList->show();
    }
}

void CQuillexDlg::ConnectQueueListToGuide()
{
    // The list tells when files were added; the guide then gives way.
    if (auto* list = qobject_cast<CRixoListCtrl*>(m_queueList))
        connect(list, &CRixoListCtrl::ShowQueueList, this, &CQuillexDlg::ShowQueueList, Qt::UniqueConnection);
    ShowGuideOrList();
}

void CQuillexDlg::ShowQueueList()
{
    m_showGuide = 0;
    ShowGuideOrList();
}

void CQuillexDlg::OnGuideFilesDropped(const QStringList& paths)
{
    // As if dropped on the list; the guide has hidden itself.
    if (auto* list = qobject_cast<CRixoListCtrl*>(m_queueList))
        list->OnDropFiles(paths);
    ShowQueueList();
}

bool CQuillexDlg::StartupVersionCheckThread()
{
    // The check posts WM_NEW_VERSION_AVAILABLE when it finds a newer version;
    // it is cancelled and joined when the window closes.
    m_versionCheck = std::make_unique<CStartupVersionCheck>(this, &m_convertService);
    return m_versionCheck->Start();
}

void CQuillexDlg::LoadButtonPictures()
{
    // A picture that cannot be loaded leaves its button without one.
    m_addButton->m_hasDropDown = true;
    m_addButton->SetDropDownMenu(this);
    m_addButton->LoadStdPicture(art::kAddButton);
    m_removeButton->LoadStdPicture(art::kRemoveButton);
    m_upButton->LoadStdPicture(art::kMoveUpButton);
    m_downButton->LoadStdPicture(art::kMoveDownButton);
    m_pauseButton->LoadStdPicture(art::kPauseAllButton);
    m_startButton->LoadStdPicture(art::kStartButton);
    m_stopButton->LoadStdPicture(art::kStopAllButton);
    // The buttons' pictures lie over the window's background picture.
    const QPixmap background(QString::fromLatin1(art::kBackground));
    for (CGdipButton* b : {m_addButton, m_removeButton, m_upButton, m_downButton, m_pauseButton, m_stopButton,
                           m_startButton})
        b->SetBackground(background);
}

QMenu* CQuillexDlg::AddMenu() const
{
    return m_addButton->DropDownMenu();
}

void CQuillexDlg::OnAddMenuCommand(int id)
{
    if (id == ID_FILE_ADD_VIDEO)
        OnAddFilesCommand();
    else if (id == ID_FILE_ADD_FOLDER)
        OnAddFolderCommand();
}

void CQuillexDlg::SetButtonOff(CGdipButton* button, bool off)
{
    button->SetButtonOff(off);
}

void CQuillexDlg::SetButtonFonts()
{
    for (QWidget* w : {static_cast<QWidget*>(m_startButton), static_cast<QWidget*>(m_stopButton),
                       static_cast<QWidget*>(m_addButton), static_cast<QWidget*>(m_removeButton),
                       static_cast<QWidget*>(m_chooseProfileButton)})
        w->setFont(m_buttonFont);
    m_outputDirLabel->setFont(m_labelFont);
    m_outputProfileLabel->setFont(m_labelFont);
}

void CQuillexDlg::SetOutputDirectory(const QString& dir)
{
    // The history knows the folder from now on and shows the folder used.
    if (m_dirHistory) {
        m_dirHistory->SetOutputDirectory(dir);
        m_outputDir = m_dirHistory->m_outputDir;
        m_historyIndex = m_dirHistory->m_historyIndex;
    } else {
        m_outputDir = dir;
        m_outputDirCombo->setEditText(dir);
    }
    m_outputDirCombo->setToolTip(m_outputDir);
    // The folder is read from its beginning.
    if (QLineEdit* edit = m_outputDirCombo->lineEdit())
        edit->setCursorPosition(0);
}

void CQuillexDlg::SetUrlOpener(CUrlOpener* opener)
{
    m_urlOpener = opener;
}

void CQuillexDlg::SetQueueList(QWidget* list)
{
    if (!list || list == m_queueList)
        return;
    QWidget* old = m_queueList;
    list->setParent(m_client);
    list->setGeometry(m_listRect);
    list->show();
    m_queueList = list;
    // The typed pointer follows the list in place, never the one deleted.
    m_queueListCtrl = qobject_cast<CRixoListCtrl*>(list);
    delete old;
    ConnectQueueListToGuide();
}

void CQuillexDlg::SetSelectionSource(std::function<std::vector<int32_t>()> source)
{
    m_selectionSource = std::move(source);
    OnQueueChanged();
}

std::vector<int32_t> CQuillexDlg::GetSelectedRows() const
{
    return m_selectionSource ? m_selectionSource() : std::vector<int32_t>{};
}

int CQuillexDlg::RowCount() const
{
    return m_convertService.Queue().RowCount();
}

void CQuillexDlg::Request(const QString& handler)
{
    m_requests.append(handler);
    emit commandRequested(handler);
}

void CQuillexDlg::OpenWebPage(const QString& pathAndQuery)
{
    if (!m_urlOpener) {
        if (!m_defaultOpener)
            m_defaultOpener = std::make_unique<CUrlOpener>();
        m_urlOpener = m_defaultOpener.get();
    }
    // A failure of the desktop is not reported.
    m_urlOpener->Open(QUrl(QString::fromLatin1(kWebHost) + pathAndQuery));
}

// ---------------------------------------------------------------------------
// Language menu and texts

void CQuillexDlg::BuildLanguageMenu()
{
    m_languageMenu = new QMenu(this);
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
    const QString folder = m_exeDir + QStringLiteral("/Languages/");
    QStringList files = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files,
                                               QDir::Name | QDir::IgnoreCase);
    if (files.size() > kMaxLanguages)
        files = files.mid(0, kMaxLanguages);
    for (const QString& name : files) {
        const QString title = name.left(name.lastIndexOf(u'.'));
        m_languageNames.append(title);
        ++m_languageCount;
        const int id = ID_LANGUAGE_FIRST + m_languageCount - 1;
        QAction* item = m_languageMenu->addAction(
            LoadLangString(QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGE"), title, folder + name));
        item->setCheckable(true);
        item->setData(id);
        item->setObjectName(QStringLiteral("command%1").arg(id));
        connect(item, &QAction::triggered, this, [this, id] { OnLanguageCommand(id); });
        m_commands.insert(id, item);
    }
    m_toolsMenu->insertMenu(m_toolsSeparator, m_languageMenu);
    m_languageMenu->setTitle(Text("TovoMenuBar", "IDS_LANGUAGES", "Language"));

    if (m_languageIndex == -1) {
        // First start: the language whose display name is the current one.
        const QString current = LoadLangString(QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGE"),
                                               QStringLiteral("english"), m_app->GetLanguagePath());
        const QList<QAction*> items = m_languageMenu->actions();
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->text() == current) {
                m_languageIndex = i;
                m_app->m_selectedLanguage = i;
            }
        }
    }
    // A stored index that names no file, or a first start where no name
    // matched, takes English (or the first file); with no file at all no
    // language is chosen and every text is its English default.
    if (m_languageIndex < 0 || m_languageIndex >= m_languageCount) {
        int fallback = m_languageCount > 0 ? 0 : -1;
        for (int i = 0; i < m_languageNames.size(); ++i) {
            if (m_languageNames[i].compare(QStringLiteral("English"), Qt::CaseInsensitive) == 0) {
                fallback = i;
                break;
            }
        }
        m_languageIndex = fallback;
        m_app->m_selectedLanguage = fallback;
    }
    if (m_languageIndex >= 0) {
        OnLanguageCommand(ID_LANGUAGE_FIRST + m_languageIndex);
    } else {
        CheckLanguageMenu();
        LoadUiTexts();
    }
}

void CQuillexDlg::OnLanguageCommand(int id)
{
    const int index = id - ID_LANGUAGE_FIRST;
    if (index < 0 || index >= m_languageNames.size())
        return;
    int chosen = index;
    // A language file that cannot be read is no language: English instead.
    const QString path = m_exeDir + QStringLiteral("/Languages/") + m_languageNames[index] + QStringLiteral(".ini");
    const auto file = LanguageFileCache::Instance().Get(path);
    if (!file || !file->Value(QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGE"))) {
        for (int i = 0; i < m_languageNames.size(); ++i) {
            if (i != index && m_languageNames[i].compare(QStringLiteral("English"), Qt::CaseInsensitive) == 0) {
                chosen = i;
                break;
            }
        }
    }
    m_languageIndex = chosen;
    m_app->m_selectedLanguage = chosen;
    m_languageName = m_languageNames[chosen];
    m_app->SetLanguageFile(m_languageName);
    CheckLanguageMenu();
    LoadUiTexts();
}

void CQuillexDlg::CheckLanguageMenu()
{
    const QList<QAction*> items = m_languageMenu->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == m_languageIndex);
    Request(QStringLiteral("RebuildQueueTexts"));
}

void CQuillexDlg::LoadUiTexts()
{
    m_addButton->SetTipText(Text("QuillexDialog", "IDS_TOOLTIP_ADD", "Add Video Files"));
    if (QMenu* addMenu = AddMenu()) {
        const QList<QAction*> items = addMenu->actions();
        for (QAction* item : items) {
            if (item->data().toInt() == ID_FILE_ADD_VIDEO)
                item->setText(Text("TovoMenuBar", "IDS_FILE_ADD_VIDEO", "Add Video Files..."));
            else if (item->data().toInt() == ID_FILE_ADD_FOLDER)
                item->setText(Text("TovoMenuBar", "IDS_FILE_ADD_FOLDER", "Add Folder..."));
        }
    }
    m_removeButton->SetTipText(Text("QuillexDialog", "IDS_TOOLTIP_REMOVE", "Remove Video File"));
    m_upButton->SetTipText(Text("QuillexDialog", "IDS_TOOLTIP_UP", "Move Up Queue"));
    m_downButton->SetTipText(Text("QuillexDialog", "IDS_TOOLTIP_DOWN", "Move Down Queue"));
    m_stopButton->SetTipText(Text("QuillexDialog", "IDS_TOOLTIP_STOP", "Stop All Conversions"));
    m_pauseButton->SetTipText(Text("QuillexDialog", "IDS_TOOLTIP_PAUSE", "Pause All Conversions"));
    m_startButton->SetTipText(Text("QuillexDialog", "IDS_TOOLTIP_START", "Start Conversions"));
    m_chooseProfileButton->setText(Text("QuillexDialog", "IDS_DEVICE_NAME", "Choose Profile"));
    m_outputDirLabel->setText(Text("QuillexDialog", "IDS_OUTPUT_DIR", "Output Directory:"));
    m_outputProfileLabel->setText(Text("QuillexDialog", "IDS_OPProfile", "Output Profile"));
    m_openButton->setText(Text("QuillexDialog", "IDS_OPEN", "Open"));
    m_browseButton->setText(Text("QuillexDialog", "IDS_BROWSE", "Browse..."));
    m_splitCheck->setText(Text("QuillexDialog", "IDS_SPLIT_GROUP_TITLE", "Split by"));
    m_splitSizeRadio->setText(Text("QuillexDialog", "IDS_SPLIT_SIZE", "Size"));
    m_splitTimeRadio->setText(Text("QuillexDialog", "IDS_SPLIT_TIME", "Time"));
    m_splitMbLabel->setText(Text("QuillexDialog", "IDS_SPLIT_MB", "MB"));
    m_splitMinutesLabel->setText(Text("QuillexDialog", "IDS_SPLIT_MINUTES", "Minutes"));
    m_fileMenu->setTitle(Text("TovoMenuBar", "IDS_FILE", "  File"));
    m_toolsMenu->setTitle(Text("TovoMenuBar", "IDS_TOOL", "  Tools"));
    m_helpMenu->setTitle(Text("TovoMenuBar", "IDS_HELP", "  Help"));
    m_commands[ID_FILE_ADD_VIDEO]->setText(Text("TovoMenuBar", "IDS_FILE_ADD_VIDEO", "Add Video Files..."));
    m_commands[ID_FILE_ADD_FOLDER]->setText(Text("TovoMenuBar", "IDS_FILE_ADD_FOLDER", "Add Folder..."));
    m_commands[ID_FILE_REMOVE_SELECTED]->setText(
        Text("TovoMenuBar", "IDS_FILE_REMOVE_SELECT_VIDEO", "Remove Selected Video Files"));
    m_commands[ID_FILE_REMOVE_ALL]->setText(Text("TovoMenuBar", "IDS_FILE_REMOVEALL", " Remove All"));
    m_commands[ID_FILE_EXIT]->setText(Text("TovoMenuBar", "IDS_FILE_EXIT", "Exit"));
    m_commands[ID_TOOLS_CONVERSION_LOG]->setText(Text("TovoMenuBar", "IDS_SHOW_CUR_LOG", "Show Current Log12"));
    m_commands[ID_TOOLS_OPTIONS]->setText(Text("TovoMenuBar", "IDS_TOOLS_OPTIONS", "Options"));
    m_commands[ID_HELP_TOPICS]->setText(Text("TovoMenuBar", "IDS_HELP_TOPICS", "Help Topics..."));
    m_commands[ID_HELP_REPORT_BUGS]->setText(Text("TovoMenuBar", "IDS_HELP_REPORT_BUGS", "Report Bugs..."));
    m_commands[ID_HELP_HOME_PAGE]->setText(
        Text("TovoMenuBar", "IDS_HELP_HOME_PAGS", "Ravix Video Converter Home Page..."));
    m_commands[ID_HELP_FEEDBACK]->setText(
        Text("TovoMenuBar", "IDS_HELP_FEEDBACK_SUPPORT", "Feedback and Support..."));
    m_commands[ID_HELP_CHECK_UPDATE]->setText(Text("TovoMenuBar", "IDS_HELP_CHECK_UPDATE", "Check for Updates..."));
    UpdateFileMenu();
    m_commands[ID_HELP_UNINSTALL]->setText(
        Text("TovoMenuBar", "IDS_HELP_UNINSTALL", "Uninstall Ravix Video Converter..."));
    m_commands[ID_HELP_ABOUT]->setText(Text("TovoMenuBar", "IDS_HELP_ABOUT", " About Ravix Video Converter..."));
    m_languageMenu->setTitle(Text("TovoMenuBar", "IDS_LANGUAGES", "Language"));
    if (m_guide)
        m_guide->SetGuideTexts();
    if (m_queueListCtrl)
        m_queueListCtrl->LoadColumnTexts();
    if (m_dirHistory) {
        m_dirHistory->FillOutputDirCombo();
        m_outputDir = m_dirHistory->m_outputDir;
    }
    // The summary's pieces do not change with the language, its names do.
    if (!m_profileSummary.isEmpty())
        UpdateProfileSummary();
    update();
}

// ---------------------------------------------------------------------------
// Profile summary and pictures

void CQuillexDlg::UpdateProfileSummary()
{
    if (m_app->m_deviceType.isEmpty()) {
        m_profileSummary = QStringLiteral("No Device");
    } else {
        const ProfileSettings& p = m_app->m_currentProfile;
        auto value = [](const ProfileParam& param) { return param.values.value(param.selected); };
        m_app->m_currentProfile.fileExt = p.fileExt.toUpper();
        m_summaryFormat = p.fileExt;
        m_summaryVideoCodec = value(p.videoCodec);
        m_summaryAudioCodec = value(p.audioCodec);
        m_summarySize = value(p.videoSize);
        const bool bare = m_app->m_original || m_app->m_audioOnly;
        m_summaryVideoBitrate = value(p.videoBitrate) + (bare ? QString() : QStringLiteral(" kbps"));
        m_summaryFrameRate = value(p.frameRate) + (bare ? QString() : QStringLiteral(" fps"));
        QString details = u'[' + m_summaryFormat + u',' + m_summaryVideoCodec + u',' + m_summaryVideoBitrate +
                          u',' + m_summarySize + u',' + m_summaryFrameRate + u',' + m_summaryAudioCodec + u']';
        QString first, second;
        const QString languageFile = m_app->GetLanguagePath();
        if (m_app->m_deviceType == QStringLiteral("IDS_USER_DEFINE")) {
            first = LoadLangString(QStringLiteral("Device"), m_app->m_deviceType, m_app->m_deviceType, languageFile);
            second = LoadLangString(QStringLiteral("Brand"), m_app->m_brand, m_app->m_brand, languageFile);
        } else {
            const QString model = LoadLangString(QStringLiteral("Model"), m_app->m_model, m_app->m_model, languageFile);
            const qsizetype dash = model.lastIndexOf(u'-');
            if (dash >= 0) {
                first = model.left(dash);
                second = model.mid(dash + 1);
            } else {
                first = model;
            }
        }
        if (second.contains(QStringLiteral("Based")))
            details = QStringLiteral("[Based on Input Video]");
        if (m_app->m_brand.contains(QStringLiteral("IDS_HD"))) {
            m_profileSummary = QStringLiteral("HD-") + first + details;
            m_app->m_hdOriginalFlag = 1;
        } else {
            m_profileSummary = first + details;
            m_app->m_hdOriginalFlag = 0;
        }
    }
    SetSummaryLabel();
    SetOutputDirectory(m_outputDir);
    m_splitSizeCombo->setEditText(m_splitSizeText);
    m_splitTimeCombo->setEditText(m_splitTimeText);
    m_splitCheck->setChecked(m_splitEnabled != 0);
}

void CQuillexDlg::SetSummaryLabel()
{
    // Cut with an ellipsis where it does not fit; the whole text is then the
    // label's tip. Measured with the font the label is shown with (the style
    // sheet's).
    m_summaryLabel->ensurePolished();
    const QFontMetrics metrics(m_summaryLabel->font());
    const int width = m_summaryLabel->width();
    const bool fits = metrics.horizontalAdvance(m_profileSummary) < width;
    m_summaryLabel->setText(fits ? m_profileSummary : metrics.elidedText(m_profileSummary, Qt::ElideRight, width));
    m_summaryLabel->setToolTip(fits ? QString() : m_profileSummary);
}

void CQuillexDlg::UpdateDeviceImage()
{
    QString path;
    if (m_app->m_deviceType.isEmpty() || m_app->m_brand.isEmpty())
        path = m_exeDir + QStringLiteral("/Profiles/Devices/default.png");
    else
        path = m_exeDir + u'/' + m_app->m_profileManager.GetAppearance(m_app->m_brand, m_app->m_model);
    if (path == m_deviceImagePath)
        return;
    m_deviceImagePath = path;
    GetImageFitRect(path, ToFitRect(m_deviceImageRect), m_deviceImageFit);
    m_client->update();
}

void CQuillexDlg::DrawLogoImage()
{
    m_logoPath = m_exeDir + QStringLiteral("/Profiles/Devices/Logo.png");
    GetImageFitRect(m_logoPath, ToFitRect(m_logoRect), m_logoFit);
    m_client->update();
}

void CQuillexDlg::OnEraseBkgnd(QPainter& painter)
{
    painter.fillRect(m_client->rect(), kControlBackground);
    // The window's background picture, at its own size from the top-left
    // corner; each image button paints the part under it behind its picture.
    const QPixmap background(QString::fromLatin1(art::kBackground));
    if (!background.isNull())
        painter.drawPixmap(QPoint(0, 0), background);
}

void CQuillexDlg::OnPaint(QPainter& painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Read from their files at every paint; a picture that cannot be read,
    // or whose fitted rectangle is empty, is not drawn.
    const QImage device = ReadPicture(m_deviceImagePath);
    if (!device.isNull() && !m_deviceImageFit.isEmpty())
        painter.drawImage(m_deviceImageFit, device);
    const QImage logo = ReadPicture(m_logoPath);
    if (!logo.isNull() && !m_logoFit.isEmpty())
        painter.drawImage(m_logoFit, logo);
}

// ---------------------------------------------------------------------------
// Enabling

void CQuillexDlg::OnQueueChanged()
{
    UpdateMoveButtons(1);
    UpdateRemoveButton();
    UpdateFileMenu();
    UpdateControlStates();
}

void CQuillexDlg::UpdateControlStates()
{
    if (m_convertService.IsServiceIdle()) {
        for (QWidget* w : {static_cast<QWidget*>(m_chooseProfileButton), static_cast<QWidget*>(m_outputDirCombo),
                           static_cast<QWidget*>(m_browseButton), static_cast<QWidget*>(m_openButton),
                           static_cast<QWidget*>(m_splitCheck)})
            w->setEnabled(true);
        const bool split = m_splitEnabled != 0;
        m_splitSizeRadio->setEnabled(split);
        m_splitTimeRadio->setEnabled(split);
        m_splitMbLabel->setEnabled(split);
        m_splitMinutesLabel->setEnabled(split);
        m_splitSizeCombo->setEnabled(split && m_splitKind == 1);
        m_splitTimeCombo->setEnabled(split && m_splitKind != 1);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(m_chooseProfileButton), static_cast<QWidget*>(m_outputDirCombo),
                           static_cast<QWidget*>(m_browseButton), static_cast<QWidget*>(m_splitCheck),
                           static_cast<QWidget*>(m_splitSizeRadio), static_cast<QWidget*>(m_splitTimeRadio),
                           static_cast<QWidget*>(m_splitSizeCombo), static_cast<QWidget*>(m_splitTimeCombo)})
            w->setEnabled(false);
    }

    int finished = 0;
    int rows = 0;
    {
        const CConvertQueue::Snapshot queue = m_convertService.Queue().Read();
        rows = static_cast<int>(queue.rows.size());
        for (const CConvertQueue::Row& row : queue.rows)
            if (row.found && row.record.state == JobState_Finished)
                ++finished;
    }
    m_finishedCount = finished;
    const bool startBlocked = !m_convertService.HasStartableRows() && rows != 0 && finished != rows;
    SetButtonOff(m_startButton, startBlocked);
    SetButtonOff(m_pauseButton, !m_convertService.HasConvertingRows());
    SetButtonOff(m_stopButton, !m_convertService.HasActiveJobs());
    m_client->update();
}

void CQuillexDlg::UpdateMoveButtons(int allow)
{
    const int n = RowCount();
    const std::vector<int32_t> rows = GetSelectedRows();
    bool up = false;
    bool down = false;
    if (allow != 0 && n != 1 && !rows.empty()) {
        const int first = rows.front();
        const int last = rows.back();
        if (first == 0 && last == n - 1) {
        } else if (first == 0) {
            down = true;
        } else if (last == n - 1) {
            up = true;
        } else {
            up = down = true;
        }
    }
    SetButtonOff(m_upButton, !up);
    SetButtonOff(m_downButton, !down);
}

void CQuillexDlg::UpdateRemoveButton()
{
    const std::vector<int32_t> rows = GetSelectedRows();
    SetButtonOff(m_removeButton, !(RowCount() > 0 && !rows.empty() && m_convertService.CanRemoveSelection(rows)));
}

void CQuillexDlg::UpdateFileMenu()
{
    const std::vector<int32_t> rows = GetSelectedRows();
    const bool any = RowCount() > 0;
    m_commands[ID_FILE_REMOVE_SELECTED]->setEnabled(any && !rows.empty() &&
                                                    m_convertService.CanRemoveSelection(rows));
    m_commands[ID_FILE_REMOVE_ALL]->setEnabled(any && m_convertService.CanRemoveAll());
}

// ---------------------------------------------------------------------------
// Commands

void CQuillexDlg::OnAddFilesCommand()
{
    m_addButton->m_menuOpen = false;
    Request(QStringLiteral("OnAddFilesCommand"));
    if (m_queueListCtrl)
        m_queueListCtrl->AddVideoFiles();
    OnQueueChanged();
}

void CQuillexDlg::OnAddFolderCommand()
{
    m_addButton->m_menuOpen = false;
    Request(QStringLiteral("OnAddFolderCommand"));
    if (m_queueListCtrl)
        m_queueListCtrl->AddVideoFolder();
    OnQueueChanged();
}

void CQuillexDlg::OnRemoveSelectedCommand()
{
    Request(QStringLiteral("OnRemoveSelectedCommand"));
    if (m_queueListCtrl)
        m_queueListCtrl->RemoveSelectedItems();
    OnQueueChanged();
}

void CQuillexDlg::OnRemoveAllCommand()
{
    Request(QStringLiteral("OnRemoveAllCommand"));
    if (m_queueListCtrl)
        m_queueListCtrl->RemoveAllItems();
    OnQueueChanged();
}

void CQuillexDlg::OnExitCommand()
{
    // Posted, as a close from the title bar: the close sequence runs once the
    // menu has gone.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CQuillexDlg::OnOptionsCommand()
{
    // The dialog writes the settings and the service's running limit itself
    // on OK; the window then takes the output folder and the guide's box.
    // Cancel leaves everything as it was, the output folder too.
    COptionsDlg options(m_app, &m_convertService, m_outputDir, this);
    connect(&options, &COptionsDlg::OptionsApplied, this, [this](const QString& folder) {
        SetOutputDirectory(folder);
        if (m_guide)
            m_guide->UpdateDontShow();
    });
    options.exec();
}

void CQuillexDlg::OnHelpTopics()
{
    OpenWebPage(QStringLiteral("/help/quillex/?src=quillex_en"));
}

void CQuillexDlg::OnReportBugs()
{
    OpenWebPage(QStringLiteral("/quillex/feedback.html?src=quillex_en"));
}

void CQuillexDlg::OpenHomePage()
{
    OpenWebPage(QStringLiteral("/quillex/?src=quillex_en"));
}

void CQuillexDlg::OnFeedback()
{
    OpenWebPage(QStringLiteral("/quillex/feedback.html?src=quillex_en"));
}

void CQuillexDlg::OnCheckForUpdates()
{
    CUpdateDialog dialog(this);
    dialog.exec();
}

void CQuillexDlg::OnUninstallHelp()
{
    OpenWebPage(QStringLiteral("/help/quillex/uninstall.html?src=quillex_en"));
}

void CQuillexDlg::OnAbout()
{
    if (m_aboutBox)
        return;
    CAboutDlg about(m_app, m_exeDir, this);
    m_aboutBox = &about;
    about.exec();
}

void CQuillexDlg::OnConversionLog()
{
    // The log of the first selected row; with none the viewer gets the log
    // folder, which it cannot open ("<Not Available>").
    QString path = QString::fromStdString(LogFolder());
    const std::vector<int32_t> rows = GetSelectedRows();
    if (!rows.empty()) {
        ListFile_Process row;
        if (m_convertService.Queue().CopyRowAt(rows.front(), &row))
            path = QString::fromStdString(LogFilePath(row.job.sourcePath));
    }
    if (!m_logDialog)
        m_logDialog = new CShowLogDlg(this);
    m_logDialog->m_logPath = path;
    m_logDialog->exec();
}

void CQuillexDlg::OnSelectAll()
{
    Request(QStringLiteral("OnSelectAll"));
    if (m_queueListCtrl)
        m_queueListCtrl->OnSelectAll();
    UpdateFileMenu();
    UpdateRemoveButton();
    UpdateMoveButtons(1);
}

void CQuillexDlg::OnMoveUp()
{
    Request(QStringLiteral("OnMoveUp"));
    if (m_queueListCtrl)
        m_queueListCtrl->MoveItemUp();
}

void CQuillexDlg::OnMoveDown()
{
    Request(QStringLiteral("OnMoveDown"));
    if (m_queueListCtrl)
        m_queueListCtrl->MoveItemDown();
}

void CQuillexDlg::OnOpenOutputFolder()
{
    // Only a folder that exists is handed to the file manager.
    const QFileInfo folder(m_outputDir);
    if (!m_outputDir.isEmpty() && folder.isDir()) {
        if (!m_urlOpener) {
            if (!m_defaultOpener)
                m_defaultOpener = std::make_unique<CUrlOpener>();
            m_urlOpener = m_defaultOpener.get();
        }
        m_urlOpener->Open(QUrl::fromLocalFile(folder.absoluteFilePath()));
    }
    m_queueList->setFocus();
}

void CQuillexDlg::OnChooseProfile()
{
    SetButtonOff(m_upButton, true);
    SetButtonOff(m_downButton, true);
    {
        // OK makes the chosen profile the application's current one.
        COutputProfileDlg chooser(m_app, this);
        chooser.m_audioOnly = m_app->m_audioOnly;
        if (chooser.exec() == QDialog::Accepted && m_guide)
            m_guide->SetGuideTexts();
    }
    UpdateProfileSummary();
    UpdateDeviceImage();
    UpdateMoveButtons(1);
    m_queueList->setFocus();
}

void CQuillexDlg::OnBrowseOutputDir()
{
    Request(QStringLiteral("OnBrowseOutputDir"));
    if (!m_dirHistory)
        return;
    m_dirHistory->OnBrowseOutputDir();
    m_outputDir = m_dirHistory->m_outputDir;
    m_historyIndex = m_dirHistory->m_historyIndex;
    m_outputDirCombo->setToolTip(m_outputDir);
}

void CQuillexDlg::OnOutputDirSelChange()
{
    // The history has handled the choice already (its handler runs first).
    Request(QStringLiteral("OnOutputDirSelChange"));
    if (!m_dirHistory)
        return;
    m_outputDir = m_dirHistory->m_outputDir;
    m_historyIndex = m_dirHistory->m_historyIndex;
    m_outputDirCombo->setToolTip(m_outputDir);
}

void CQuillexDlg::ApplySplitChoice()
{
    m_splitEnabled = m_splitCheck->isChecked() ? 1 : 0;
    m_splitSizeRadio->setChecked(m_splitKind == 1);
    m_splitTimeRadio->setChecked(m_splitKind == 2);
    Request(QStringLiteral("OnSplitCommand"));
    UpdateControlStates();
}

void CQuillexDlg::OnSplitCommand()
{
    ApplySplitChoice();
    UpdateMoveButtons(1);
    m_queueList->setFocus();
}

void CQuillexDlg::OnSplitKindCommand(int kind)
{
    m_splitKind = kind;
    ApplySplitChoice();
    UpdateMoveButtons(1);
}


void CQuillexDlg::OnNewVersionAvailable()
{
    if (m_versionCheck)
        m_newVersion = m_versionCheck->NewVersion();
    // A top-level notice that places, animates, closes and deletes itself.
    auto* notice = new CNewUpdateDlg(nullptr);
    m_updateNotice = notice;
    notice->ShowNotification();
}

void CQuillexDlg::OnLogoClick(const QPoint& point)
{
    if (m_logoRect.contains(point))
        OpenWebPage(QStringLiteral("/?ref=tovo"));
    m_outputDirCombo->hidePopup();
}

void CQuillexDlg::BringToFront()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // The window's last active pop-up comes to the front as well.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

// ---------------------------------------------------------------------------
// Events

bool CQuillexDlg::event(QEvent* e)
{
    if (e->type() == MessageEventType(WM_ITEM_EVENT) || e->type() == MessageEventType(WM_JOB_ENDED) ||
        e->type() == MessageEventType(WM_NEW_VERSION_AVAILABLE)) {
        auto* message = static_cast<CPostedMessage*>(e);
        if (m_shutDown)
            return true;
        if (message->Message() == WM_ITEM_EVENT)
            OnItemEvent(message->WParam(), message->LParam());
        else if (message->Message() == WM_JOB_ENDED)
            OnQueueFinished(message->WParam(), message->LParam());
        else
            OnNewVersionAvailable();
        return true;
    }
    return QDialog::event(e);
}

bool CQuillexDlg::IsQueueKeyTarget(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == this;
}

bool CQuillexDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_client) {
        switch (e->type()) {
        case QEvent::Paint: {
            QPainter painter(m_client);
            OnEraseBkgnd(painter);
            OnPaint(painter);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(e);
            if (mouse->button() == Qt::LeftButton)
                OnLogoClick(mouse->position().toPoint());
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(e);
            m_client->setCursor(m_logoRect.contains(mouse->position().toPoint()) ? Qt::PointingHandCursor
                                                                                  : Qt::ArrowCursor);
            break;
        }
        default:
            break;
        }
        return false;
    }
    if (e->type() == QEvent::KeyPress && IsQueueKeyTarget(watched)) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // A text field keeps its own keys, also those it passes on to its
        // combo box.
        if (IsEditableTextField(watched) || IsEditableTextField(QApplication::focusWidget()))
            return false;
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            Request(key->key() == Qt::Key_Up ? QStringLiteral("QueueKeyUp") : QStringLiteral("QueueKeyDown"));
            if (m_queueListCtrl)
                m_queueListCtrl->OnKeyDown(key->key(), key->modifiers());
            return true;
        }
        if (plain && key->key() == Qt::Key_Delete) {
            if (m_removeButton->isEnabled()) {
                Request(QStringLiteral("RemoveSelectedItems"));
                if (m_queueListCtrl)
                    m_queueListCtrl->RemoveSelectedItems();
                OnQueueChanged();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void CQuillexDlg::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    // The output folder's drop-down list does not stay behind at the old place.
    if (m_outputDirCombo)
        m_outputDirCombo->hidePopup();
}

void CQuillexDlg::keyPressEvent(QKeyEvent* e)
{
    // Esc and Enter do nothing here.
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void CQuillexDlg::accept()
{
}

void CQuillexDlg::reject()
{
    // Esc never closes the window; closing runs the close sequence.
}

void CQuillexDlg::closeEvent(QCloseEvent* e)
{
    if (m_shutDown) {
        e->accept();
        return;
    }
    if (m_closing || !OnClose()) {
        e->ignore();
        return;
    }
    e->accept();
    // The modal loop ends as with the close box: "cancel".
    setResult(QDialog::Rejected);
    QDialog::done(QDialog::Rejected);
}

bool CQuillexDlg::OnClose()
{
    if (m_app->m_promptConverting && JobsActiveNow()) {
        m_closing = true;
        QMessageBox box(QMessageBox::Warning, Text("QuillexDialog", "IDS_MSG_TITLE", "Ravix Video Converter"),
                        Text("QuillexDialog", "IDS_MSG_ON_CLOSEMSG",
                             "There is a conversion in progress. Do you want to stop the conversion and exit "
                             "the program?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("closePrompt"));
        m_closePrompt = &box;
        const int answer = box.exec();
        m_closing = false;
        if (answer != QMessageBox::Yes)
            return false;
    }
    ShutdownWindow();
    return true;
}

void CQuillexDlg::ShutdownWindow()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The update check never outlives the window; it ends before the thread
    // library does.
    if (m_versionCheck)
        m_versionCheck->CancelAndJoin();
    if (m_instance)
        m_instance->StopListening();
    m_progressTimer->stop();
    m_countdownTimer->stop();
    m_dragScrollTimer->stop();
    m_convertService.ShutdownService();
    m_convertService.SetReceiver(nullptr);
    if (m_threadLibStarted) {
        ThreadLibShutdown();
        m_threadLibStarted = false;
    }
    Request(QStringLiteral("SaveOutputDirHistory"));
    if (m_dirHistory)
        m_dirHistory->SaveOutputDirHistory(m_app->m_outputDirHistory);
    DeleteConversionLogs();
}

void CQuillexDlg::DeleteConversionLogs()
{
    // Files only: folders below the Log folder stay.
    const QString folder = ProductDataDir(m_app->m_appDataDir) + QStringLiteral("/Log/");
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        QFile::remove(folder + name);
}
