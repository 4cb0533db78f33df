// Adding files to the queue list: the file dialog, a folder, and drops from
// a file manager; the supported extensions, the limit of rows, duplicates and
// the files that cannot be queued, each with its message.
#include "ui/queue/CQueueFileAdder.h"

#include "ui/desktop/IFileChooser.h"
#include "ui/notices/IPrompter.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/queue/JobBlockPath.h"
#include "common/JobCodes.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QDir>
#include <QFileInfo>

namespace {

// clang-format off
const char* const kExtensions[] = {
    "avi", "mp4", "mkv", "flv", "wmv", "f4v", "3gp", "3g2", "asf", "mov", "mpg", "mpeg", "rm", "rmvb",
    "swf", "vob", "mtv", "mxf", "mjpg", "mjpeg", "dv", "dif", "nut", "nsv", "h261", "h263", "h264", "vid",
    "y4m", "yuv", "flic", "m1v", "m2v", "ts", "m4v", "nuv", "pva", "r3d", "seq", "smk", "4xm", "avs",
    "cpk", "dxa", "mve", "roq", "rpl", "str", "thp", "vqa", "wc3", "vro", "mts", "webm"};
// clang-format on

// The file dialog's rows between "Supported Video Formats" and "All Files":
// each row's patterns are the list inside its parentheses.
// clang-format off
const char* const kFilterRows[] = {
    "MPEG-4 Video Files (*.mp4)",
    "Audio Video Interleave Files (*.avi)",
    "Flash Video Files (*.flv;*.f4v)",
    "Windows Media Video Files (*.wmv)",
    "3GPP Multimedia Files (*.3gp)",
    "3GPP2 Multimedia Files (*.3g2)",
    "Advanced Systems Format Files (*.asf)",
    "Apple QuickTime Files (*.mov)",
    "DVD Video Object Files (*.vob)",
    "Real Media Files (*.rm;*.rmvb)",
    "MPEG Video Files (*.mpg;*.mpeg)",
    "Flash Movie (*.swf)",
    "Matroska Video Files (*.mkv)",
    "MTV Video Format Files (*.mtv)",
    "Material Exchange Format Files (*.mxf)",
    "iTunes Video Files (*.m4v)",
    "MJPEG Video Files (*.mjpg;*.mjpeg)",
    "Digital Video Files (*.dv;*.dif)",
    "NUT Open Container Format (*.nut)",
    "Nullsoft Streaming Video Files (*.nsv)",
    "Raw H.261 Video Format (*.h261)",
    "Raw H.263 Video Format (*.h263)",
    "Raw H.264 Video Format (*.h264)",
    "Bethesda Softworks Video Format (*.vid)",
    "YUV4MPEG Pipe Format (*.y4m)",
    "YUV Video Files (*.yuv)",
    "Autodesk Animator Filc Video (*.flic)",
    "MPEG-1 Video Files (*.m1v)",
    "MPEG-2 Video Files (*.m2v)",
    "Video Transport Stream Format (*.ts)",
    "Nuppel Video Files (*.nuv)",
    "TechnoTrend PVA File And Stream Format (*.pva)",
    "Red Digital Cinema Video Format (*.r3d)",
    "Tiertex Limited SEQ Format (*.seq)",
    "Smacker Compressed Movie Files (*.smk)",
    "4X Technologies Format (*.4xm)",
    "Multimedia Format Used By The Creature Shock Game (*.avs)",
    "Sega Saturn CPK File Format (*.cpk)",
    "Feeble Files Game Video Format (*.dxa)",
    "Interplay MVE File Format (*.mve)",
    "Id Software Game Video Files (*.roq)",
    "Acorn RISC Movie Format (*.rpl)",
    "Sony PlayStation Video Stream (*.str)",
    "Nintendo GameCube THP Video Format (*.thp)",
    "Westwood Studios Quantized Animation Video Format (*.vqa)",
    "Wing Commander III Move Format (*.wc3)",
    "DVD Recorder File Format (*.vro)",
    "Camera High Definition Format (*.mts)",
    "WebM Video Files (*.webm)"};
// clang-format on

const QString kFixedTitle = QStringLiteral("Ravix Video Converter");

}  // namespace

// Builds m_allFormats from kExtensions as one list framed by bars: each extension becomes
// "*.ext;", chop(1) drops the last ";", and bars close both ends. With only "avi" and "mp4" the
// result would be "|*.avi;*.mp4|". BuildExtensionList then reads the bare extensions back from
// that text, so the dialog's first filter and the folder and drop checks share one list.
CQueueFileAdder::CQueueFileAdder(CQuillexApp* app, CConvertService* service, CRixoListCtrl* list)
    : QObject(list), m_app(app), m_service(service), m_list(list)
{
    // The all-formats pattern, and the extension list made from it.
    QString all = QStringLiteral("|");
    for (const char* ext : kExtensions)
        all += QStringLiteral("*.") + QString::fromLatin1(ext) + u';';
    all.chop(1);
    all += u'|';
    m_allFormats = all;
    BuildExtensionList(m_allFormats);
}

