#include "ui/queue/CRixoListCtrl.h"

#include "ui/controls/ArtPaths.h"
#include "ui/desktop/CDesktopOpener.h"
#include "ui/desktop/CFileChooser.h"
#include "ui/queue/CFilePropertyDlg.h"
#include "ui/notices/CPrompter.h"
#include "ui/queue/CQueueItemDelegate.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CShowLogDlg.h"
#include "ui/DialogCodes.h"
#include "ui/queue/IQueueHost.h"
#include "ui/queue/JobBlockPath.h"
#include "common/CTovoFile.h"
#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/ServiceCommand.h"
#include "common/TimeText.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <ctime>
#include <map>

namespace {

const char* const kExtensions[] = {
    "avi", "mp4", "mkv", "flv", "wmv", "f4v", "3gp", "3g2", "asf", "mov", "mpg", "mpeg", "rm", "rmvb",
    "swf", "vob", "mtv", "mxf", "mjpg", "mjpeg", "dv", "dif", "nut", "nsv", "h261", "h263", "h264", "vid",
    "y4m", "yuv", "flic", "m1v", "m2v", "ts", "m4v", "nuv", "pva", "r3d", "seq", "smk", "4xm", "avs",
    "cpk", "dxa", "mve", "roq", "rpl", "str", "thp", "vqa", "wc3", "vro", "mts", "webm"};

// The file dialog's rows between "Supported Video Formats" and "All Files":
// each row's patterns are the list inside its parentheses.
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

const QString kFixedTitle = QStringLiteral("Ravix Video Converter");

}  // namespace

CRixoListCtrl::CRixoListCtrl(CQuillexApp* app, CConvertService* service, QWidget* parent)
    : QTableView(parent),
      m_app(app),
      m_service(service),
      m_model(new CQueueModel(app, service, this)),
      m_realChooser(std::make_unique<CFileChooser>()),
      m_realPrompter(std::make_unique<CPrompter>(app)),
      m_realOpener(std::make_unique<CDesktopOpener>()),
      m_chooser(m_realChooser.get()),
      m_prompter(m_realPrompter.get()),
      m_opener(m_realOpener.get())
{
    setObjectName(QStringLiteral("QueueList"));
    horizontalHeader()->setObjectName(QStringLiteral("QueueHeader"));
    setModel(m_model);
    m_delegate = new CQueueItemDelegate(app, m_model, this);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(20);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setMouseTracking(false);

    // The all-formats pattern, and the extension list made from it.
    QString all = QStringLiteral("|");
    for (const char* ext : kExtensions)
        all += QStringLiteral("*.") + QString::fromLatin1(ext) + u';';
    all.chop(1);
    all += u'|';
    m_allFormats = all;
    BuildExtensionList(m_allFormats);

    m_dragScrollTimer.setSingleShot(true);
    connect(&m_dragScrollTimer, &QTimer::timeout, this, &CRixoListCtrl::OnDragScrollTimer);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { NotifySelection(); });
}

CRixoListCtrl::~CRixoListCtrl() = default;

void CRixoListCtrl::SetFileChooser(IFileChooser* chooser)
{
    m_chooser = chooser ? chooser : m_realChooser.get();
}

void CRixoListCtrl::SetPrompter(IPrompter* prompter)
{
    m_prompter = prompter ? prompter : m_realPrompter.get();
}

void CRixoListCtrl::SetDesktopOpener(IDesktopOpener* opener)
{
    m_opener = opener ? opener : m_realOpener.get();
}

void CRixoListCtrl::SetStateImages(const QPixmap& strip)
{
    m_delegate->SetStateImages(strip);
    viewport()->update();
}

QString CRixoListCtrl::ListText(const char* key, const char* englishDefault) const
{
    return LoadLangString(QStringLiteral("ListCtrl"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          m_app->GetLanguagePath());
}

// ---------------------------------------------------------------- columns

void CRixoListCtrl::SetupColumns()
{
    const int f = width() - 63;
    m_columnWidths[0] = 33;
    m_columnWidths[1] = 30;
    m_columnWidths[2] = f / 2;
    m_columnWidths[3] = f / 6;
    m_columnWidths[4] = f / 6;
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < 5; ++c)
        setColumnWidth(c, m_columnWidths[c]);
    setColumnWidth(5, f / 6 + 7);
    // The row number and the icon keep their widths; the others can be resized.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    for (int c = 2; c < 6; ++c)
        header->setSectionResizeMode(c, QHeaderView::Interactive);
}

void CRixoListCtrl::LoadColumnTexts()
{
    setColumnWidth(0, 25);
    m_model->LoadColumnTexts();
}

int CRixoListCtrl::RowCount() const
{
    auto lock = m_service->Lock();
    return m_service->m_rowCount;
}

void CRixoListCtrl::RebuildQueueRows()
{
    m_model->Rebuild();
    if (m_currentRow != -1 && m_currentRow < m_model->rowCount()) {
        SelectRow(m_currentRow, true);
        EnsureRowVisible(m_currentRow);
    }
}

void CRixoListCtrl::RefreshRows()
{
    if (m_model->rowCount() != RowCount())
        RebuildQueueRows();
    else
        m_model->Refresh();
}

void CRixoListCtrl::GetSelectedRows(std::vector<int32_t>& rows, int& first, int& last) const
{
    rows.clear();
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    first = rows.empty() ? -1 : rows.front();
    last = rows.empty() ? -1 : rows.back();
}

void CRixoListCtrl::GetSelectedItemKeys(std::vector<uint32_t>& keys, int& first, int& last) const
{
    std::vector<int32_t> rows;
    GetSelectedRows(rows, first, last);
    keys.clear();
    auto lock = m_service->Lock();
    for (int32_t row : rows)
        if (row < m_service->m_rowCount)
            keys.push_back(m_service->m_rowKeys[static_cast<size_t>(row)]);
}

// ---------------------------------------------------------------- selection helpers

