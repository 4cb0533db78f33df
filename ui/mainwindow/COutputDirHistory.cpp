/*
 * Keeps the list of output folders used before in the application's m_outputDirHistory, whose last
 * two entries are the command keys kBrowse and kClear, and mirrors it into the combo box.
 * LoadOutputDirHistory reads the history file into a list, and SaveOutputDirHistory writes back
 * everything but the last two entries. FillOutputDirCombo rebuilds the combo from the list and
 * settles m_outputDir. A user's choice in the combo reaches OnOutputDirSelChange, which browses,
 * clears or adopts a folder, keeping m_outputDir, m_historyIndex and the application's
 * m_defaultDirectory in step. Folder dialogs and messages go through m_chooser and m_prompter,
 * which fall back to the owned real ones when given null.
 */
#include "ui/mainwindow/COutputDirHistory.h"

#include "ui/desktop/CFileChooser.h"
#include "ui/queue/CJobPreparation.h"
#include "ui/notices/CPrompter.h"
#include "ui/queue/JobBlockPath.h"
#include "core/AtomicFile.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QStringDecoder>

// The untranslated keys are the list entries themselves; only FillOutputDirCombo looks them up in
// the language file, for display.
const QString COutputDirHistory::kBrowse = QStringLiteral("IDS_BROWSE");
const QString COutputDirHistory::kClear = QStringLiteral("IDS_CLEAR");

COutputDirHistory::COutputDirHistory(CQuillexApp* app, QComboBox* combo, QObject* parent)
    : QObject(parent),
      m_app(app),
      m_combo(combo),
      m_realChooser(std::make_unique<CFileChooser>()),
      m_chooser(m_realChooser.get()),
      m_realPrompter(std::make_unique<CPrompter>(app)),
      m_prompter(m_realPrompter.get())
{
    // activated is emitted only for a user's choice, so the indexes that this class sets from code
    // do not come back here.
    connect(m_combo, &QComboBox::activated, this, &COutputDirHistory::OnOutputDirSelChange);
}

COutputDirHistory::~COutputDirHistory() = default;

void COutputDirHistory::SetFolderChooser(IFileChooser* chooser)
{
    // With the constructor and this fallback, m_chooser is never null.
    m_chooser = chooser ? chooser : m_realChooser.get();
}

void COutputDirHistory::SetPrompter(IPrompter* prompter)
{
    m_prompter = prompter ? prompter : m_realPrompter.get();
}

bool COutputDirHistory::AcceptOutputFolder(const QString& folder)
{
    // The folder is checked against the current profile's extension; on failure the user gets the
    // too-long message, and false leaves the caller's folder unchanged.
    if (CJobPreparation::OutputFolderFits(folder, m_app->m_currentProfile.fileExt))
        return true;
    const QString language = m_app->GetLanguagePath();
    const MessageText message = OutputFolderTooLongText(language, folder);
    m_prompter->ShowMessage(m_combo->window(),
                            LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"),
                                           QStringLiteral("Ravix Video Converter"), language),
                            message.shown, IPrompter::Exclamation, message.whole);
    return false;
}

QString COutputDirHistory::HistoryFilePath() const
{
    return m_app->m_appDataDir + QStringLiteral("/Ravix Video Converter/History/histroy.dat");
}

int COutputDirHistory::LoadOutputDirHistory(QStringList& history, const QString& first)
{
    history.clear();
    QFile file(HistoryFilePath());
    // With no readable file, the list is the default folder plus the two commands and `first` is
    // not added; 0 reports that nothing was read.
    if (!file.open(QIODevice::ReadOnly)) {
        history << m_app->m_defaultOutputDir << kBrowse << kClear;
        return 0;
    }
    if (!first.isEmpty())
        history << first;
    // A line that is not UTF-8 text cannot be a folder this program wrote,
    // and a folder in which not even the shortest output name ("x" with an
    // empty extension) fits a worker's path could never be used, whatever
    // the profile: both are passed over (and so not saved back), the others
    // are kept.
    const QByteArray bytes = file.readAll();
    QList<QByteArray> lines = bytes.split('\n');
    // A trailing newline leaves an empty last piece: "a\r\nb\r\n" splits into "a\r", "b\r" and "",
    // and the last one is dropped.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray line : lines) {
        // Files written with LF or with CR LF read the same.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\0'))
            continue;
        // Stateless, so each line is decoded on its own and hasError speaks only of this line.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(line);
        // Lines equal to a command key are skipped, so the file cannot add a second command entry;
        // a folder equal to `first` is not checked for and can appear twice.
        if (decoder.hasError() || text == kBrowse || text == kClear ||
            !CJobPreparation::OutputFolderFits(text, QString()))
            continue;
        history << text;
    }
    history << kBrowse << kClear;
    return 1;
}

int COutputDirHistory::SaveOutputDirHistory(const QStringList& history)
{
    const QString folder = m_app->m_appDataDir + QStringLiteral("/Ravix Video Converter/History");
    QDir().mkpath(folder);
    QByteArray bytes;
    // i + 2 < size leaves out the two commands: [A, B, kBrowse, kClear] gives "A\r\nB\r\n", and a
    // list of only the commands writes an empty file.
    for (int i = 0; i + 2 < history.size(); ++i)
        bytes += history[i].toUtf8() + "\r\n";
    // Through a temporary file and a rename: a failed write leaves the old
    // history as it was.
    return WriteFileAtomically(HistoryFilePath(), bytes) ? 1 : 0;
}

