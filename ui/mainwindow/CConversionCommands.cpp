// The main window's conversion commands: Start, Pause all and Stop all, and
// the memory of the last Start that decides what a new Start converts again.
#include "ui/mainwindow/CConversionCommands.h"

#include "ui/mainwindow/CMainWindowEnabling.h"
#include "ui/mainwindow/CQueueCommands.h"
#include "ui/mainwindow/CQueueStateFollower.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/mainwindow/CSplitControls.h"
#include "ui/queue/CJobPreparation.h"
#include "ui/queue/CJobSubmission.h"
#include "common/JobCodes.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"

#include <climits>

namespace {

// Leading blanks, an optional sign and the digits that follow; text without
// leading digits reads as 0.
int64_t ReadInt64(const QString& text)
{
    // Works on the UTF-8 bytes; only ASCII blanks, signs and digits count. Examples: " 12abc"
    // reads 12, "-3" reads -3, "abc" reads 0.
    const QByteArray bytes = text.toUtf8();
    int i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';
    int64_t value = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        // Stops taking digits before the value could overflow, so a very long run of digits is cut
        // short instead of wrapping.
        if (value > (INT64_MAX - 9) / 10)
            break;
        value = value * 10 + (bytes[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

CConversionCommands::CConversionCommands(CQuillexDlg& dlg)
    : QObject(&dlg),
      m_dlg(dlg),
      m_app(dlg.m_app),
      m_submission(new CJobSubmission(dlg.m_app, &dlg.m_convertService, &dlg, this))
{
}

void CConversionCommands::SetPrompter(IPrompter* prompter)
{
    m_submission->SetPrompter(prompter);
}

int CConversionCommands::CheckSettingsUnchanged()
{
    const SplitValues split = m_dlg.ReadSplitControls();
    if (split.splitEnabled) {
        // The size text is in megabytes; shifting by 20 gives bytes. Only a zero size with split
        // kind 1 blocks Start, and the time value is then not checked.
        const int64_t bytes = ReadInt64(split.splitSizeText) << 20;
        if (bytes == 0 && split.splitKind == 1) {
            m_startBlocked = 1;
        } else {
            // The time text is in minutes, times 60,000,000 microseconds; a zero time blocks only
            // with split kind 2.
            const int64_t micros = ReadInt64(split.splitTimeText) * 60000000LL;
            m_startBlocked = micros == 0 && split.splitKind == 2 ? 1 : 0;
        }
    } else {
        m_startBlocked = 0;
    }

    // The extension is lowercased and written back into the profile, and m_lastFormat is stored
    // lowercased too, so case alone never counts as a change.
    const QString format = m_app->m_currentProfile.fileExt.toLower();
    m_app->m_currentProfile.fileExt = format;
    m_jobTemplate.containerKey = format.toStdString();

    // Compared with the values stored at the last Start that queued rows; before any such Start
    // the stored values are default-constructed.
    bool unchanged = m_audioOptions == m_lastAudioOptions && m_videoOptions == m_lastVideoOptions &&
                     m_app->m_model == m_lastModel && format == m_lastFormat &&
                     m_app->m_aspectRatio == m_aspectAtStart && split.splitEnabled == m_lastSplitEnabled;
    if (split.splitEnabled) {
        const CSplitControls* controls = m_dlg.m_splitControls;
        // The size text counts only while the size radio is checked and the time text only while
        // the time radio is; a change of split kind always counts.
        if ((controls->SizeRadioChecked() && split.splitSizeText != m_lastSplitSizeText) ||
            (controls->TimeRadioChecked() && split.splitTimeText != m_lastSplitTimeText) ||
            split.splitKind != m_lastSplitKind)
            unchanged = false;
    }
    // A brand change also makes the settings count as changed.
    if (m_app->m_brand != m_lastBrand)
        unchanged = false;
    m_settingsUnchanged = unchanged ? 1 : 0;
    return m_settingsUnchanged;
}

void CConversionCommands::OnStartConversion()
{
    m_dlg.Request(QStringLiteral("OnStartConversion"));
    m_dlg.m_startedSinceEnd = 1;

    CJobPreparation* preparation = m_dlg.m_jobPreparation;
    SplitValues split = m_dlg.ReadSplitControls();
    // The split values are written back to the controls after ApplyStartSettings had them, so the
    // check below reads the values that went into the rows.
    const bool splitAccepted = preparation->ApplyStartSettings(m_dlg.m_convertService.Queue().RowKeys(), split);
    m_audioOptions = preparation->m_audioOptions;
    m_videoOptions = preparation->m_videoOptions;
    m_dlg.WriteSplitControls(split);
    // Runs after the prepared options are copied, so it compares this Start's options with the
    // last Start's.
    CheckSettingsUnchanged();

    // An empty queue: the user is asked for files, whatever the split says
    // (a split value is only checked against rows).
    m_dlg.m_enabling->UpdateControlStates();
    const int rowCount = m_dlg.m_convertService.Queue().RowCount();
    if (rowCount == 0) {
        m_dlg.m_queueCommands->OnAddFilesCommand();
        return;
    }
    // A zero split value: job preparation has told the user already.
    if (m_startBlocked || !splitAccepted)
        return;
    const bool sameBrand = m_app->m_brand == m_lastBrand;
    // Every row is finished and nothing changed, so nothing would be converted; the user is
    // offered Add Files instead.
    if (m_dlg.m_enabling->FinishedCount() == rowCount && m_settingsUnchanged && sameBrand) {
        m_dlg.m_queueCommands->OnAddFilesCommand();
        return;
    }
    if (!m_submission->CheckStartConditions(m_dlg.OutputDir()))
        return;

    // Every row is named; rows completed under the same settings are not
    // converted again.
    CJobPreparation::StartRows start;
    start.wholeQueue = true;
    start.aspectAtStart = m_aspectAtStart;
    start.settingsUnchanged = m_settingsUnchanged;
    // Position i of QueueKeys is taken as queue row i for its status. Completed rows are skipped
    // only when the settings and the brand are both unchanged.
    start.keys = [&] {
        std::vector<uint32_t> keys;
        const std::vector<uint32_t> all = m_dlg.m_queueStates->QueueKeys();
        for (size_t i = 0; i < all.size(); ++i) {
            if (m_settingsUnchanged && sameBrand &&
                m_dlg.m_convertService.Queue().GetRowStatus(static_cast<int32_t>(i)) == JobStatus_Completed)
                continue;
            keys.push_back(all[i]);
        }
        return keys;
    };
    if (!preparation->QueueStart(*m_submission, m_dlg.OutputDir(), start))
        return;
    m_dlg.m_queueStates->RunProgressTimer();
    m_dlg.m_enabling->UpdateRemoveButton();
    m_dlg.m_enabling->UpdateMoveButtons(1);
    m_dlg.m_enabling->UpdateFileMenu();

    // Remembered only after QueueStart succeeded; the split values are read back from the
    // controls.
    m_lastVideoOptions = m_videoOptions;
    m_lastAudioOptions = m_audioOptions;
    m_aspectAtStart = m_app->m_aspectRatio;
    m_lastFormat = m_app->m_currentProfile.fileExt.toLower();
    const SplitValues started = m_dlg.m_splitControls->Values();
    m_lastSplitTimeText = started.splitTimeText;
    m_lastSplitSizeText = started.splitSizeText;
    m_lastSplitEnabled = started.splitEnabled;
    m_lastSplitKind = started.splitKind;
    m_dlg.m_queueList->setFocus();
    m_lastBrand = m_app->m_brand;
    m_lastModel = m_app->m_model;
}

void CConversionCommands::OnPauseAll()
{
    m_dlg.Request(QStringLiteral("OnPauseAll"));
    const std::vector<uint32_t> keys = m_dlg.m_queueStates->QueueKeys();
    // The timer watches the rows until the command has moved them on.
    if (!keys.empty() && m_submission->SubmitOrTell(JobCommand_Pause, keys))
        m_dlg.m_queueStates->RunProgressTimer();
    m_dlg.m_enabling->UpdateRemoveButton();
    m_dlg.m_enabling->UpdateMoveButtons(1);
    m_dlg.m_enabling->UpdateFileMenu();
}

void CConversionCommands::OnStopAll()
{
    m_dlg.Request(QStringLiteral("OnStopAll"));
    const std::vector<uint32_t> keys = m_dlg.m_queueStates->QueueKeys();
    // Same pattern as Pause all: the progress timer runs only when the command was submitted.
    if (!keys.empty() && m_submission->SubmitOrTell(JobCommand_Stop, keys))
        m_dlg.m_queueStates->RunProgressTimer();
    m_dlg.m_enabling->UpdateRemoveButton();
    m_dlg.m_enabling->UpdateMoveButtons(1);
    m_dlg.m_enabling->UpdateFileMenu();
    m_dlg.m_queueList->setFocus();
}