bool CRixoListCtrl::IsRowSelected(int row) const
{
    return row >= 0 && row < m_model->rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void CRixoListCtrl::SelectRow(int row, bool select)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    selectionModel()->select(m_model->index(row, 0), (select ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

void CRixoListCtrl::SelectRange(int from, int to)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    const int a = std::clamp(std::min(from, to), 0, count - 1);
    const int b = std::clamp(std::max(from, to), 0, count - 1);
    selectionModel()->select(QItemSelection(m_model->index(a, 0), m_model->index(b, CQueueModel::ColumnCount - 1)),
                             QItemSelectionModel::Select);
}

void CRixoListCtrl::SelectOnly(int row)
{
    selectionModel()->clearSelection();
    SelectRow(row, true);
}

int CRixoListCtrl::RowsPerPage() const
{
    return std::max(1, viewport()->height() / kRowHeight);
}

void CRixoListCtrl::EnsureRowVisible(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

void CRixoListCtrl::NotifySelection()
{
    emit UpdateFileMenu();
    emit UpdateRemoveButton();
    emit UpdateMoveButtons(1);
}

// ---------------------------------------------------------------- adding files

void CRixoListCtrl::BuildExtensionList(const QString& pattern)
{
    m_extensions.clear();
    const int bar = pattern.indexOf(u'|');
    if (bar < 0)
        return;
    QString text = pattern.mid(bar);
    text = text.mid(1, text.size() - 2);
    text.remove(QStringLiteral("*."));
    for (const QString& piece : text.split(u';'))
        if (!piece.isEmpty())
            m_extensions.push_back(piece);
}

bool CRixoListCtrl::IsSupportedExtension(const QString& ext) const
{
    if (ext.isEmpty())
        return false;
    for (const QString& entry : m_extensions)
        if (entry.compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CRixoListCtrl::IsFileQueued(const QString& path) const
{
    const std::string wanted = path.toStdString();
    auto lock = m_service->Lock();
    for (int32_t i = 0; i < m_service->m_rowCount; ++i) {
        const auto it = m_service->m_fileTable.find(m_service->m_rowKeys[static_cast<size_t>(i)]);
        if (it != m_service->m_fileTable.end() && it->second.job.sourcePath == wanted)
            return true;
    }
    return false;
}

QString CRixoListCtrl::ExtensionOf(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QStringList CRixoListCtrl::BuildNameFilters() const
{
    // The dialog reads a row's patterns from the parentheses at its end,
    // separated by blanks.
    QStringList filters;
    QString all = m_allFormats.mid(1, m_allFormats.size() - 2);
    filters << ListText("IDS_MEDIA_FORMAT", "Supported Video Formats") + QStringLiteral(" (") +
                   all.replace(u';', u' ') + u')';
    for (const char* row : kFilterRows)
        filters << QString::fromLatin1(row).replace(u';', u' ');
    QString allFiles = ListText("IDS_ALL_FILES", "All Files (*.*)");
    const int paren = allFiles.lastIndexOf(u'(');
    if (paren > 0)
        allFiles = allFiles.left(paren).trimmed();
    filters << allFiles + QStringLiteral(" (*)");
    return filters;
}

int CRixoListCtrl::RowLimit() const
{
    return std::min(m_app->m_addedMaxFiles, static_cast<int>(CConvertService::MaxRows));
}

void CRixoListCtrl::AppendRow(const QString& path)
{
    auto lock = m_service->Lock();
    if (m_service->m_rowCount >= CConvertService::MaxRows)
        return;
    if (m_service->m_rowCount == 0)
        m_nextKey = kFirstKeyBase;
    ++m_nextKey;
    const uint32_t key = m_nextKey;
    ListFile_Process row;
    row.job.sourcePath = path.toStdString();
    row.job.outputPath.clear();
    row.job.status = JobStatus_None;
    row.job.elapsedTicks = 0;
    row.job.remainingTicks = 0;
    row.pid = -1;
    row.state = JobState_Idle;
    m_service->m_fileTable[key] = row;
    m_service->m_rowKeys[static_cast<size_t>(m_service->m_rowCount)] = key;
    ++m_service->m_rowCount;
}

void CRixoListCtrl::ShowLimitMessage(bool withIcon)
{
    const QString text = ListText("IDS_ADDFILESMAXCOUNT", "Files count is larger than") +
                         QStringLiteral(" %1!").arg(m_app->m_addedMaxFiles);
    m_prompter->ShowMessage(this, kFixedTitle, text, withIcon ? IPrompter::Exclamation : IPrompter::NoIcon);
}

bool CRixoListCtrl::RefuseFile(const QString& path, const QFileInfo& info, AddRefusals* refusals) const
{
    // A file that is gone is left to the conversion, which fails its row.
    if (info.exists() && !info.isFile()) {
        refusals->notRegular << QFileInfo(path).fileName();
        return true;
    }
    if (!PathFitsJobBlock(path)) {
        refusals->tooLong << path;
        return true;
    }
    return false;
}

void CRixoListCtrl::ShowRefusals(const AddRefusals& refusals)
{
    if (!refusals.tooLong.isEmpty())
        m_prompter->ShowMessage(this,
                                LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"),
                                               kFixedTitle, m_app->GetLanguagePath()),
                                PathTooLongText(m_app->GetLanguagePath(), "IDS_MSG_SOURCE_TOO_LONG",
                                                "Not added, since the path of the file is longer than %d "
                                                "characters: %s",
                                                refusals.tooLong),
                                IPrompter::Exclamation);
    if (!refusals.notRegular.isEmpty() && m_app->m_unsupportedWarning)
        m_prompter->ShowPrompt(this,
                               FormatRefusalText(ListText("IDS_NOT_REGULAR",
                                                          "Not added, since it is not a regular file but a pipe, "
                                                          "a socket or a device: %s"),
                                                 0, refusals.notRegular),
                               false);
}

void CRixoListCtrl::AfterRowsAdded()
{
    m_currentRow = RowCount() - 1;
    selectionModel()->clearSelection();
    RebuildQueueRows();
    NotifySelection();
}

void CRixoListCtrl::AddVideoFiles()
{
    const QString title = LoadLangString(QStringLiteral("ADDDIALOG"), QStringLiteral("ADDTITLE"),
                                         QStringLiteral("Add Video Files"), m_app->GetLanguagePath());
    QStringList files;
    if (!m_chooser->ChooseFiles(window(), title, BuildNameFilters(), &files))
        return;
    bool duplicate = false;
    AddRefusals refusals;
    // The paths are used as the dialog gives them.
    for (const QString& path : files) {
        if (IsFileQueued(path)) {
            duplicate = true;
            continue;
        }
        if (RowCount() >= RowLimit()) {
            ShowLimitMessage(true);
            break;
        }
        if (RefuseFile(path, QFileInfo(path), &refusals))
            continue;
        AppendRow(path);
    }
    if (duplicate && m_app->m_unsupportedWarning)
        m_prompter->ShowPrompt(this, ListText("IDS_EXIST", "Some or all of the files are already existed!"), false);
    ShowRefusals(refusals);
    emit ShowQueueList();
    AfterRowsAdded();
    setFocus();
}

void CRixoListCtrl::AddVideoFolder()
{
    const QString title =
        LoadLangString(QStringLiteral("ADDFOLDERDLG"), QStringLiteral("ADDFOLDERTITLE"),
                       QStringLiteral("Please select the folder with video files to be added to the input video queue:"),
                       m_app->GetLanguagePath());
    QString folder;
    if (!m_chooser->ChooseFolder(this, title, m_lastFolder, &folder))
        return;
    m_lastFolder = folder;
    bool noSupported = true;
    bool duplicate = false;
    AddRefusals refusals;
    const QDir dir(folder);
    // The folder's files by name, letter case aside, as a file manager lists them.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            continue;
        if (!IsSupportedExtension(ExtensionOf(entry.fileName())))
            continue;
        noSupported = false;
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
    emit ShowQueueList();
    if (noSupported)
        m_prompter->ShowMessage(this,
                                LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"),
                                               kFixedTitle, m_app->GetLanguagePath()),
                                ListText("IDS_SUPPORT_WARNING", "Please make sure you have selected a valid video folder!"),
                                IPrompter::Exclamation);
    if (duplicate && m_app->m_unsupportedWarning)
        m_prompter->ShowPrompt(this, ListText("IDS_EXIST", "Some or all of the files are already existed!"), false);
    ShowRefusals(refusals);
    if (RowCount() > 0)
        AfterRowsAdded();
}

void CRixoListCtrl::OnDropFiles(const QStringList& paths)
{
    bool unsupported = false;
    bool duplicate = false;
    bool full = false;
    AddRefusals refusals;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir dir(path);
            const QFileInfoList entries = dir.entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
            for (const QFileInfo& entry : entries) {
                if (RowCount() >= RowLimit()) {
                    full = true;
                    break;
                }
                if (entry.isHidden() || entry.isDir())
                    continue;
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
        if (full) {
            ShowLimitMessage(false);
            break;
        }
    }
    if (RowCount() > 0)
        AfterRowsAdded();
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
            m_prompter->ShowPrompt(this, text, false);
    }
    ShowRefusals(refusals);
}

void CRixoListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CRixoListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CRixoListCtrl::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!paths.isEmpty())
        OnDropFiles(paths);
}

// ---------------------------------------------------------------- clicks and keys

void CRixoListCtrl::OnClick(int row, Qt::KeyboardModifiers modifiers)
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    if (rows.empty()) {
        m_currentRow = -1;
        NotifySelection();
        return;
    }
    m_currentRow = row;
    m_anchorRow = (modifiers & Qt::ControlModifier) && row >= 0 ? row : -1;
    if (m_singleRowValid == 1 && (modifiers & Qt::ShiftModifier) && row >= 0)
        SelectRange(m_singleRow, row);
    m_singleRowValid = 0;
    NotifySelection();
    setFocus();
}

void CRixoListCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const int n = RowCount();
    if (key == Qt::Key_A && (modifiers & Qt::ControlModifier)) {
        OnSelectAll();
        return;
    }
    if (key == Qt::Key_Delete) {
        if (CanRemoveSelected())
            RemoveSelectedItems();
        setFocus();
        return;
    }
    if (m_currentRow == -1) {
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        GetSelectedRows(rows, first, last);
        m_currentRow = first;
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    int r = m_currentRow;
    if (r >= n)
        r = m_currentRow = n - 1;
    if (r != -1 && key == Qt::Key_Up && r != 0) {
        if (shift) {
            const bool above = IsRowSelected(r - 1);
            const bool below = IsRowSelected(r + 1);
            if (above && !below && r != m_anchorRow)
                SelectRow(r, false);
            if (above && below)
                SelectRow(r, true);
            if (r == m_anchorRow)
                SelectRow(r, true);
            m_currentRow = --r;
            SelectRow(r, true);
            EnsureRowVisible(r);
            m_anchorRow = -1;
        } else {
            m_currentRow = --r;
            SelectOnly(r);
            EnsureRowVisible(r);
        }
        emit UpdateMoveButtons(1);
    } else if (r != -1 && key == Qt::Key_Down && r != n - 1) {
        if (shift) {
            const bool below = IsRowSelected(r + 1);
            const bool above = IsRowSelected(r - 1);
            if (below && !above && r != m_anchorRow)
                SelectRow(r, false);
            if (below && above)
                SelectRow(r, true);
            if (r == m_anchorRow)
                SelectRow(r, true);
            m_currentRow = ++r;
            SelectRow(r, true);
            EnsureRowVisible(r);
            m_anchorRow = -1;
        } else {
            m_currentRow = ++r;
            SelectOnly(r);
            EnsureRowVisible(r);
        }
        emit UpdateMoveButtons(1);
    }
    setFocus();
}

void CRixoListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Every key that reaches the list is taken here: the standard list keys
    // (Home, End, Page Up, Page Down, letters) do nothing.
    OnKeyDown(event->key(), event->modifiers());
    event->accept();
}