int COutputDirHistory::ClearOutputDirHistory()
{
    // Only the file is emptied; the in-memory list is left as it is, and the combo is rebuilt from
    // it.
    if (!QDir(m_app->m_appDataDir + QStringLiteral("/Ravix Video Converter/History")).exists())
        return 0;
    if (!WriteFileAtomically(HistoryFilePath(), QByteArray()))
        return 0;
    FillOutputDirCombo();
    return 1;
}

void COutputDirHistory::FillOutputDirCombo()
{
    const QStringList& history = m_app->m_outputDirHistory;
    const QString language = m_app->GetLanguagePath();
    // Blocks the combo's signals while it is cleared, refilled and given its current index.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    for (int i = 0; i < history.size(); ++i) {
        // The last two entries are shown translated, with the key itself as the fallback; folders
        // are shown as they are.
        const bool command = i >= history.size() - 2;
        const QString text =
            command ? LoadLangString(QStringLiteral("QuillexDialog"), history[i], history[i], language) : history[i];
        m_combo->insertItem(i, text);
    }
    int match = -1;
    // Only folder entries are searched; with duplicates, the last matching row wins.
    for (int i = 0; i + 2 < history.size(); ++i)
        if (!m_app->m_defaultDirectory.isEmpty() && history[i] == m_app->m_defaultDirectory)
            match = i;
    if (match >= 0) {
        m_combo->setCurrentIndex(match);
        m_historyIndex = match;
        m_outputDir = m_app->m_defaultDirectory;
        return;
    }
    // No entry is the chosen folder: show the fallback folder and use it
    // (it is always listed; else the first entry).
    int fallback = history.indexOf(m_app->m_defaultOutputDir);
    // Example: a list of only [kBrowse, kClear] makes the fallback row 0, and m_outputDir becomes
    // the default output folder.
    if (fallback < 0 || fallback >= history.size() - 2)
        fallback = 0;
    m_combo->setCurrentIndex(fallback);
    m_outputDir = (history.size() > 2) ? history[fallback] : m_app->m_defaultOutputDir;
}

void COutputDirHistory::SetOutputDirectory(const QString& dir)
{
    QStringList& history = m_app->m_outputDirHistory;
    const int at = history.indexOf(dir);
    // A folder already listed is not added again; FillOutputDirCombo then sets the row and
    // m_outputDir anew from m_defaultDirectory.
    if (at >= 0 && at < history.size() - 2) {
        m_combo->setCurrentIndex(at);
        m_outputDir = dir;
        FillOutputDirCombo();
        return;
    }
    // An empty dir is not listed, and FillOutputDirCombo then replaces the empty m_outputDir with
    // its fallback.
    if (!dir.isEmpty()) {
        history.insert(0, dir);
        m_app->m_defaultDirectory = dir;
    }
    m_outputDir = dir;
    FillOutputDirCombo();
}

void COutputDirHistory::OnOutputDirSelChange(int index)
{
    // The move buttons stay disabled while the choice is handled; each path out of here re-enables
    // them with 1.
    emit UpdateMoveButtons(0);
    QStringList& history = m_app->m_outputDirHistory;
    if (index < 0 || index >= history.size()) {
        emit UpdateMoveButtons(1);
        return;
    }
    const QString entry = history[index];
    // Both the position and the key must match.
    if (index == history.size() - 2 && entry == kBrowse) {
        OnBrowseOutputDir();
        emit UpdateMoveButtons(1);
        return;
    }
    if (index == history.size() - 1 && entry == kClear) {
        // When the default folder is listed, the list is reloaded from the now-empty file, giving
        // [default, kBrowse, kClear].
        ClearOutputDirHistory();
        if (history.contains(m_app->m_defaultOutputDir)) {
            m_app->m_defaultDirectory = m_app->m_defaultOutputDir;
            m_outputDir = m_app->m_defaultOutputDir;
            LoadOutputDirHistory(history, m_app->m_defaultOutputDir);
        }
        FillOutputDirCombo();
        // Row 0 is shown whatever FillOutputDirCombo chose, while m_outputDir keeps its choice.
        m_combo->setCurrentIndex(0);
    } else if (!AcceptOutputFolder(entry)) {
        // The refused folder's row is replaced by the folder used before, so the combo and
        // m_outputDir agree again.
        FillOutputDirCombo();
    } else {
        m_historyIndex = index;
        m_outputDir = entry;
        m_app->m_defaultDirectory = m_outputDir;
    }
    emit UpdateMoveButtons(1);
    emit FocusQueueList();
}

void COutputDirHistory::OnBrowseOutputDir()
{
    emit UpdateMoveButtons(0);
    const QString title = LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_SELECT_DIR_TITLE"),
                                         QStringLiteral("Select Your Directory"), m_app->GetLanguagePath());
    QString folder;
    // Cancelling or a refused folder changes nothing, but the combo is still rebuilt, which undoes
    // a selection of the Browse row.
    if (m_chooser->ChooseFolder(m_combo->window(), title, m_outputDir, &folder) && AcceptOutputFolder(folder)) {
        m_app->m_defaultDirectory = folder;
        m_outputDir = folder;
        QStringList& history = m_app->m_outputDirHistory;
        const int at = history.indexOf(folder);
        // Only a folder not yet among the folder entries goes to the front; a listed one stays
        // where it is and is selected through m_defaultDirectory.
        if (at < 0 || at >= history.size() - 2)
            history.insert(0, folder);
    }
    FillOutputDirCombo();
    emit UpdateMoveButtons(1);
    emit FocusQueueList();
}
