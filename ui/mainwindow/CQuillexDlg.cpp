#include "ui/mainwindow/CQuillexDlg.h"

#include "ui/controls/ArtPaths.h"
#include "ui/mainwindow/CCloseCountdown.h"
#include "ui/mainwindow/CGuidePlace.h"
#include "ui/mainwindow/CAboutDlg.h"
#include "ui/mainwindow/CHelpCommands.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/mainwindow/CMainWindowEnabling.h"
#include "ui/mainwindow/CMainWindowFilter.h"
#include "ui/mainwindow/CMainWindowLayout.h"
#include "ui/mainwindow/CProfileView.h"
#include "ui/mainwindow/CQueueCommands.h"
#include "ui/mainwindow/CQueueStateFollower.h"
#include "ui/mainwindow/CSplitControls.h"
#include "ui/controls/CGdipButton.h"
#include "ui/desktop/IDesktopOpener.h"
#include "ui/update/CNewUpdateDlg.h"
#include "ui/options/COptionsDlg.h"
#include "ui/profile/COutputProfileDlg.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/queue/CShowLogDlg.h"
#include "ui/language/CQtTranslation.h"
#include "ui/CSingleInstance.h"
#include "ui/mainwindow/CStartedGuideDlg.h"
#include "ui/notices/CConversionNotification.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/mainwindow/COutputFolder.h"
#include "ui/queue/CJobPreparation.h"
#include "ui/notices/CPrompter.h"
#include "ui/notices/CSoundPlayer.h"
#include "ui/DialogCodes.h"
#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/ThreadLib.h"
#include "core/AppPaths.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

CQuillexDlg::CQuillexDlg(CQuillexApp* app, CSingleInstance* instance, QWidget* parent)
    : QDialog(parent), m_app(app), m_instance(instance)
{
    setObjectName(QStringLiteral("QuillexDialog"));
    // The caption is not a language text: it stays the product's name.
    setWindowTitle(QStringLiteral("Ravix Video Converter"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    InitQuillexResources();

    QString dir = m_app->ProgramFolder();
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    m_exeDir = dir == QStringLiteral("/") ? QString() : dir;
    m_layout = std::make_unique<CMainWindowLayout>(m_exeDir);
    m_layout->ApplySkin();

    // clang-format off
    m_queueStates = new CQueueStateFollower(m_convertService, this, [this] { OnTimer(0xFF0); },
                                            [this] { m_enabling->UpdateEnabling(); });
    m_closeCountdown = new CCloseCountdown(m_app, this, [this] { OnTimer(1); }, [this] {
        // The dialogs the list ran, the About box and the close prompt.
        QList<QPointer<QWidget>> own = m_ownDialogs;
        own.append(m_helpCommands->AboutBox().data());
        own.append(m_closePrompt.data());
        return own;
    });
    // clang-format on
    m_dragScrollTimer = new QTimer(this);
    m_dragScrollTimer->setInterval(TIMER_DRAG_SCROLL_MS);
    connect(m_dragScrollTimer, &QTimer::timeout, this, [this] { OnTimer(2); });

    m_qtTranslation = std::make_unique<CQtTranslation>();
    m_helpCommands = new CHelpCommands(m_app, this, m_exeDir);
    m_queueCommands = new CQueueCommands(this);
    m_mainMenu = new CMainMenu(m_app, this, m_exeDir);
    m_mainMenu->BuildMenus();
    BuildControls();
    OnInitDialog();
}

CQuillexDlg::~CQuillexDlg()
{
    // Closed without the close sequence (a test, or the program's end):
    // the service and the thread library still go down in order.
    ShutdownWindow();
    qApp->removeEventFilter(m_windowFilter);
}

QString CQuillexDlg::Text(const char* section, const char* key, const char* englishDefault) const
{
    return LoadLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(englishDefault),
                          m_app->GetLanguagePath());
}

void CQuillexDlg::BuildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setFixedSize(CMainWindowLayout::ClientSize());
    m_client->setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_mainMenu->MenuBar());
    layout->addWidget(m_client);
    // A fixed size: the window cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const MainWindowControls& c = m_layout->BuildControls(m_client);
    m_addButton = c.addButton;
    m_removeButton = c.removeButton;
    m_upButton = c.upButton;
    m_downButton = c.downButton;
    m_listRect = c.listRect;
    m_queueList = c.queueList;
    m_outputProfileLabel = c.outputProfileLabel;
    m_summaryLabel = c.summaryLabel;
    m_chooseProfileButton = c.chooseProfileButton;
    m_outputDirLabel = c.outputDirLabel;
    m_browseButton = c.browseButton;
    m_openButton = c.openButton;
    m_pauseButton = c.pauseButton;
    m_startButton = c.startButton;
    m_stopButton = c.stopButton;
    m_profileView =
        std::make_unique<CProfileView>(m_app, m_exeDir, m_client, m_summaryLabel, c.deviceImageRect, c.logoRect);
    m_guidePlace = new CGuidePlace(m_app, this);
    m_outputFolder = new COutputFolder(m_app, this, c.outputDirCombo);
    m_splitControls = new CSplitControls(m_app, this, c);
    m_enabling = new CMainWindowEnabling(this, m_convertService, c, m_splitControls, m_mainMenu, m_client);

    m_queueCommands->ConnectButtons(m_addButton, m_removeButton, m_upButton, m_downButton);
    connect(m_openButton, &QPushButton::clicked, m_outputFolder, &COutputFolder::OnOpenOutputFolder);
    connect(m_chooseProfileButton, &QPushButton::clicked, this, &CQuillexDlg::OnChooseProfile);
    connect(m_browseButton, &QPushButton::clicked, m_outputFolder, &COutputFolder::OnBrowseOutputDir);

    // One filter for the whole program's events: the client area's painting
    // and mouse, and the queue keys before any control sees them (the
    // window's pre-translation).
    m_windowFilter = new CMainWindowFilter(this, m_client, m_profileView.get(), m_removeButton);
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

    m_layout->LoadButtonPictures(this);
    CreateQueueList();
    m_outputFolder->CreateOutputDirHistory();
    m_splitControls->Setup(m_jobPreparation);

    // The guide over the list's rectangle, or the list.
    m_guidePlace->CreateGuide(m_client, m_listRect, m_chooseProfileButton);
    m_guidePlace->ShowGuideOrList();

    // Split kind and split texts.
    m_splitControls->ShowChoice();

    m_mainMenu->BuildLanguageMenu();
    m_outputFolder->SetOutputDirectory(m_app->m_defaultOutputDir);
    UpdateProfileSummary();
    m_profileView->UpdateDeviceImage();
    m_profileView->DrawLogoImage();
    m_layout->SetButtonFonts();
    m_enabling->OnQueueChanged();
    // The icon last: its pictures are decoded by then.
    setWindowIcon(art::AppIcon());

    if (m_app->m_checkUpdate)
        m_startupUpdate.StartupVersionCheckThread(this, &m_convertService);
}