QString CQueueFileAdder::ListText(const char* key, const char* englishDefault) const
{
    return LoadLangString(QStringLiteral("ListCtrl"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          m_app->GetLanguagePath());
}

int CQueueFileAdder::RowCount() const
{
    return m_service->Queue().RowCount();
}

void CQueueFileAdder::BuildExtensionList(const QString& pattern)
{
    // The old list is cleared first; when the pattern has no bar the list stays empty and
    // IsSupportedExtension refuses every extension.
    m_extensions.clear();
    const int bar = pattern.indexOf(u'|');
    if (bar < 0)
        return;
    QString text = pattern.mid(bar);
    // Drops the bar at each end, then every "*.", then splits on ";". For example "|*.avi;*.mp4|"
    // becomes "*.avi;*.mp4", then "avi;mp4", then avi and mp4. Empty pieces are skipped.
    text = text.mid(1, text.size() - 2);
    text.remove(QStringLiteral("*."));
    for (const QString& piece : text.split(u';'))
        if (!piece.isEmpty())
            m_extensions.push_back(piece);
}

bool CQueueFileAdder::IsSupportedExtension(const QString& ext) const
{
    // An empty extension is never supported; otherwise the match ignores letter case, so "MP4"
    // passes just like "mp4".
    if (ext.isEmpty())
        return false;
    for (const QString& entry : m_extensions)
        if (entry.compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CQueueFileAdder::IsFileQueued(const QString& path) const
{
    return m_service->Queue().HasSource(path.toStdString());
}

QString CQueueFileAdder::ExtensionOf(const QString& path)
{
    // Only the text after the last '/' is searched, so a dot in a folder name is not taken.
    // "a.b/clip" gives an empty extension, "x/movie.part.mp4" gives "mp4", and a name ending in
    // "." gives an empty one.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QStringList CQueueFileAdder::BuildNameFilters() const
{
    // The dialog reads a row's patterns from the parentheses at its end,
    // separated by blanks.
    QStringList filters;
    // The bars around m_allFormats are cut off and each ";" is turned into a blank, which puts
    // "*.avi *.mp4 ..." inside the first row's parentheses.
    QString all = m_allFormats.mid(1, m_allFormats.size() - 2);
    filters << ListText("IDS_MEDIA_FORMAT", "Supported Video Formats") + QStringLiteral(" (") +
                   all.replace(u';', u' ') + u')';
    for (const char* row : kFilterRows)
        filters << QString::fromLatin1(row).replace(u';', u' ');
    QString allFiles = ListText("IDS_ALL_FILES", "All Files (*.*)");
    // The translated "All Files" text loses its own pattern in parentheses and gets " (*)", so
    // "All Files (*.*)" becomes "All Files (*)". A text with no "(" after its first character is
    // kept whole.
    const int paren = allFiles.lastIndexOf(u'(');
    if (paren > 0)
        allFiles = allFiles.left(paren).trimmed();
    filters << allFiles + QStringLiteral(" (*)");
    return filters;
}

int CQueueFileAdder::RowLimit() const
{
    // The user's setting is capped by the service's table size, so a larger setting still stops at
    // MaxRows.
    return std::min(m_app->m_addedMaxFiles, static_cast<int>(CConvertService::MaxRows));
}

void CQueueFileAdder::AppendRow(const QString& path)
{
    CConvertQueue& queue = m_service->Queue();
    const int32_t count = queue.RowCount();
    // A full table adds nothing and shows nothing; the callers check RowLimit first, and RowLimit
    // is never above this.
    if (count >= CConvertService::MaxRows)
        return;
    // The first row of an empty queue gets 9001, unless a message about a
    // finished row may still come: its key is not given to another file
    // before. Only the window's thread adds and removes rows, so the count
    // read above still holds, and with no row no new message is due.
    if (count == 0 && !queue.ItemEventsPending())
        m_nextKey = kFirstKeyBase;
    // The key is incremented before use, so each added row gets the next key and the reset base
    // itself is never handed out.
    ++m_nextKey;
    // A new row has no output name and no process; it waits idle with zeroed times until a Start
    // names it and runs it.
    ListFile_Process row;
    row.job.sourcePath = path.toStdString();
    row.job.outputPath.clear();
    row.job.status = JobStatus_None;
    row.job.elapsedTicks = 0;
    row.job.remainingTicks = 0;
    row.pid = -1;
    row.state = JobState_Idle;
    queue.AppendRow(m_nextKey, row);
}

void CQueueFileAdder::ShowLimitMessage(bool withIcon)
{
    // The count shown is the user's setting, not the capped RowLimit.
    const QString text = ListText("IDS_ADDFILESMAXCOUNT", "Files count is larger than") +
                         QStringLiteral(" %1!").arg(m_app->m_addedMaxFiles);
    // Drops pass false and show this message without an icon; the file dialog and the folder path
    // show it with one.
    m_prompter->ShowMessage(m_list, kFixedTitle, text, withIcon ? IPrompter::Exclamation : IPrompter::NoIcon);
}

bool CQueueFileAdder::RefuseFile(const QString& path, const QFileInfo& info, AddRefusals* refusals) const
{
    // A file that is gone is left to the conversion, which fails its row.
    if (info.exists() && !info.isFile()) {
        refusals->notRegular << QFileInfo(path).fileName();
        return true;
    }
    // The length is checked only for regular or missing files, so a too-long path to a device is
    // reported as not regular. Too-long paths are kept whole, while files that are not regular
    // keep only their file name.
    if (!PathFitsJobBlock(path)) {
        refusals->tooLong << path;
        return true;
    }
    return false;
}

void CQueueFileAdder::ShowRefusals(const AddRefusals& refusals)
{
    // Paths that are too long are always reported; files that are not regular are reported only
    // when the user keeps the unsupported-file warnings on.
    if (!refusals.tooLong.isEmpty()) {
        const MessageText message = PathTooLongText(m_app->GetLanguagePath(), "IDS_MSG_SOURCE_TOO_LONG",
                                                    "Not added, since the path of the file is longer than %d "
                                                    "characters: %s",
                                                    refusals.tooLong);
        m_prompter->ShowMessage(m_list,
                                LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"),
                                               kFixedTitle, m_app->GetLanguagePath()),
                                message.shown, IPrompter::Exclamation, message.whole);
    }
    if (!refusals.notRegular.isEmpty() && m_app->m_unsupportedWarning) {
        const MessageText message = FormatRefusalText(ListText("IDS_NOT_REGULAR",
                                                               "Not added, since it is not a regular file but a "
                                                               "pipe, a socket or a device: %s"),
                                                      0, refusals.notRegular);
        m_prompter->ShowPrompt(m_list, message.shown, false, message.whole);
    }
}

void CQueueFileAdder::AddVideoFiles()
{
    const QString title = LoadLangString(QStringLiteral("ADDDIALOG"), QStringLiteral("ADDTITLE"),
                                         QStringLiteral("Add Video Files"), m_app->GetLanguagePath());
    QStringList files;
    // When ChooseFiles returns false, nothing changes: no row, no message, no focus.
    if (!m_chooser->ChooseFiles(m_list->window(), title, BuildNameFilters(), &files))
        return;
    bool duplicate = false;
    AddRefusals refusals;
    // The paths are used as the dialog gives them.
    for (const QString& path : files) {
        // A queued file is skipped and remembered before the limit is checked, so it never
        // triggers the limit message.
        if (IsFileQueued(path)) {
            duplicate = true;
            continue;
        }
        // The limit is checked for each file. With room for two rows and five new files chosen,
        // two are added, the message shows once, and the rest are dropped.
        if (RowCount() >= RowLimit()) {
            ShowLimitMessage(true);
            break;
        }
        if (RefuseFile(path, QFileInfo(path), &refusals))
            continue;
        AppendRow(path);
    }
    // The duplicate notice depends on the user's warning setting, as the not-regular notice does;
    // the too-long notice does not.
    if (duplicate && m_app->m_unsupportedWarning)
        m_prompter->ShowPrompt(m_list, ListText("IDS_EXIST", "Some or all of the files are already existed!"), false);
    ShowRefusals(refusals);
    // The queue list is shown and AfterRowsAdded runs even when nothing was added, unlike the
    // folder and drop paths, which check the row count first.
    emit m_list->ShowQueueList();
    m_list->AfterRowsAdded();
    m_list->setFocus();
}

void CQueueFileAdder::AddVideoFolder()
{
    const QString title = LoadLangString(
        QStringLiteral("ADDFOLDERDLG"), QStringLiteral("ADDFOLDERTITLE"),
        QStringLiteral("Please select the folder with video files to be added to the input video queue:"),
        m_app->GetLanguagePath());
    QString folder;
    if (!m_chooser->ChooseFolder(m_list, title, m_lastFolder, &folder))
        return;
    // The folder is remembered only after one was chosen, so the next dialog starts there.
    m_lastFolder = folder;
    bool noSupported = true;
    bool duplicate = false;
    AddRefusals refusals;
    const QDir dir(folder);
    // The folder's files by name, letter case aside, as a file manager lists them.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // Only the chosen folder's own entries are listed, hidden and system files included;
        // subfolders are never entered.
        if (entry.isDir())
            continue;
        if (!IsSupportedExtension(ExtensionOf(entry.fileName())))
            continue;
        // Set by the first supported extension, whether or not that file is then added; only a
        // folder with no supported file gets the valid-folder message.
        noSupported = false;
        // Here the limit comes before the duplicate test, so once the table is full, any further
        // supported file, queued or not, stops the loop.
        if (RowCount() >= RowLimit()) {
            ShowLimitMessage(true);
            break;
        }
        const QString path = dir.filePath(entry.fileName());
        if (IsFileQueued(path))
            duplicate = true;
        else if (!RefuseFile(path, entry, &refusals))
            AppendRow(path);
    }
    emit m_list->ShowQueueList();
    if (noSupported)
        m_prompter->ShowMessage(
            m_list,
            LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"), kFixedTitle,
                           m_app->GetLanguagePath()),
            ListText("IDS_SUPPORT_WARNING", "Please make sure you have selected a valid video folder!"),
            IPrompter::Exclamation);
    if (duplicate && m_app->m_unsupportedWarning)
        m_prompter->ShowPrompt(m_list, ListText("IDS_EXIST", "Some or all of the files are already existed!"), false);
    ShowRefusals(refusals);
    // AfterRowsAdded runs whenever the table has rows, even when this folder added none.
    if (RowCount() > 0)
        m_list->AfterRowsAdded();
}

void CQueueFileAdder::OnDropFiles(const QStringList& paths)
{
    bool unsupported = false;
    bool duplicate = false;
    bool full = false;
    AddRefusals refusals;
    // Each dropped path is one of three cases: a folder, expanded one level; an existing entry
    // that is not a regular file; or a file checked for extension, duplicate, room and refusal in
    // that order. The first case that matches decides what happens to the path.
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir dir(path);
            // Entries come unsorted and hidden ones are skipped below, unlike Add Folder, which
            // sorts by name and takes hidden files.
            const QFileInfoList entries = dir.entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
            for (const QFileInfo& entry : entries) {
                // The limit is checked before each entry is judged; a full table also ends the
                // outer loop below, so the message shows only once.
                if (RowCount() >= RowLimit()) {
                    full = true;
                    break;
                }
                if (entry.isHidden() || entry.isDir())
                    continue;
                // Inside a dropped folder an unsupported file counts toward the unsupported
                // notice, while Add Folder skips such files without a word.
                if (!IsSupportedExtension(ExtensionOf(entry.fileName()))) {
                    unsupported = true;
                    continue;
                }
                const QString file = dir.filePath(entry.fileName());
                if (IsFileQueued(file)) {
                    duplicate = true;
                    continue;
                }
                if (!RefuseFile(file, entry, &refusals))
                    AppendRow(file);
            }
        } else if (!info.isFile() && info.exists() && !IsFileQueued(path)) {
            // A dropped pipe, socket or device is named as such, whatever
            // its extension.
            RefuseFile(path, info, &refusals);
        } else if (!IsSupportedExtension(ExtensionOf(path))) {
            unsupported = true;
        } else if (IsFileQueued(path)) {
            duplicate = true;
        } else if (RowCount() >= RowLimit()) {
            full = true;
        } else if (!RefuseFile(path, info, &refusals)) {
            AppendRow(path);
        }
        // A full table ends the whole drop; paths after it are neither looked at nor reported.
        if (full) {
            ShowLimitMessage(false);
            break;
        }
    }
    if (RowCount() > 0)
        m_list->AfterRowsAdded();
    // A single notice covers both kinds when duplicates and unsupported files were both found;
    // refusals are shown after it, on their own.
    if (m_app->m_unsupportedWarning) {
        QString text;
        if (duplicate && unsupported)
            text = ListText("IDS_EXIST_UNSUPPORT",
                            "Some of the files are already existed and some are not supported and ignored!");
        else if (duplicate)
            text = ListText("IDS_EXIST", "Some or all of the files are already existed!");
        else if (unsupported)
            text = ListText("IDS_UNSUPPORT", "Some or all of the files are not supported and ignored!");
        if (!text.isEmpty())
            m_prompter->ShowPrompt(m_list, text, false);
    }
    ShowRefusals(refusals);
}
