// The queue list's row commands: its pop-up menu and what its entries do
// with the selected rows (play, open file location, show log, properties,
// convert, pause and stop selected), and the double click.
#include "ui/queue/CQueueRowCommands.h"

#include "ui/controls/ArtPaths.h"
#include "ui/controls/CPictureStore.h"
#include "ui/DialogCodes.h"
#include "ui/language/LangFormat.h"
#include "ui/desktop/IDesktopOpener.h"
#include "ui/desktop/OpenerMessages.h"
#include "ui/notices/IPrompter.h"
#include "ui/queue/CFilePropertyDlg.h"
#include "ui/queue/CJobPreparation.h"
#include "ui/queue/CJobSubmission.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/queue/CShowLogDlg.h"
#include "ui/queue/IQueueHost.h"
#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/TimeText.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <map>

namespace {

// The caption of every play message box.
const QString kFixedTitle = QStringLiteral("Ravix Video Converter");

QString PopUpText(CQuillexApp* app, const char* key, const char* englishDefault)
{
    // The app pointer is dereferenced, so it must not be null.
    return LoadLangString(QStringLiteral("PopUpMenu"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          app->GetLanguagePath());
}

QIcon MenuIcon(const char* enabled, const char* disabled)
{
    QIcon icon;
    icon.addPixmap(CPictureStore::Instance().Pixmap(QString::fromLatin1(enabled)), QIcon::Normal);
    // The second pixmap is used when the entry is disabled.
    icon.addPixmap(CPictureStore::Instance().Pixmap(QString::fromLatin1(disabled)), QIcon::Disabled);
    return icon;
}

// A regular file (not a folder, device or link) that exists.
bool IsRegularFile(const QString& path)
{
    const QFileInfo info(path);
    // isFile follows links, so a link to a regular file is refused by the separate isSymLink
    // check.
    return !path.isEmpty() && info.exists() && info.isFile() && !info.isSymLink();
}

}  // namespace

CQueueRowCommands::CQueueRowCommands(CQuillexApp* app, CConvertService* service, CRixoListCtrl* list)
    : QObject(list),
      m_app(app),
      m_service(service),
      m_list(list),
      m_submission(new CJobSubmission(app, service, list, this))
{
}

void CQueueRowCommands::SetPrompter(IPrompter* prompter)
{
    m_prompter = prompter;
    // The submission uses the same prompter.
    m_submission->SetPrompter(prompter);
}

void CQueueRowCommands::ShowQueueMenu(const QPoint& globalPos)
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    m_list->GetSelectedRows(rows, first, last);

    struct Entry {
        int id;
        const char* key;
        const char* text;
        const char* icon;
        const char* disabledIcon;
    };
    // Entries with id 0 become separators; the order here is the menu's order. Show Log has no
    // icon.
    static const Entry kEntries[] = {
        {CRixoListCtrl::ID_PLAY, "IDS_Play", "Play...", art::kMenuPlay, art::kMenuPlayDisabled},
        {CRixoListCtrl::ID_OPEN_FILE_LOCATION, "IDS_OpenFileLoation", "Open File Location...", art::kMenuOpenLocation,
         art::kMenuOpenLocationDisabled},
        {CRixoListCtrl::ID_SHOW_LOG, "IDS_ShowLog", "Show Log", nullptr, nullptr},
        {0, nullptr, nullptr, nullptr, nullptr},
        {CRixoListCtrl::ID_ADD, "IDS_Add", "Add...", art::kMenuAdd, art::kMenuAddDisabled},
        {CRixoListCtrl::ID_REMOVE, "IDS_Remove", "Remove", art::kMenuRemove, art::kMenuRemoveDisabled},
        {CRixoListCtrl::ID_REMOVE_ALL, "IDS_RemoveAll", "Remove All", art::kMenuRemoveAll, art::kMenuRemoveAllDisabled},
        {0, nullptr, nullptr, nullptr, nullptr},
        {CRixoListCtrl::ID_CONVERT_SELECTED, "IDS_ConvertSelectedItems", "Convert Selected Videos", art::kMenuConvert,
         art::kMenuConvertDisabled},
        {CRixoListCtrl::ID_PAUSE_SELECTED, "IDS_PauseSelectedItems", "Pause Selected Videos", art::kMenuPause,
         art::kMenuPauseDisabled},
        {CRixoListCtrl::ID_STOP_SELECTED, "IDS_StopSelectedItems", "Stop Selected Videos", art::kMenuStop,
         art::kMenuStopDisabled},
        {0, nullptr, nullptr, nullptr, nullptr},
        {CRixoListCtrl::ID_PROPERTIES, "IDS_Properties", "Properties...", art::kMenuProperties,
         art::kMenuPropertiesDisabled},
    };