void CRixoListCtrl::OnSelectAll()
{
    const int n = m_model->rowCount();
    if (n > 0)
        SelectRange(0, n - 1);
    NotifySelection();
    setFocus();
}

// ---------------------------------------------------------------- mouse

void CRixoListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // As in any list: a right press on a row outside the selection
        // selects that row alone, one in the empty part clears the selection;
        // the pop-up menu then acts on the selection.
        const int row = rowAt(event->position().toPoint().y());
        setFocus();
        if (row < 0) {
            selectionModel()->clearSelection();
        } else if (!IsRowSelected(row)) {
            SelectOnly(row);
            m_currentRow = row;
            m_selectionMark = row;
        }
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point.y());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    m_pressRow = row;
    m_pressPoint = point;
    m_dragCandidate = false;
    m_selectOnRelease = false;
    setFocus();
    if (row < 0) {
        // A press in the empty part of the list starts a rubber band.
        if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            selectionModel()->clearSelection();
        m_marqueeActive = 1;
        event->accept();
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        SelectRow(row, !IsRowSelected(row));
        m_selectionMark = row;
    } else if (modifiers & Qt::ShiftModifier) {
        selectionModel()->clearSelection();
        SelectRange(m_selectionMark >= 0 ? m_selectionMark : row, row);
    } else {
        // A press on a selected row keeps the selection until the release,
        // so that the selected rows can be dragged.
        if (IsRowSelected(row))
            m_selectOnRelease = true;
        else
            SelectOnly(row);
        m_selectionMark = row;
        m_dragCandidate = true;
    }
    event->accept();
}

void CRixoListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        TrackDrag(point);
        event->accept();
        return;
    }
    if (m_marqueeActive == 1) {
        const int row = rowAt(point.y());
        if (row >= 0) {
            const int n = m_model->rowCount();
            selectionModel()->clearSelection();
            SelectRange(row, n - 1);
            NotifySelection();
        }
        setFocus();
        event->accept();
        return;
    }
    if (m_dragCandidate && (event->buttons() & Qt::LeftButton) &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        BeginDrag(point);
    }
    event->accept();
}

void CRixoListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        EndDrag(point);
        event->accept();
        return;
    }
    m_dragCandidate = false;
    if (m_marqueeActive == 1)
        m_marqueeActive = 0;
    if (m_selectOnRelease) {
        m_selectOnRelease = false;
        SelectOnly(m_pressRow);
    }
    OnClick(m_pressRow, event->modifiers());
    event->accept();
}

void CRixoListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click selects like a single one; then
    // the first selected row is opened (OnDblClick).
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_pressRow >= 0) {
        emit doubleClicked(m_model->index(m_pressRow, CQueueModel::ColName));
        // No drag can start from a double click, and its release keeps the
        // selection as it is.
        m_selectOnRelease = false;
        m_dragCandidate = false;
        OnDblClick();
    }
}

// ---------------------------------------------------------------- moving rows

void CRixoListCtrl::MoveItemUp()
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    if (first <= 0)
        return;
    int k = 0;
    {
        auto lock = m_service->Lock();
        auto& keys = m_service->m_rowKeys;
        int t = first - 1;
        for (int32_t r : rows) {
            for (int p = r; p > t; --p)
                std::swap(keys[static_cast<size_t>(p)], keys[static_cast<size_t>(p - 1)]);
            ++t;
            ++k;
        }
    }
    m_currentRow = -1;
    RebuildQueueRows();
    SelectRange(first - 1, first + k - 2);
    EnsureRowVisible(std::min(first + 2, m_model->rowCount() - 1));
    emit UpdateMoveButtons(1);
    setFocus();
}

void CRixoListCtrl::MoveItemDown()
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    const int n = RowCount();
    // A block that already ends at the bottom cannot move down.
    if (first < 0 || last >= n - 1)
        return;
    const int count = static_cast<int>(rows.size());
    {
        auto lock = m_service->Lock();
        auto& keys = m_service->m_rowKeys;
        const int t = last + 1;
        for (int k = 0; k < count; ++k) {
            const int r = rows[static_cast<size_t>(count - 1 - k)];
            for (int p = r; p < t - k; ++p)
                std::swap(keys[static_cast<size_t>(p)], keys[static_cast<size_t>(p + 1)]);
        }
    }
    m_currentRow = -1;
    RebuildQueueRows();
    SelectRange(last + 2 - count, last + 1);
    EnsureRowVisible(std::min(last + 4, m_model->rowCount() - 1));
    emit UpdateMoveButtons(1);
    setFocus();
}

QPixmap CRixoListCtrl::CreateDragImage(QPoint* cursor) const
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    const int w = columnWidth(CQueueModel::ColName);
    const int h = kRowHeight;
    if (rows.empty() || w <= 0)
        return {};
    QPixmap image(w, static_cast<int>(rows.size()) * h);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QRect band(0, static_cast<int>(i) * h, w, h);
        painter.fillRect(band, QColor(152, 152, 152));
        painter.setPen(QColor(110, 110, 110));
        painter.drawLine(band.left(), band.bottom() - 1, band.right(), band.bottom() - 1);
        painter.setPen(Qt::white);
        painter.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
        painter.setPen(Qt::black);
        const QString text = m_model->index(rows[i], CQueueModel::ColName).data().toString();
        painter.drawText(band.adjusted(10, 3, -5, 0), Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.end();
    if (cursor)
        *cursor = QCursor::pos();
    return image;
}