QMenu* CQuillexDlg::AddMenu() const
{
    return m_addButton->DropDownMenu();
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
    // The list tells when files were added; the guide then gives way.
    if (m_queueListCtrl)
        connect(m_queueListCtrl, &CRixoListCtrl::ShowQueueList, m_guidePlace, &CGuidePlace::ShowQueueList,
                Qt::UniqueConnection);
    m_guidePlace->ShowGuideOrList();
}

void CQuillexDlg::Request(const QString& handler)
{
    m_requests.append(handler);
    emit commandRequested(handler);
}

// ---------------------------------------------------------------------------
// Language menu and texts

void CQuillexDlg::OnLanguageCommand(int id)
{
    if (!m_mainMenu->ChooseLanguage(id))
        return;
    // Qt's own texts (file dialogs, standard buttons) follow the language.
    m_qtTranslation->Use(m_mainMenu->LanguageNames().value(m_mainMenu->LanguageIndex()));
    CheckLanguageMenu();
    LoadUiTexts();
}

void CQuillexDlg::CheckLanguageMenu()
{
    m_mainMenu->CheckLanguageMenu();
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
    m_splitControls->LoadTexts();
    m_mainMenu->LoadMenuTexts();
    m_enabling->UpdateFileMenu();
    if (CStartedGuideDlg* guide = m_guidePlace->Guide())
        guide->SetGuideTexts();
    if (m_queueListCtrl)
        m_queueListCtrl->LoadColumnTexts();
    m_outputFolder->FillOutputDirCombo();
    // The summary's pieces do not change with the language, its names do.
    if (!m_profileView->ProfileSummary().isEmpty())
        ShowProfileSummary(false);
    update();
}

// ---------------------------------------------------------------------------
// Profile summary and pictures

void CQuillexDlg::UpdateProfileSummary()
{
    ShowProfileSummary(true);
}

void CQuillexDlg::ShowProfileSummary(bool profileChanged)
{
    if (profileChanged)
        m_profileView->UpdateProfileSummary();
    else
        m_profileView->RelabelProfileSummary();
    m_outputFolder->SetOutputDirectory(m_outputFolder->OutputDir());
    m_splitControls->ShowValues();
}

// ---------------------------------------------------------------------------
// Commands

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
    COptionsDlg options(m_app, &m_convertService, m_outputFolder->OutputDir(), this);
    options.SetDesktopOpener(m_desktopOpener);
    connect(&options, &COptionsDlg::OptionsApplied, this, [this](const QString& folder) {
        m_outputFolder->SetOutputDirectory(folder);
        if (CStartedGuideDlg* guide = m_guidePlace->Guide())
            guide->UpdateDontShow();
    });
    options.exec();
}