    QMenu menu(m_list);
    menu.setObjectName(QStringLiteral("QueueMenu"));
    for (const Entry& entry : kEntries) {
        if (entry.id == 0) {
            menu.addSeparator();
            continue;
        }
        // The texts are plain: a "&" in a translation is shown, not taken as
        // a shortcut mark.
        QString text = PopUpText(m_app, entry.key, entry.text);
        text.replace(u'&', QStringLiteral("&&"));
        QAction* action = menu.addAction(text);
        // The command id is stored in the action, read back for its enabled state and after exec.
        action->setData(entry.id);
        if (entry.icon)
            action->setIcon(MenuIcon(entry.icon, entry.disabledIcon));
    }

    // Which entries the queue's predicates allow, read together.
    std::map<int, bool> enabled;
    // All predicates are read in one ReadAtOnce call, so they describe one state of the queue.
    // With no selection, every entry is disabled except Add, and the list's current row becomes
    // -1.
    m_service->Queue().ReadAtOnce([&] {
        const bool canAdd = m_service->Queue().CanAddItems();
        if (rows.empty()) {
            m_list->m_currentRow = -1;
            for (const Entry& entry : kEntries)
                enabled[entry.id] = false;
            enabled[CRixoListCtrl::ID_ADD] = canAdd;
        } else {
            const bool canPlay = m_service->Queue().CanPlaySelection(rows);
            enabled[CRixoListCtrl::ID_PLAY] = canPlay;
            enabled[CRixoListCtrl::ID_OPEN_FILE_LOCATION] = canPlay;
            // Show Log and Properties are enabled whenever a row is selected.
            enabled[CRixoListCtrl::ID_SHOW_LOG] = true;
            enabled[CRixoListCtrl::ID_ADD] = canAdd;
            enabled[CRixoListCtrl::ID_REMOVE] = m_service->Queue().CanRemoveSelection(rows);
            enabled[CRixoListCtrl::ID_REMOVE_ALL] = m_service->Queue().CanRemoveAll();
            enabled[CRixoListCtrl::ID_CONVERT_SELECTED] = m_service->Queue().CanStartSelection(rows);
            enabled[CRixoListCtrl::ID_PAUSE_SELECTED] = m_service->Queue().CanPauseSelection(rows);
            enabled[CRixoListCtrl::ID_STOP_SELECTED] = m_service->Queue().CanStopSelection(rows);
            enabled[CRixoListCtrl::ID_PROPERTIES] = true;
        }
    });
    m_list->NotifySelection();
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            action->setEnabled(enabled[action->data().toInt()]);

    // exec blocks until an entry is chosen; it returns null when the menu is dismissed.
    QAction* chosen = menu.exec(globalPos);
    if (chosen)
        OnMenuCommand(chosen->data().toInt());
}

void CQueueRowCommands::OnMenuCommand(int id)
{
    switch (id) {
    case CRixoListCtrl::ID_PLAY: PlayOutputFile(); break;
    case CRixoListCtrl::ID_OPEN_FILE_LOCATION: OpenFileLocation(); break;
    case CRixoListCtrl::ID_ADD: m_list->AddVideoFiles(); break;
    case CRixoListCtrl::ID_REMOVE: m_list->RemoveSelectedItems(); break;
    case CRixoListCtrl::ID_REMOVE_ALL: m_list->RemoveAllItems(); break;
    case CRixoListCtrl::ID_PROPERTIES: ShowItemProperties(); break;
    case CRixoListCtrl::ID_CONVERT_SELECTED: ConvertSelectedItems(); break;
    case CRixoListCtrl::ID_PAUSE_SELECTED: PauseSelectedItems(); break;
    case CRixoListCtrl::ID_STOP_SELECTED: StopSelectedItems(); break;
    case CRixoListCtrl::ID_SHOW_LOG: ShowItemLog(); break;
    default: break;
    }
}

// index is a position in queue order, not a key.
bool CQueueRowCommands::CopySelectedRow(int index, ListFile_Process* row) const
{
    return m_service->Queue().CopyRowAt(index, row);
}

bool CQueueRowCommands::CopyFirstSelectedRow(ListFile_Process* row) const
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    m_list->GetSelectedRows(rows, first, last);
    // Copies the row at `first` as GetSelectedRows reported it; with no selection it returns
    // false.
    return !rows.empty() && CopySelectedRow(first, row);
}

QString CQueueRowCommands::FirstSplitPart(const QString& outputPath)
{
    const int slash = outputPath.lastIndexOf(u'/');
    const int dot = outputPath.lastIndexOf(u'.');
    // With no dot after the last "/", "--1" is appended: "/out.d/a" gives "/out.d/a--1", while
    // "/out/a.mp4" gives "/out/a--1.mp4".
    if (dot <= slash)
        return outputPath + QStringLiteral("--1");
    return outputPath.left(dot) + QStringLiteral("--1") + outputPath.mid(dot);
}

