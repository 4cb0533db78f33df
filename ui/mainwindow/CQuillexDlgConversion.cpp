// The main window's side of a conversion: the queue list and its ties to the
// window's parts, the Start / Pause all / Stop all buttons (their work is
// CConversionCommands'), the queue host's split values, the timers, the
// completion of a row and the end of the queue (whose close countdown is
// CCloseCountdown's).
#include "ui/mainwindow/CQuillexDlg.h"

#include "ui/controls/ArtPaths.h"
#include "ui/controls/CPictureStore.h"
#include "ui/desktop/CDesktopOpener.h"
#include "ui/mainwindow/CAboutDlg.h"
#include "ui/mainwindow/CCloseCountdown.h"
#include "ui/mainwindow/CConversionCommands.h"
#include "ui/mainwindow/CHelpCommands.h"
#include "ui/mainwindow/CMainWindowEnabling.h"
#include "ui/mainwindow/CQueueStateFollower.h"
#include "ui/mainwindow/CSplitControls.h"
#include "ui/notices/CConversionNotification.h"
#include "ui/controls/CGdipButton.h"
#include "ui/queue/CJobPreparation.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/mainwindow/COutputFolder.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/notices/CSoundPlayer.h"
#include "ui/options/CTabCompletion.h"
#include "ui/DialogCodes.h"
#include "ui/language/LangFormat.h"
#include "ui/notices/MyMessageBox.h"
#include "common/JobCodes.h"
#include "core/CQuillexApp.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

// ---------------------------------------------------------------------------
// Queue list and the test seams

void CQuillexDlg::CreateQueueList()
{
    m_realSoundPlayer = std::make_unique<CSoundPlayer>();
    m_soundPlayer = m_realSoundPlayer.get();
    m_realDesktopOpener = std::make_unique<CDesktopOpener>();
    m_desktopOpener = m_realDesktopOpener.get();
    m_jobPreparation = new CJobPreparation(m_app, &m_convertService, &m_file, this, this);
    m_conversionCommands = new CConversionCommands(*this);
    connect(m_startButton, &CGdipButton::clicked, m_conversionCommands, &CConversionCommands::OnStartConversion);
    connect(m_stopButton, &CGdipButton::clicked, m_conversionCommands, &CConversionCommands::OnStopAll);
    connect(m_pauseButton, &CGdipButton::clicked, m_conversionCommands, &CConversionCommands::OnPauseAll);

    // The list takes its place in the window first: its columns follow
    // from the width it has there.
    auto* list = new CRixoListCtrl(m_app, &m_convertService);
    list->setObjectName(QStringLiteral("queueList"));
    SetQueueList(list);
    list->SetStateImages(CPictureStore::Instance().Pixmap(QString::fromLatin1(art::kStateStrip)));
    list->SetupColumns();
    list->LoadColumnTexts();
    list->SetHost(this);
    list->SetDesktopOpener(m_desktopOpener);

    connect(list, &CRixoListCtrl::UpdateFileMenu, m_enabling, &CMainWindowEnabling::UpdateFileMenu);
    connect(list, &CRixoListCtrl::UpdateRemoveButton, m_enabling, [this] {
        m_enabling->UpdateRemoveButton();
        m_enabling->UpdateControlStates();
    });
    connect(list, &CRixoListCtrl::UpdateMoveButtons, m_enabling, &CMainWindowEnabling::UpdateMoveButtons);
    // Files were added: the guide gives way (connected by SetQueueList), then
    // the window's enabling follows the new rows.
    connect(list, &CRixoListCtrl::ShowQueueList, m_enabling, &CMainWindowEnabling::OnQueueChanged);
    connect(list, &CRixoListCtrl::ConversionStarted, this, [this] { m_startedSinceEnd = 1; });
    connect(list, &CRixoListCtrl::SetProgressTimer, m_queueStates, &CQueueStateFollower::RunProgressTimer);
    connect(list, &CRixoListCtrl::DialogShown, this, [this](QDialog* dialog) {
        m_ownDialogs.removeAll(QPointer<QWidget>());
        m_ownDialogs.append(dialog);
    });
    m_enabling->SetSelectionSource([list] {
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        list->GetSelectedRows(rows, first, last);
        return rows;
    });
}

QString CQuillexDlg::OutputDir() const
{
    return m_outputFolder->OutputDir();
}