std::vector<uint32_t> CRixoListCtrl::MoveDraggedItems(int dropRow, int count)
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    if (count <= 0 || rows.empty() || IsRowSelected(dropRow))
        return {};
    std::vector<uint32_t> moved;
    {
        auto lock = m_service->Lock();
        const int n = m_service->m_rowCount;
        if (dropRow < 0 || dropRow >= n)
            return {};
        auto& keys = m_service->m_rowKeys;
        const uint32_t dropKey = keys[static_cast<size_t>(dropRow)];
        std::vector<uint32_t> order;
        for (int i = 0; i < n; ++i) {
            if (std::binary_search(rows.begin(), rows.end(), i))
                moved.push_back(keys[static_cast<size_t>(i)]);
            else
                order.push_back(keys[static_cast<size_t>(i)]);
        }
        // The moved rows, in their order, follow the drop row.
        const auto at = std::find(order.begin(), order.end(), dropKey);
        order.insert(at + 1, moved.begin(), moved.end());
        for (int i = 0; i < n; ++i)
            keys[static_cast<size_t>(i)] = order[static_cast<size_t>(i)];
    }
    m_currentRow = -1;
    RebuildQueueRows();
    return moved;
}

bool CRixoListCtrl::CanRemoveSelected() const
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    return !rows.empty() && RowCount() > 0 && m_service->CanRemoveSelection(rows);
}

void CRixoListCtrl::RemoveSelectedItems()
{
    if (m_app->m_confirmRemove &&
        m_prompter->ShowPrompt(this, ListText("IDS_MOVE_WARNING",
                                              "Are you sure to remove the selected videos from the list?"),
                               true) != IDOK)
        return;
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    if (rows.empty())
        return;
    {
        auto lock = m_service->Lock();
        // Rows with a worker or a pending start stay.
        if (m_service->m_rowCount == 0 || !m_service->CanRemoveSelection(rows))
            return;
        auto& keys = m_service->m_rowKeys;
        int removed = 0;
        for (int32_t r : rows) {
            const int i = r - removed;
            m_service->m_fileTable.erase(keys[static_cast<size_t>(i)]);
            for (int p = i; p + 1 < m_service->m_rowCount; ++p)
                keys[static_cast<size_t>(p)] = keys[static_cast<size_t>(p + 1)];
            keys[static_cast<size_t>(m_service->m_rowCount - 1)] = 0;
            --m_service->m_rowCount;
            ++removed;
        }
        m_currentRow = first;
        if (m_currentRow >= m_service->m_rowCount)
            m_currentRow = m_service->m_rowCount - 1;
    }
    selectionModel()->clearSelection();
    RebuildQueueRows();
    NotifySelection();
    setFocus();
    GetSelectedRows(rows, first, last);
    if (rows.size() == 1) {
        m_singleRowValid = 1;
        m_singleRow = rows.front();
    }
}

void CRixoListCtrl::RemoveAllItems()
{
    if (m_app->m_confirmRemove &&
        m_prompter->ShowPrompt(this, ListText("IDS_MOVEALL_WARNING", "Are you sure to remove all files from the list?"),
                               true) != IDOK)
        return;
    {
        auto lock = m_service->Lock();
        // Not while a row converts, is paused or waits for its start.
        if (m_service->m_rowCount == 0 || !m_service->CanRemoveAll())
            return;
        m_service->m_fileTable.clear();
        m_service->m_rowKeys.fill(0);
        m_service->m_rowCount = 0;
    }
    m_currentRow = -1;
    m_anchorRow = -1;
    m_singleRowValid = 0;
    RebuildQueueRows();
    emit UpdateFileMenu();
    emit UpdateRemoveButton();
    emit UpdateMoveButtons(0);
}

// ---------------------------------------------------------------- drag-reorder

void CRixoListCtrl::BeginDrag(const QPoint& point)
{
    m_dragging = 1;
    m_dragCandidate = false;
    m_selectOnRelease = false;
    m_dragImage = CreateDragImage(nullptr);
    if (!m_dragImage.isNull()) {
        m_dragImageWindow = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_dragImageWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dragImageWindow->setAttribute(Qt::WA_ShowWithoutActivating);
        m_dragImageWindow->setAttribute(Qt::WA_TranslucentBackground);
        m_dragImageWindow->setPixmap(m_dragImage);
        m_dragImageWindow->resize(m_dragImage.size());
        m_dragImageWindow->setWindowOpacity(0.8);
    }
    m_dropIndex = -1;
    TrackDrag(point);
}

void CRixoListCtrl::TrackDrag(const QPoint& point)
{
    m_dragPoint = point;
    if (m_dragImageWindow) {
        // 10 pixels right of and below the pointer.
        m_dragImageWindow->move(viewport()->mapToGlobal(point) + QPoint(10, 10));
        m_dragImageWindow->show();
    }
    const int n = m_model->rowCount();
    if (viewport()->rect().contains(point) && n > 0) {
        viewport()->setCursor(Qt::ArrowCursor);
        const int row = rowAt(point.y());
        m_dropIndex = row >= 0 ? row : n - 1;
        m_firstVisibleRow = std::max(0, rowAt(0));
        m_lastVisibleRow = m_firstVisibleRow + RowsPerPage();
        if ((m_dropIndex == m_firstVisibleRow || m_dropIndex == m_lastVisibleRow - 1) && m_lastVisibleRow <= n)
            m_dragScrollTimer.start(kDragScrollMs);
    } else {
        viewport()->setCursor(Qt::ForbiddenCursor);
    }
    viewport()->update();
}

void CRixoListCtrl::OnDragScrollTimer()
{
    const int n = m_model->rowCount();
    if (!m_dragging || !(0 < m_dropIndex && m_dropIndex < n - 1))
        return;
    if (m_dropIndex == m_lastVisibleRow - 1)
        EnsureRowVisible(m_dropIndex + 1);
    else if (m_dropIndex == m_firstVisibleRow)
        EnsureRowVisible(m_dropIndex - 1);
    const int row = rowAt(m_dragPoint.y());
    m_dropIndex = row >= 0 ? row : n - 1;
    m_firstVisibleRow = std::max(0, rowAt(0));
    m_lastVisibleRow = m_firstVisibleRow + RowsPerPage();
    if (m_dropIndex == m_firstVisibleRow || m_dropIndex == m_lastVisibleRow - 1)
        m_dragScrollTimer.start(kDragScrollMs);
    viewport()->update();
}

void CRixoListCtrl::CancelDragReorder()
{
    if (!m_dragging)
        return;
    EndDrag(QPoint(-1, -1));
}