QString CQueueRowCommands::FindOutputFile(const QString& outputPath)
{
    // The output itself, else its first split part, else an empty string. An empty path skips the
    // part check, which would otherwise test "--1".
    if (IsRegularFile(outputPath))
        return outputPath;
    const QString part = FirstSplitPart(outputPath);
    if (!outputPath.isEmpty() && IsRegularFile(part))
        return part;
    return {};
}

void CQueueRowCommands::ShowPlayMessage(const QString& text, const QString& wholeText)
{
    m_prompter->ShowMessage(m_list, kFixedTitle, text, IPrompter::Exclamation, wholeText);
}

void CQueueRowCommands::OpenWithShell(const QString& file, const QString& shownPath)
{
    const QString language = m_app->GetLanguagePath();
    // Only a regular file is handed to the desktop: never a folder, a
    // device or a link put in the output's place.
    if (!IsRegularFile(file)) {
        const QString text = LoadLangString(QStringLiteral("PlayMesBox"), QStringLiteral("IDC_STATIC_FILE"),
                                            QStringLiteral("Can not find corresponding file"), language);
        // A long path is cut in the middle, and whole in the message's tip.
        ShowPlayMessage(QStringLiteral("%1 \n%2").arg(text, ShortenedName(shownPath)),
                        QStringLiteral("%1 \n%2").arg(text, shownPath));
        return;
    }
    // The desktop gets an absolute file URL; a false result means no program opened it.
    if (!m_opener->OpenUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())))
        ShowPlayMessage(LoadLangString(QStringLiteral("PlayMesBox"), QStringLiteral("IDC_STATIC_PLAYER"),
                                       QStringLiteral("Can not find corresponding player."), language));
}

void CQueueRowCommands::PlayOutputFile()
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    m_list->GetSelectedRows(rows, first, last);
    // The completed row furthest down the selection.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        ListFile_Process row;
        if (!CopySelectedRow(*it, &row) || row.job.status != JobStatus_Completed)
            continue;
        const QString output = QString::fromStdString(row.job.outputPath);
        const QString file = FindOutputFile(output);
        // With no file found, the recorded path is passed on, so that the message names the path
        // the row shows.
        OpenWithShell(file.isEmpty() ? output : file, output);
        return;
    }
}

void CQueueRowCommands::OpenFileLocation()
{
    ListFile_Process row;
    if (!CopyFirstSelectedRow(&row))
        return;
    QString file;
    // A completed row shows its output or first part; any other row shows its source, if that is a
    // regular file.
    if (row.job.status == JobStatus_Completed)
        file = FindOutputFile(QString::fromStdString(row.job.outputPath));
    else if (IsRegularFile(QString::fromStdString(row.job.sourcePath)))
        file = QString::fromStdString(row.job.sourcePath);
    // A file that is no longer there cannot be shown: nothing happens. When
    // nothing can show its folder, the user is told, as for Play.
    if (file.isEmpty())
        return;
    // The callback can run after these commands are gone; the guarded pointer then skips the
    // message.
    const QPointer<CQueueRowCommands> self(this);
    m_opener->RevealFile(QFileInfo(file).absoluteFilePath(), [self] {
        if (self)
            self->ShowPlayMessage(NoFolderProgramText(self->m_app->GetLanguagePath()));
    });
}

void CQueueRowCommands::ShowItemLog()
{
    ListFile_Process row;
    // With no row selected, the viewer opens the log folder instead of a row's log file.
    QString path = QString::fromStdString(LogFolder());
    if (CopyFirstSelectedRow(&row))
        path = QString::fromStdString(LogFilePath(row.job.sourcePath));
    CShowLogDlg viewer(m_list->window());
    viewer.m_logPath = path;
    // Emitted before exec, so that receivers can reach the dialog while it is modal.
    emit DialogShown(&viewer);
    viewer.exec();
}

void CQueueRowCommands::ShowItemProperties()
{
    ListFile_Process row;
    if (!CopyFirstSelectedRow(&row))
        return;
    CFilePropertyDlg dialog(&m_service->Transcoders(), m_list->window());
    dialog.m_sourcePath = QString::fromStdString(row.job.sourcePath);
    const QString output = QString::fromStdString(row.job.outputPath);
    const QString file = FindOutputFile(output);
    // A split output is described by its first part.
    dialog.m_outputPath = file.isEmpty() ? output : file;
    dialog.m_jobStatus = row.job.status;
    // Ticks become seconds, and a zero time shows as one second: 4 ticks give 0 seconds, shown as
    // "00:00:01".
    QString time = QString::fromStdString(FormatHms(row.job.elapsedTicks < 0 ? 0 : row.job.elapsedTicks / 6));
    if (time == QStringLiteral("00:00:00"))
        time = QStringLiteral("00:00:01");
    dialog.SetConvertTime(time);
    emit DialogShown(&dialog);
    dialog.exec();
}