void CQuillexDlg::OnConversionLog()
{
    // The log of the first selected row; with none the viewer gets the log
    // folder, which it cannot open ("<Not Available>").
    QString path = QString::fromStdString(LogFolder());
    const std::vector<int32_t> rows = m_enabling->GetSelectedRows();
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

void CQuillexDlg::OnChooseProfile()
{
    m_upButton->SetButtonOff(true);
    m_downButton->SetButtonOff(true);
    bool chosen = false;
    {
        // OK makes the chosen profile the application's current one.
        COutputProfileDlg chooser(m_app, this);
        chooser.m_audioOnly = m_app->m_audioOnly;
        chosen = chooser.exec() == QDialog::Accepted;
        if (chosen && m_guidePlace->Guide())
            m_guidePlace->Guide()->SetGuideTexts();
    }
    // Cancel keeps the profile: its pieces stay as they were shown.
    ShowProfileSummary(chosen);
    m_profileView->UpdateDeviceImage();
    m_enabling->UpdateMoveButtons(1);
    m_queueList->setFocus();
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

void CQuillexDlg::OnNewVersionAvailable()
{
    // The notice's link opens the home page as the Help menu's does, and
    // tells what the Help menu tells when no browser takes it.
    QPointer<CQuillexDlg> self(this);
    m_startupUpdate.OnNewVersionAvailable(this, m_desktopOpener, [self] {
        if (self)
            self->m_helpCommands->TellNoWebPageProgram(self);
    });
}

void CQuillexDlg::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    // The output folder's drop-down list does not stay behind at the old place.
    if (m_outputFolder)
        m_outputFolder->HidePopup();
}

void CQuillexDlg::keyPressEvent(QKeyEvent* e)
{
    // Esc and Enter do nothing here.
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: e->accept(); return;
    default: QDialog::keyPressEvent(e);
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
    if (m_app->m_promptConverting && m_queueStates->JobsActiveNow()) {
        m_closing = true;
        QMessageBox box(QMessageBox::Warning, Text("QuillexDialog", "IDS_MSG_TITLE", "Ravix Video Converter"),
                        Text("QuillexDialog", "IDS_MSG_ON_CLOSEMSG",
                             "There is a conversion in progress. Do you want to stop the conversion and exit "
                             "the program?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("closePrompt"));
        box.button(QMessageBox::Yes)->setText(Text("PlayMesBox", "IDC_NOTICE_OK", "Yes"));
        box.button(QMessageBox::No)->setText(Text("PlayMesBox", "IDC_NOTICE_NO", "No"));
        m_closePrompt = &box;
        const int answer = box.exec();
        m_closing = false;
        if (answer != QMessageBox::Yes)
            return false;
    }
    ShutdownWindow();
    return true;
}

void CQuillexDlg::OnEndRequest()
{
    if (m_shutDown)
        return;
    CloseOpenPopups();
    ShutdownWindow();
    // The modal loop ends as with the close box: "cancel".
    setResult(QDialog::Rejected);
    QDialog::done(QDialog::Rejected);
}

void CQuillexDlg::CloseOpenPopups()
{
    // Innermost first, so that each one's own loop returns on the way out;
    // the close prompt among them answers No, which no longer matters.
    for (int left = 100; left > 0; --left) {
        QPointer<QWidget> open = QApplication::activePopupWidget();
        if (!open)
            open = QApplication::activeModalWidget();
        if (!open || open == this)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(open.data()))
            dialog->reject();
        else
            open->close();
        // One that refuses to close is hidden: that ends its loop as well.
        if (open && open->isVisible())
            open->hide();
    }
}

void CQuillexDlg::ShutdownWindow()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The update check never outlives the window; it ends before the thread
    // library does.
    m_startupUpdate.CancelAndJoin();
    if (m_instance)
        m_instance->StopListening();
    m_queueStates->Stop();
    m_closeCountdown->StopTimer();
    m_dragScrollTimer->stop();
    m_convertService.ShutdownService();
    m_convertService.SetReceiver(nullptr);
    if (m_threadLibStarted) {
        ThreadLibShutdown();
        m_threadLibStarted = false;
    }
    Request(QStringLiteral("SaveOutputDirHistory"));
    if (COutputDirHistory* history = m_outputFolder->History())
        history->SaveOutputDirHistory(m_app->m_outputDirHistory);
    DeleteConversionLogs();
}

void CQuillexDlg::DeleteConversionLogs()
{
    // Files only: folders below the Log folder stay.
    const QString folder = ProductDataDir(m_app->m_appDataDir) + QStringLiteral("/Log/");
    QSet<QString> stopped;
    for (const std::string& source : m_convertService.QuitSources())
        stopped.insert(QFile::decodeName(QByteArray::fromStdString(LogFileName(source))));
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!stopped.contains(name))
            QFile::remove(folder + name);
    }
}