void CRixoListCtrl::EndDrag(const QPoint& point)
{
    m_dragging = 0;
    m_dragScrollTimer.stop();
    m_dragImage = QPixmap();
    m_dragImageWindow.reset();
    viewport()->unsetCursor();
    const int dropRow = m_dropIndex;
    m_dropIndex = -1;
    if (viewport()->rect().contains(point) && dropRow >= 0) {
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        GetSelectedRows(rows, first, last);
        const std::vector<uint32_t> moved = MoveDraggedItems(dropRow, static_cast<int>(rows.size()));
        if (!moved.empty()) {
            // Select the moved rows again, found by their keys.
            std::vector<int> at;
            {
                auto lock = m_service->Lock();
                for (int i = 0; i < m_service->m_rowCount; ++i)
                    if (std::find(moved.begin(), moved.end(), m_service->m_rowKeys[static_cast<size_t>(i)]) !=
                        moved.end())
                        at.push_back(i);
            }
            selectionModel()->clearSelection();
            for (int row : at)
                SelectRow(row, true);
            if (!at.empty())
                EnsureRowVisible(at.back());
        }
    }
    viewport()->update();
    emit UpdateMoveButtons(1);
    setFocus();
}

// ---------------------------------------------------------------- painting

void CRixoListCtrl::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    // Alternating bands continue in the empty part below the rows.
    const int n = m_model->rowCount();
    int y = n > 0 ? rowViewportPosition(n - 1) + rowHeight(n - 1) : 0;
    const int right = horizontalHeader()->length() - horizontalHeader()->offset();
    for (int band = n; y < viewport()->height(); ++band, y += kRowHeight)
        if (band % 2 == 1)
            painter.fillRect(QRect(0, y, right, kRowHeight), CQueueItemDelegate::OddRowColor());
}

// ---------------------------------------------------------------- row commands

namespace {

QString PopUpText(CQuillexApp* app, const char* key, const char* englishDefault)
{
    return LoadLangString(QStringLiteral("PopUpMenu"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          app->GetLanguagePath());
}

QIcon MenuIcon(const char* enabled, const char* disabled)
{
    QIcon icon;
    icon.addPixmap(QPixmap(QString::fromLatin1(enabled)), QIcon::Normal);
    icon.addPixmap(QPixmap(QString::fromLatin1(disabled)), QIcon::Disabled);
    return icon;
}

// A regular file (not a folder, device or link) that exists.
bool IsRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile() && !info.isSymLink();
}

}  // namespace

void CRixoListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        // From the keyboard: below the current row.
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        GetSelectedRows(rows, first, last);
        if (first >= 0)
            at = viewport()->mapToGlobal(QPoint(columnViewportPosition(CQueueModel::ColName),
                                                rowViewportPosition(first) + kRowHeight));
    }
    ShowQueueMenu(at);
}

void CRixoListCtrl::ShowQueueMenu(const QPoint& globalPos)
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);

    struct Entry {
        int id;
        const char* key;
        const char* text;
        const char* icon;
        const char* disabledIcon;
    };
    static const Entry kEntries[] = {
        {ID_PLAY, "IDS_Play", "Play...", art::kMenuPlay, art::kMenuPlayDisabled},
        {ID_OPEN_FILE_LOCATION, "IDS_OpenFileLoation", "Open File Location...", art::kMenuOpenLocation,
         art::kMenuOpenLocationDisabled},
        {ID_SHOW_LOG, "IDS_ShowLog", "Show Log", nullptr, nullptr},
        {0, nullptr, nullptr, nullptr, nullptr},
        {ID_ADD, "IDS_Add", "Add...", art::kMenuAdd, art::kMenuAddDisabled},
        {ID_REMOVE, "IDS_Remove", "Remove", art::kMenuRemove, art::kMenuRemoveDisabled},
        {ID_REMOVE_ALL, "IDS_RemoveAll", "Remove All", art::kMenuRemoveAll, art::kMenuRemoveAllDisabled},
        {0, nullptr, nullptr, nullptr, nullptr},
        {ID_CONVERT_SELECTED, "IDS_ConvertSelectedItems", "Convert Selected Videos", art::kMenuConvert,
         art::kMenuConvertDisabled},
        {ID_PAUSE_SELECTED, "IDS_PauseSelectedItems", "Pause Selected Videos", art::kMenuPause,
         art::kMenuPauseDisabled},
        {ID_STOP_SELECTED, "IDS_StopSelectedItems", "Stop Selected Videos", art::kMenuStop, art::kMenuStopDisabled},
        {0, nullptr, nullptr, nullptr, nullptr},
        {ID_PROPERTIES, "IDS_Properties", "Properties...", art::kMenuProperties, art::kMenuPropertiesDisabled},
    };

    QMenu menu(this);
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
        action->setData(entry.id);
        if (entry.icon)
            action->setIcon(MenuIcon(entry.icon, entry.disabledIcon));
    }

    // Which entries the service's predicates allow, read together under its lock.
    std::map<int, bool> enabled;
    {
        auto lock = m_service->Lock();
        const bool canAdd = m_service->CanAddItems();
        if (rows.empty()) {
            m_currentRow = -1;
            for (const Entry& entry : kEntries)
                enabled[entry.id] = false;
            enabled[ID_ADD] = canAdd;
        } else {
            const bool canPlay = m_service->CanPlaySelection(rows);
            enabled[ID_PLAY] = canPlay;
            enabled[ID_OPEN_FILE_LOCATION] = canPlay;
            enabled[ID_SHOW_LOG] = true;
            enabled[ID_ADD] = canAdd;
            enabled[ID_REMOVE] = m_service->CanRemoveSelection(rows);
            enabled[ID_REMOVE_ALL] = m_service->CanRemoveAll();
            enabled[ID_CONVERT_SELECTED] = m_service->CanStartSelection(rows);
            enabled[ID_PAUSE_SELECTED] = m_service->CanPauseSelection(rows);
            enabled[ID_STOP_SELECTED] = m_service->CanStopSelection(rows);
            enabled[ID_PROPERTIES] = true;
        }
    }
    NotifySelection();
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            action->setEnabled(enabled[action->data().toInt()]);

    QAction* chosen = menu.exec(globalPos);
    if (chosen)
        OnMenuCommand(chosen->data().toInt());
}