SplitValues CQuillexDlg::ReadSplitControls()
{
    return m_splitControls->Read();
}

void CQuillexDlg::WriteSplitControls(const SplitValues& split)
{
    m_splitControls->Write(split);
}

void CQuillexDlg::SetSoundPlayer(CSoundPlayer* player)
{
    m_soundPlayer = player ? player : m_realSoundPlayer.get();
}

void CQuillexDlg::SetDesktopOpener(IDesktopOpener* opener)
{
    m_desktopOpener = opener ? opener : m_realDesktopOpener.get();
    m_queueListCtrl->SetDesktopOpener(m_desktopOpener);
}

void CQuillexDlg::SetPrompter(IPrompter* prompter)
{
    m_queueListCtrl->SetPrompter(prompter);
    m_jobPreparation->SetPrompter(prompter);
    m_conversionCommands->SetPrompter(prompter);
    m_outputFolder->SetPrompter(prompter);
    m_helpCommands->SetPrompter(prompter);
}

// ---------------------------------------------------------------------------
// Conversion commands

int CQuillexDlg::CheckSettingsUnchanged()
{
    return m_conversionCommands->CheckSettingsUnchanged();
}

// ---------------------------------------------------------------------------
// Timers

void CQuillexDlg::OnTimer(int timer)
{
    if (timer == 0xFF0)
        m_queueStates->OnProgressTick();
    else if (timer == 1)
        m_closeCountdown->OnCountdownTick();
    // The drag scroll timer is the queue list's own.
}

// ---------------------------------------------------------------------------
// A row completed

void CQuillexDlg::OnItemEvent(uintptr_t key, intptr_t status)
{
    Request(QStringLiteral("OnItemEvent"));
    m_convertService.Queue().ItemEventTaken();
    m_queueStates->FollowQueueStates();
    if (status != JobStatus_Completed)
        return;
    // The message comes a while after the row finished: a row removed or
    // started again since is not announced.
    ListFile_Process row;
    if (!m_convertService.CopyRow(static_cast<uint32_t>(key), &row) || row.job.status != JobStatus_Completed)
        return;
    const QString source = QString::fromStdString(row.job.sourcePath);
    const QString name = source.mid(source.lastIndexOf(u'/') + 1);

    if (m_app->m_playSound && m_soundPlayer)
        m_soundPlayer->Play(CTabCompletion::AbsoluteSoundPath(m_app->ProgramFolder(), m_app->m_soundPath));
    activateWindow();
    if (m_app->m_showNotification) {
        // An earlier notice is left to its own timer; only the latest is kept.
        // The notice is a window of the main window's own: the main window
        // runs modally, and a window outside it would get no clicks. It goes
        // when the main window goes, as it went with the program.
        auto* notice = new CConversionNotification(this);
        notice->setObjectName(QStringLiteral("conversionNotification"));
        notice->SetFileName(name);
        notice->SetOutputFile(QString::fromStdString(row.job.outputPath));
        QPointer<CQuillexDlg> self(this);
        notice->SetOutputFolderSource([self] { return self ? self->OutputDir() : QString(); });
        // Its link opens the folder as Open does, and tells what Open tells.
        notice->SetDesktopOpener(m_desktopOpener);
        notice->SetNotShownHandler([self] {
            if (self)
                self->m_outputFolder->TellNoFolderProgram();
        });
        notice->ShowNotification(m_app->m_optionTime);
        m_notification = notice;
        activateWindow();
    }
}

// ---------------------------------------------------------------------------
// The job ended: the close countdown

void CQuillexDlg::OnQueueFinished(uintptr_t, intptr_t lParam)
{
    Request(QStringLiteral("OnQueueFinished"));
    m_queueStates->FollowQueueStates();
    if (lParam != 4 || !m_app->m_closeWhenDone)
        return;
    bool allDone = true;
    for (const CConvertQueue::Row& row : m_convertService.Queue().Read().rows) {
        if (!row.found)
            continue;
        const int32_t state = row.record.state;
        if (state == JobState_Converting || state == JobState_Queued || state == JobState_Paused ||
            state == JobState_Starting)
            allDone = false;
    }
    if (!allDone || m_startedSinceEnd != 1)
        return;
    m_startedSinceEnd = 0;
    if (m_queueListCtrl)
        m_queueListCtrl->CancelDragReorder();
    m_closeCountdown->StartCloseCountdown();
}