void CQueueRowCommands::OnDblClick()
{
    ListFile_Process row;
    if (!CopyFirstSelectedRow(&row))
        return;
    // Double click opens a completed row's output and a failed row's source; any other row gets
    // the properties dialog without output path or time.
    if (row.job.status == JobStatus_Completed) {
        const QString output = QString::fromStdString(row.job.outputPath);
        const QString file = FindOutputFile(output);
        OpenWithShell(file.isEmpty() ? output : file, output);
    } else if (row.job.status == JobStatus_Failed) {
        const QString source = QString::fromStdString(row.job.sourcePath);
        OpenWithShell(source, source);
    } else {
        CFilePropertyDlg dialog(&m_service->Transcoders(), m_list->window());
        dialog.m_sourcePath = QString::fromStdString(row.job.sourcePath);
        dialog.m_jobStatus = row.job.status;
        emit DialogShown(&dialog);
        dialog.exec();
    }
}

void CQueueRowCommands::PushSelectedCommand(int32_t code)
{
    std::vector<uint32_t> keys;
    int first = -1;
    int last = -1;
    // Keys, not positions, are handed on, so a command follows its rows even if they move.
    m_list->GetSelectedItemKeys(keys, first, last);
    if (keys.empty())
        return;
    // A full or disabled queue keeps nothing. A command taken is watched by
    // the window's timer until the rows have moved on.
    if (m_submission->Submit(code, keys))
        emit SetProgressTimer();
}

void CQueueRowCommands::PauseSelectedItems()
{
    PushSelectedCommand(JobCommand_Pause);
}

void CQueueRowCommands::StopSelectedItems()
{
    PushSelectedCommand(JobCommand_Stop);
}

void CQueueRowCommands::ConvertSelectedItems()
{
    // Emitted before any check, even when nothing ends up started.
    emit ConversionStarted();
    if (!m_host)
        return;
    if (!m_submission->CheckStartConditions(m_host->OutputDir()))
        return;
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    m_list->GetSelectedRows(rows, first, last);
    std::vector<uint32_t> selected;
    m_list->GetSelectedItemKeys(selected, first, last);
    if (selected.empty())
        return;

    const int unchanged = m_host->CheckSettingsUnchanged();
    // When the host's check returns 1 and the selection could be played, the prompter's notice
    // must be answered with IDOK to go on.
    if (unchanged == 1 && m_service->Queue().CanPlaySelection(rows) && m_prompter->ShowNotice(m_list) != IDOK)
        return;
    // A command the service cannot take now changes nothing and is not lost
    // unseen.
    if (!m_submission->CheckRoom())
        return;

    // A row that converts, is about to start, waits for its turn or still has
    // a worker (other than a paused one, which resumes) is left as it is: it
    // keeps its output name and gets no new start.
    const auto startable = [](const ListFile_Process& row) {
        if (row.state == JobState_Starting || row.job.status == JobStatus_Converting ||
            row.job.status == JobStatus_Waiting)
            return false;
        // pid -1 means the row has no worker; a worker is accepted only for a paused row whose
        // state is also Paused.
        return row.pid == -1 || (row.job.status == JobStatus_Paused && row.state == JobState_Paused);
    };
    // Each call reads the queue again; the same function is handed to the start so that it can
    // pick its rows again later.
    const auto startableKeys = [&] {
        std::vector<uint32_t> keys;
        m_service->Queue().ReadAtOnce([&] {
            for (uint32_t key : selected) {
                ListFile_Process row;
                // Rows are looked up by key inside one ReadAtOnce, so every selected row is judged
                // against the same queue state.
                if (m_service->CopyRow(key, &row) && startable(row))
                    keys.push_back(key);
            }
        });
        return keys;
    };
    const std::vector<uint32_t> keys = startableKeys();
    if (keys.empty())
        return;

    CJobPreparation* preparation = m_host->JobPreparation();
    // A refused split value is told, and the rows go on with the split
    // limits they had.
    SplitValues split = m_host->ReadSplitControls();
    // When ApplyStartSettings returns true, the values it left in split are written back to the
    // controls.
    if (preparation->ApplyStartSettings(keys, split))
        m_host->WriteSplitControls(split);
    CJobPreparation::StartRows start;
    start.keys = startableKeys;
    // The progress timer starts only when the start was queued.
    if (preparation->QueueStart(*m_submission, m_host->OutputDir(), start))
        emit SetProgressTimer();
}