void CRixoListCtrl::OnMenuCommand(int id)
{
    switch (id) {
    case ID_PLAY:
        PlayOutputFile();
        break;
    case ID_OPEN_FILE_LOCATION:
        OpenFileLocation();
        break;
    case ID_ADD:
        AddVideoFiles();
        break;
    case ID_REMOVE:
        RemoveSelectedItems();
        break;
    case ID_REMOVE_ALL:
        RemoveAllItems();
        break;
    case ID_PROPERTIES:
        ShowItemProperties();
        break;
    case ID_CONVERT_SELECTED:
        ConvertSelectedItems();
        break;
    case ID_PAUSE_SELECTED:
        PauseSelectedItems();
        break;
    case ID_STOP_SELECTED:
        StopSelectedItems();
        break;
    case ID_SHOW_LOG:
        ShowItemLog();
        break;
    default:
        break;
    }
}

bool CRixoListCtrl::CopySelectedRow(int index, ListFile_Process* row, uint32_t* key) const
{
    auto lock = m_service->Lock();
    if (index < 0 || index >= m_service->m_rowCount)
        return false;
    const uint32_t rowKey = m_service->m_rowKeys[static_cast<size_t>(index)];
    if (key)
        *key = rowKey;
    return m_service->CopyRow(rowKey, row);
}

bool CRixoListCtrl::CopyFirstSelectedRow(ListFile_Process* row) const
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    return !rows.empty() && CopySelectedRow(first, row);
}

QString CRixoListCtrl::FirstSplitPart(const QString& outputPath)
{
    const int slash = outputPath.lastIndexOf(u'/');
    const int dot = outputPath.lastIndexOf(u'.');
    if (dot <= slash)
        return outputPath + QStringLiteral("--1");
    return outputPath.left(dot) + QStringLiteral("--1") + outputPath.mid(dot);
}

QString CRixoListCtrl::FindOutputFile(const QString& outputPath)
{
    if (IsRegularFile(outputPath))
        return outputPath;
    const QString part = FirstSplitPart(outputPath);
    if (!outputPath.isEmpty() && IsRegularFile(part))
        return part;
    return {};
}

void CRixoListCtrl::ShowPlayMessage(const QString& text)
{
    m_prompter->ShowMessage(this, kFixedTitle, text, IPrompter::Exclamation);
}

void CRixoListCtrl::ShowDialogMessage(const char* key, const char* englishDefault)
{
    const QString language = m_app->GetLanguagePath();
    m_prompter->ShowMessage(this,
                            LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"),
                                           kFixedTitle, language),
                            LoadLangString(QStringLiteral("QuillexDialog"), QString::fromLatin1(key),
                                           QString::fromLatin1(englishDefault), language),
                            IPrompter::Exclamation);
}

void CRixoListCtrl::OpenWithShell(const QString& file, const QString& shownPath)
{
    const QString language = m_app->GetLanguagePath();
    // Only a regular file is handed to the desktop: never a folder, a
    // device or a link put in the output's place.
    if (!IsRegularFile(file)) {
        const QString text = LoadLangString(QStringLiteral("PlayMesBox"), QStringLiteral("IDC_STATIC_FILE"),
                                            QStringLiteral("Can not find corresponding file"), language);
        ShowPlayMessage(QStringLiteral("%1 \n%2").arg(text, shownPath));
        return;
    }
    if (!m_opener->OpenUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())))
        ShowPlayMessage(LoadLangString(QStringLiteral("PlayMesBox"), QStringLiteral("IDC_STATIC_PLAYER"),
                                       QStringLiteral("Can not find corresponding player."), language));
}

void CRixoListCtrl::PlayOutputFile()
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    // The completed row furthest down the selection.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        ListFile_Process row;
        if (!CopySelectedRow(*it, &row) || row.job.status != JobStatus_Completed)
            continue;
        const QString output = QString::fromStdString(row.job.outputPath);
        const QString file = FindOutputFile(output);
        OpenWithShell(file.isEmpty() ? output : file, output);
        return;
    }
}

void CRixoListCtrl::OpenFileLocation()
{
    ListFile_Process row;
    if (!CopyFirstSelectedRow(&row))
        return;
    QString file;
    if (row.job.status == JobStatus_Completed)
        file = FindOutputFile(QString::fromStdString(row.job.outputPath));
    else if (IsRegularFile(QString::fromStdString(row.job.sourcePath)))
        file = QString::fromStdString(row.job.sourcePath);
    // A file that is no longer there cannot be shown: nothing happens.
    if (!file.isEmpty())
        m_opener->RevealFile(QFileInfo(file).absoluteFilePath());
}

void CRixoListCtrl::ShowItemLog()
{
    ListFile_Process row;
    QString path = QString::fromStdString(LogFolder());
    if (CopyFirstSelectedRow(&row))
        path = QString::fromStdString(LogFilePath(row.job.sourcePath));
    CShowLogDlg viewer(window());
    viewer.m_logPath = path;
    emit DialogShown(&viewer);
    viewer.exec();
}

void CRixoListCtrl::ShowItemProperties()
{
    ListFile_Process row;
    if (!CopyFirstSelectedRow(&row))
        return;
    CFilePropertyDlg dialog(&m_service->Transcoders(), window());
    dialog.m_sourcePath = QString::fromStdString(row.job.sourcePath);
    const QString output = QString::fromStdString(row.job.outputPath);
    const QString file = FindOutputFile(output);
    // A split output is described by its first part.
    dialog.m_outputPath = file.isEmpty() ? output : file;
    dialog.m_jobStatus = row.job.status;
    QString time = QString::fromStdString(FormatHms(row.job.elapsedTicks < 0 ? 0 : row.job.elapsedTicks / 6));
    if (time == QStringLiteral("00:00:00"))
        time = QStringLiteral("00:00:01");
    dialog.SetConvertTime(time);
    emit DialogShown(&dialog);
    dialog.exec();
}

