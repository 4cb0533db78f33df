// The main window's side of a conversion: the queue list, the output folder
// and split controls, the Start / Pause all / Stop all commands, the progress
// timer, the completion of a row and the end of the queue (whose close
// countdown is CCloseCountdown's).
#include "ui/mainwindow/CQuillexDlg.h"

#include "ui/controls/ArtPaths.h"
#include "ui/mainwindow/CAboutDlg.h"
#include "ui/mainwindow/CCloseCountdown.h"
#include "ui/notices/CConversionNotification.h"
#include "ui/controls/CGdipButton.h"
#include "ui/queue/CJobPreparation.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/notices/CPrompter.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/notices/CSoundPlayer.h"
#include "ui/options/CTabCompletion.h"
#include "ui/DialogCodes.h"
#include "ui/LangFormat.h"
#include "ui/notices/MyMessageBox.h"
#include "common/JobCodes.h"
#include "common/ServiceCommand.h"
#include "core/CQuillexApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <ctime>

namespace {

// Six ticks of the progress timer are shown as one second.
constexpr int kTicksPerSecond = 6;
// The lists of the split fields: sizes in MB, times in minutes.
const char* const kSplitSizes = "200 640 700 800 1000 1400 4700";
const char* const kSplitMinutes = "1 10 30 60 120";

// Leading blanks, an optional sign and the digits that follow; text without
// leading digits reads as 0.
int64_t ReadInt64(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    int i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';
    int64_t value = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        if (value > (INT64_MAX - 9) / 10)
            break;
        value = value * 10 + (bytes[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Queue list, output folder, split controls

void CQuillexDlg::CreateQueueList()
{
    m_realPrompter = std::make_unique<CPrompter>(m_app);
    m_prompter = m_realPrompter.get();
    m_realSoundPlayer = std::make_unique<CSoundPlayer>();
    m_soundPlayer = m_realSoundPlayer.get();
    m_jobPreparation = new CJobPreparation(m_app, &m_convertService, &m_file, this, this);
    connect(m_jobPreparation, &CJobPreparation::FocusSplitCombo, this, [this](int kind) {
        (kind == 1 ? m_splitSizeCombo : m_splitTimeCombo)->setFocus();
    });

    auto* list = new CRixoListCtrl(m_app, &m_convertService);
    list->setObjectName(QStringLiteral("queueList"));
    list->SetStateImages(QPixmap(QString::fromLatin1(art::kStateStrip)));
    list->SetupColumns();
    list->LoadColumnTexts();
    list->SetHost(this);
    SetQueueList(list);
    m_queueListCtrl = list;

    connect(list, &CRixoListCtrl::UpdateFileMenu, this, &CQuillexDlg::UpdateFileMenu);
    connect(list, &CRixoListCtrl::UpdateRemoveButton, this, [this] {
        UpdateRemoveButton();
        UpdateControlStates();
    });
    connect(list, &CRixoListCtrl::UpdateMoveButtons, this, &CQuillexDlg::UpdateMoveButtons);
    // Files were added: the guide gives way (connected by SetQueueList), then
    // the window's enabling follows the new rows.
    connect(list, &CRixoListCtrl::ShowQueueList, this, &CQuillexDlg::OnQueueChanged);
    connect(list, &CRixoListCtrl::ConversionStarted, this, [this] { m_startedSinceEnd = 1; });
    connect(list, &CRixoListCtrl::SetProgressTimer, this, &CQuillexDlg::RunProgressTimer);
    connect(list, &CRixoListCtrl::DialogShown, this, [this](QDialog* dialog) {
        m_ownDialogs.removeAll(QPointer<QWidget>());
        m_ownDialogs.append(dialog);
    });
    SetSelectionSource([list] {
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        list->GetSelectedRows(rows, first, last);
        return rows;
    });
}

void CQuillexDlg::CreateOutputDirHistory()
{
    // The history handles a choice in the combo first; the window then takes
    // the folder it settled on.
    disconnect(m_outputDirCombo, qOverload<int>(&QComboBox::activated), this, &CQuillexDlg::OnOutputDirSelChange);
    m_dirHistory = new COutputDirHistory(m_app, m_outputDirCombo, this);
    connect(m_outputDirCombo, qOverload<int>(&QComboBox::activated), this, &CQuillexDlg::OnOutputDirSelChange);
    connect(m_dirHistory, &COutputDirHistory::UpdateMoveButtons, this, &CQuillexDlg::UpdateMoveButtons);
    connect(m_dirHistory, &COutputDirHistory::FocusQueueList, this, [this] { m_queueList->setFocus(); });
    m_dirHistory->LoadOutputDirHistory(m_app->m_outputDirHistory, QString());
}

void CQuillexDlg::SetupSplitControls()
{
    // Stored values outside the fields' ranges are set right when read.
    SplitValues stored;
    m_jobPreparation->ReadStoredSplitValues(stored);
    m_splitSizeText = stored.splitSizeText;
    m_splitTimeText = stored.splitTimeText;
    m_splitSizeCombo->addItems(QString::fromLatin1(kSplitSizes).split(u' '));
    m_splitTimeCombo->addItems(QString::fromLatin1(kSplitMinutes).split(u' '));
    m_splitSizeCombo->setInsertPolicy(QComboBox::NoInsert);
    m_splitTimeCombo->setInsertPolicy(QComboBox::NoInsert);
    connect(m_splitSizeCombo->lineEdit(), &QLineEdit::textEdited, this,
            [this] { OnSplitEditUpdate(m_splitSizeCombo, &m_splitSizeText, 4); });
    connect(m_splitTimeCombo->lineEdit(), &QLineEdit::textEdited, this,
            [this] { OnSplitEditUpdate(m_splitTimeCombo, &m_splitTimeText, 3); });
    connect(m_splitSizeCombo, &QComboBox::textActivated, this, [this](const QString& t) { m_splitSizeText = t; });
    connect(m_splitTimeCombo, &QComboBox::textActivated, this, [this](const QString& t) { m_splitTimeText = t; });
}

void CQuillexDlg::OnSplitEditUpdate(QComboBox* combo, QString* text, int maxDigits)
{
    // Only digits, at most maxDigits of them: anything else puts the
    // previous text back.
    const QString typed = combo->lineEdit()->text();
    const bool digits = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits && typed.size() <= maxDigits) {
        *text = typed;
        return;
    }
    combo->lineEdit()->setText(*text);
    combo->lineEdit()->setCursorPosition(static_cast<int>(text->size()));
}

SplitValues CQuillexDlg::ReadSplitControls()
{
    m_splitEnabled = m_splitCheck->isChecked() ? 1 : 0;
    m_splitSizeText = m_splitSizeCombo->currentText();
    m_splitTimeText = m_splitTimeCombo->currentText();
    SplitValues split;
    split.splitEnabled = m_splitEnabled;
    split.splitKind = m_splitKind;
    split.splitSizeText = m_splitSizeText;
    split.splitTimeText = m_splitTimeText;
    return split;
}

void CQuillexDlg::WriteSplitControls(const SplitValues& split)
{
    m_splitSizeText = split.splitSizeText;
    m_splitTimeText = split.splitTimeText;
    m_splitSizeCombo->setEditText(m_splitSizeText);
    m_splitTimeCombo->setEditText(m_splitTimeText);
}

void CQuillexDlg::SetSoundPlayer(CSoundPlayer* player)
{
    m_soundPlayer = player ? player : m_realSoundPlayer.get();
}

void CQuillexDlg::SetPrompter(IPrompter* prompter)
{
    m_prompter = prompter ? prompter : m_realPrompter.get();
    m_queueListCtrl->SetPrompter(prompter);
    m_jobPreparation->SetPrompter(prompter);
    m_dirHistory->SetPrompter(prompter);
}

IPrompter* CQuillexDlg::Prompter() const
{
    return m_prompter;
}

void CQuillexDlg::ShowWindowMessage(const char* key, const char* englishDefault)
{
    Prompter()->ShowMessage(this, Text("QuillexDialog", "IDS_MSG_TITLE", "Ravix Video Converter"),
                            Text("QuillexDialog", key, englishDefault), IPrompter::Exclamation);
}

// ---------------------------------------------------------------------------
// Conversion commands

std::vector<uint32_t> CQuillexDlg::QueueKeys() const
{
    auto guard = m_convertService.Lock();
    return std::vector<uint32_t>(m_convertService.m_rowKeys.begin(),
                                 m_convertService.m_rowKeys.begin() + m_convertService.m_rowCount);
}

bool CQuillexDlg::QueueCommand(int32_t code, const std::vector<uint32_t>& keys)
{
    auto command = std::make_unique<ServiceCommand>();
    command->created = static_cast<int64_t>(std::time(nullptr));
    command->keys = keys;
    command->code = code;
    if (m_convertService.PushCommand(command) != 0)
        return true;
    // Twenty commands already wait (or the service takes none): the user is
    // told instead of the command being dropped unseen.
    ShowWindowMessage("IDS_MSG_COMMAND_REFUSED", "Too many requests are waiting. Please try again in a moment.");
    return false;
}

bool CQuillexDlg::JobsActiveNow() const
{
    auto guard = m_convertService.Lock();
    for (int32_t i = 0; i < m_convertService.m_rowCount; ++i) {
        const auto it = m_convertService.m_fileTable.find(m_convertService.m_rowKeys[i]);
        if (it == m_convertService.m_fileTable.end())
            continue;
        const int32_t status = it->second.job.status;
        if (status == JobStatus_Converting || status == JobStatus_Paused || status == JobStatus_Waiting)
            return true;
    }
    return false;
}

int CQuillexDlg::CheckSettingsUnchanged()
{
    ReadSplitControls();
    if (m_splitEnabled) {
        const int64_t bytes = ReadInt64(m_splitSizeText) << 20;
        if (bytes == 0 && m_splitKind == 1) {
            m_startBlocked = 1;
        } else {
            const int64_t micros = ReadInt64(m_splitTimeText) * 60000000LL;
            m_startBlocked = micros == 0 && m_splitKind == 2 ? 1 : 0;
        }
    } else {
        m_startBlocked = 0;
    }

    const QString format = m_app->m_currentProfile.fileExt.toLower();
    m_app->m_currentProfile.fileExt = format;
    m_jobTemplate.containerKey = format.toStdString();

    bool unchanged = m_audioOptions == m_lastAudioOptions && m_videoOptions == m_lastVideoOptions &&
                     m_app->m_model == m_lastModel && format == m_lastFormat &&
                     m_app->m_aspectRatio == m_aspectAtStart && m_splitEnabled == m_lastSplitEnabled;
    if (m_splitEnabled) {
        if ((m_splitSizeRadio->isChecked() && m_splitSizeText != m_lastSplitSizeText) ||
            (m_splitTimeRadio->isChecked() && m_splitTimeText != m_lastSplitTimeText) ||
            m_splitKind != m_lastSplitKind)
            unchanged = false;
    }
    if (m_app->m_brand != m_lastBrand)
        unchanged = false;
    m_settingsUnchanged = unchanged ? 1 : 0;
    return m_settingsUnchanged;
}

void CQuillexDlg::OnStartConversion()
{
    Request(QStringLiteral("OnStartConversion"));
    m_startedSinceEnd = 1;

    SplitValues split = ReadSplitControls();
    m_jobPreparation->ApplyProfileToJobs();
    m_audioOptions = m_jobPreparation->m_audioOptions;
    m_videoOptions = m_jobPreparation->m_videoOptions;
    const bool splitAccepted = m_jobPreparation->ApplySplitSettings(split);
    WriteSplitControls(split);
    CheckSettingsUnchanged();

    // An empty queue: the user is asked for files, whatever the split says
    // (a split value is only checked against rows).
    UpdateControlStates();
    int rowCount = 0;
    {
        auto guard = m_convertService.Lock();
        rowCount = m_convertService.m_rowCount;
    }
    if (rowCount == 0) {
        OnAddFilesCommand();
        return;
    }
    // A zero split value: job preparation has told the user already.
    if (m_startBlocked || !splitAccepted)
        return;
    const bool sameBrand = m_app->m_brand == m_lastBrand;
    if (m_finishedCount == rowCount && m_settingsUnchanged && sameBrand) {
        OnAddFilesCommand();
        return;
    }
    if (m_outputDir.isEmpty()) {
        ShowWindowMessage("IDS_MSG_OUTPUTMSG", "Output directory is empty.");
        return;
    }
    if (m_app->m_currentProfile.useFFmpeg == 0 || m_app->m_deviceType.isEmpty()) {
        ShowWindowMessage("IDS_MSG_CHOOSE_PROFILE", "Please choose a specific profile!");
        return;
    }

    // An output name too long for a worker refuses the whole Start.
    if (!m_jobPreparation->CheckOutputPaths(m_outputDir, m_aspectAtStart, m_settingsUnchanged))
        return;
    m_jobPreparation->AssignOutputPaths(m_outputDir, m_aspectAtStart, m_settingsUnchanged);
    if (!QFileInfo::exists(m_outputDir))
        QDir().mkpath(m_outputDir);  // a folder that cannot be made fails the workers

    std::vector<uint32_t> keys;
    {
        auto guard = m_convertService.Lock();
        for (int32_t i = 0; i < m_convertService.m_rowCount; ++i) {
            if (m_settingsUnchanged && sameBrand && m_convertService.GetRowStatus(i) == JobStatus_Completed)
                continue;
            keys.push_back(m_convertService.m_rowKeys[i]);
        }
    }
    if (!QueueCommand(JobCommand_Start, keys))
        return;
    RunProgressTimer();
    UpdateRemoveButton();
    UpdateMoveButtons(1);
    UpdateFileMenu();

    m_lastVideoOptions = m_videoOptions;
    m_lastAudioOptions = m_audioOptions;
    m_aspectAtStart = m_app->m_aspectRatio;
    m_lastFormat = m_app->m_currentProfile.fileExt.toLower();
    m_lastSplitTimeText = m_splitTimeText;
    m_lastSplitSizeText = m_splitSizeText;
    m_lastSplitEnabled = m_splitEnabled;
    m_lastSplitKind = m_splitKind;
    m_queueList->setFocus();
    m_lastBrand = m_app->m_brand;
    m_lastModel = m_app->m_model;
}

void CQuillexDlg::OnPauseAll()
{
    Request(QStringLiteral("OnPauseAll"));
    const std::vector<uint32_t> keys = QueueKeys();
    // The timer watches the rows until the command has moved them on.
    if (!keys.empty() && QueueCommand(JobCommand_Pause, keys))
        RunProgressTimer();
    UpdateRemoveButton();
    UpdateMoveButtons(1);
    UpdateFileMenu();
}

void CQuillexDlg::OnStopAll()
{
    Request(QStringLiteral("OnStopAll"));
    const std::vector<uint32_t> keys = QueueKeys();
    if (!keys.empty() && QueueCommand(JobCommand_Stop, keys))
        RunProgressTimer();
    UpdateRemoveButton();
    UpdateMoveButtons(1);
    UpdateFileMenu();
    m_queueList->setFocus();
}

// ---------------------------------------------------------------------------
// Timers

void CQuillexDlg::OnTimer(int timer)
{
    if (timer == 0xFF0)
        OnProgressTick();
    else if (timer == 1)
        m_closeCountdown->OnCountdownTick();
    // The drag scroll timer is the queue list's own.
}

void CQuillexDlg::OnProgressTick()
{
    for (uint32_t key : QueueKeys()) {
        m_convertService.ModifyRow(key, [](ListFile_Process& row) {
            ConvertJob& job = row.job;
            if (job.status == JobStatus_Converting) {
                // The estimate in 64 bits: a long source converting for hours
                // neither wraps nor goes below zero.
                if (job.secondsDone != 0) {
                    int64_t remaining = 0;
                    if (job.totalSeconds >= job.secondsDone) {
                        const int64_t estimate =
                            static_cast<int64_t>(job.totalSeconds) * job.elapsedTicks / job.secondsDone;
                        remaining = std::max<int64_t>(0, estimate - job.elapsedTicks);
                    }
                    job.remainingTicks = static_cast<int32_t>(std::min<int64_t>(remaining, INT32_MAX));
                }
                if (job.elapsedTicks < INT32_MAX)
                    ++job.elapsedTicks;
            } else if (job.status == JobStatus_Completed) {
                job.remainingTicks = 0;
                if (job.elapsedTicks < kTicksPerSecond && job.totalSeconds != 0)
                    job.elapsedTicks = kTicksPerSecond;
            }
        });
    }
    // Only rows whose shown values changed are painted again, and the
    // enabling runs only when a row's state changed; with no work under way
    // the timer stops (Start and the row commands run it again).
    bool working = false;
    std::vector<int64_t> states = ReadQueueStates(&working);
    if (m_queueListCtrl)
        m_queueListCtrl->RefreshRows();
    if (states != m_enabledStates) {
        m_enabledStates = std::move(states);
        UpdateEnabling();
    }
    if (!working)
        m_progressTimer->stop();
}

std::vector<int64_t> CQuillexDlg::ReadQueueStates(bool* working) const
{
    std::vector<int64_t> states;
    auto guard = m_convertService.Lock();
    bool busy = m_convertService.m_commandQueue.Count() > 0 || m_convertService.m_executing != nullptr ||
                !m_convertService.m_waitList.empty();
    states.reserve(static_cast<size_t>(std::max(m_convertService.m_rowCount, 0)) * 3 + 2);
    states.push_back(m_convertService.m_rowCount);
    for (int32_t i = 0; i < m_convertService.m_rowCount; ++i) {
        const uint32_t key = m_convertService.m_rowKeys[static_cast<size_t>(i)];
        states.push_back(key);
        const auto it = m_convertService.m_fileTable.find(key);
        if (it == m_convertService.m_fileTable.end()) {
            states.push_back(-1);
            states.push_back(-1);
            continue;
        }
        const ListFile_Process& row = it->second;
        states.push_back(row.job.status);
        states.push_back(row.state);
        if (row.job.status == JobStatus_Converting || row.state == JobState_Converting ||
            row.state == JobState_Starting || row.state == JobState_Queued)
            busy = true;
    }
    states.push_back(busy ? 1 : 0);
    *working = busy;
    return states;
}

void CQuillexDlg::RunProgressTimer()
{
    if (!m_shutDown && !m_progressTimer->isActive())
        m_progressTimer->start();
}

void CQuillexDlg::FollowQueueStates()
{
    bool working = false;
    std::vector<int64_t> states = ReadQueueStates(&working);
    if (m_queueListCtrl)
        m_queueListCtrl->RefreshRows();
    if (states != m_enabledStates) {
        m_enabledStates = std::move(states);
        UpdateEnabling();
    }
    if (working)
        RunProgressTimer();
}

void CQuillexDlg::UpdateEnabling()
{
    // A drag-reorder under way keeps Move Up / Move Down off.
    UpdateMoveButtons(m_queueListCtrl && m_queueListCtrl->m_dragging ? 0 : 1);
    UpdateRemoveButton();
    UpdateFileMenu();
    UpdateControlStates();
}

// ---------------------------------------------------------------------------
// A row completed

void CQuillexDlg::OnItemEvent(uintptr_t key, intptr_t status)
{
    Request(QStringLiteral("OnItemEvent"));
    FollowQueueStates();
    if (status != JobStatus_Completed)
        return;
    ListFile_Process row;
    m_convertService.CopyRow(static_cast<uint32_t>(key), &row);
    const QString source = QString::fromStdString(row.job.sourcePath);
    const QString name = source.mid(source.lastIndexOf(u'/') + 1);

    if (m_app->m_playSound && m_soundPlayer)
        m_soundPlayer->Play(CTabCompletion::AbsoluteSoundPath(m_app->ProgramFolder(), m_app->m_soundPath));
    activateWindow();
    if (m_app->m_showNotification) {
        // An earlier notice is left to its own timer; only the latest is kept.
        auto* notice = new CConversionNotification(nullptr);
        notice->setObjectName(QStringLiteral("conversionNotification"));
        notice->SetFileName(name);
        notice->SetOutputFile(QString::fromStdString(row.job.outputPath));
        QPointer<CQuillexDlg> self(this);
        notice->SetOutputFolderSource([self] { return self ? self->m_outputDir : QString(); });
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
    FollowQueueStates();
    if (lParam != 4 || !m_app->m_closeWhenDone)
        return;
    bool allDone = true;
    {
        auto guard = m_convertService.Lock();
        for (int32_t i = 0; i < m_convertService.m_rowCount && allDone; ++i) {
            const auto it = m_convertService.m_fileTable.find(m_convertService.m_rowKeys[i]);
            if (it == m_convertService.m_fileTable.end())
                continue;
            const int32_t state = it->second.state;
            if (state == JobState_Converting || state == JobState_Queued || state == JobState_Paused ||
                state == JobState_Starting)
                allDone = false;
        }
    }
    if (!allDone || m_startedSinceEnd != 1)
        return;
    m_startedSinceEnd = 0;
    if (m_queueListCtrl)
        m_queueListCtrl->CancelDragReorder();
    m_closeCountdown->StartCloseCountdown();
}