void CRixoListCtrl::OnDblClick()
{
    ListFile_Process row;
    if (!CopyFirstSelectedRow(&row))
        return;
    if (row.job.status == JobStatus_Completed) {
        const QString output = QString::fromStdString(row.job.outputPath);
        const QString file = FindOutputFile(output);
        OpenWithShell(file.isEmpty() ? output : file, output);
    } else if (row.job.status == JobStatus_Failed) {
        const QString source = QString::fromStdString(row.job.sourcePath);
        OpenWithShell(source, source);
    } else {
        CFilePropertyDlg dialog(&m_service->Transcoders(), window());
        dialog.m_sourcePath = QString::fromStdString(row.job.sourcePath);
        dialog.m_jobStatus = row.job.status;
        emit DialogShown(&dialog);
        dialog.exec();
    }
}

bool CRixoListCtrl::CommandQueueHasRoom() const
{
    auto lock = m_service->Lock();
    return m_service->m_commandQueue.IsEnabled() && m_service->m_commandQueue.Count() < LinkedQueue::MaxWaiting;
}

void CRixoListCtrl::PushSelectedCommand(int32_t code)
{
    std::vector<uint32_t> keys;
    int first = -1;
    int last = -1;
    GetSelectedItemKeys(keys, first, last);
    if (keys.empty())
        return;
    auto command = std::make_unique<ServiceCommand>();
    command->created = static_cast<int64_t>(std::time(nullptr));
    command->keys = keys;
    command->code = code;
    // A full or disabled queue keeps nothing; the command goes with `command`.
    // A command taken is watched by the window's timer until the rows have
    // moved on.
    if (m_service->PushCommand(command) == 1)
        emit SetProgressTimer();
}

void CRixoListCtrl::PauseSelectedItems()
{
    PushSelectedCommand(JobCommand_Pause);
}

void CRixoListCtrl::StopSelectedItems()
{
    PushSelectedCommand(JobCommand_Stop);
}

void CRixoListCtrl::ConvertSelectedItems()
{
    emit ConversionStarted();
    if (!m_host)
        return;
    if (m_host->OutputDir().isEmpty()) {
        ShowDialogMessage("IDS_MSG_OUTPUTMSG", "Output directory is empty.");
        return;
    }
    if (m_app->m_currentProfile.useFFmpeg == 0 || m_app->m_deviceType.isEmpty()) {
        ShowDialogMessage("IDS_MSG_CHOOSE_PROFILE", "Please choose a specific profile!");
        return;
    }
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    std::vector<uint32_t> selected;
    GetSelectedItemKeys(selected, first, last);
    if (selected.empty())
        return;

    const int unchanged = m_host->CheckSettingsUnchanged();
    if (unchanged == 1 && m_service->CanPlaySelection(rows) && m_prompter->ShowNotice(this) != IDOK)
        return;
    // A command the service cannot take now changes nothing and is not lost
    // unseen.
    if (!CommandQueueHasRoom()) {
        ShowDialogMessage("IDS_MSG_COMMAND_REFUSED",
                          "Too many requests are waiting. Please try again in a moment.");
        return;
    }

    // A row that converts, is about to start, waits for its turn or still has
    // a worker (other than a paused one, which resumes) is left as it is: it
    // keeps its output name and gets no new start.
    const auto startable = [](const ListFile_Process& row) {
        if (row.state == JobState_Starting || row.job.status == JobStatus_Converting ||
            row.job.status == JobStatus_Waiting)
            return false;
        return row.pid == -1 || (row.job.status == JobStatus_Paused && row.state == JobState_Paused);
    };
    const auto startableKeys = [&] {
        std::vector<uint32_t> keys;
        auto lock = m_service->Lock();
        for (uint32_t key : selected) {
            const auto it = m_service->m_fileTable.find(key);
            if (it != m_service->m_fileTable.end() && startable(it->second))
                keys.push_back(key);
        }
        return keys;
    };
    if (startableKeys().empty())
        return;

    CJobPreparation* preparation = m_host->JobPreparation();
    preparation->ApplyProfileToJobs();
    m_host->FileHelper()->ReservedNames().clear();
    // The split value is the same for every row: a refused value is told once,
    // and the rows keep their split limits.
    SplitValues split = m_host->ReadSplitControls();
    bool splitValid = true;
    for (uint32_t key : startableKeys()) {
        if (!splitValid)
            break;
        splitValid = preparation->ApplySplitSettingsToRow(split, key);
    }
    if (splitValid)
        m_host->WriteSplitControls(split);
    // An output name too long for a worker refuses the whole command.
    if (!preparation->CheckOutputPathsForRows(m_host->OutputDir(), startableKeys()))
        return;

    {
        // Naming and queueing under one hold of the service's lock: no row
        // named here can start from an older name meanwhile, and a command
        // the queue refuses gives every row its old name back.
        auto lock = m_service->Lock();
        const std::vector<uint32_t> keys = startableKeys();
        if (keys.empty())
            return;
        std::vector<std::pair<uint32_t, ConvertJob>> before;
        for (uint32_t key : keys) {
            before.emplace_back(key, m_service->m_fileTable[key].job);
            preparation->AssignOutputPathForRow(m_host->OutputDir(), key);
        }
        auto command = std::make_unique<ServiceCommand>();
        command->created = static_cast<int64_t>(std::time(nullptr));
        command->keys = keys;
        command->code = JobCommand_Start;
        if (m_service->PushCommand(command) != 1) {
            for (const auto& [key, job] : before)
                m_service->ModifyRow(key, [&job](ListFile_Process& row) { row.job = job; });
            lock.unlock();
            ShowDialogMessage("IDS_MSG_COMMAND_REFUSED",
                              "Too many requests are waiting. Please try again in a moment.");
            return;
        }
    }
    emit SetProgressTimer();
}
