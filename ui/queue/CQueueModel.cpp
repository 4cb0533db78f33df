/*
 * A table model that presents the conversion service's queue to the list view. Each data() call
 * copies the row's record afresh from the queue by position. m_shown holds only what each row last
 * showed, and it is used to detect changes. rowCount reports m_shownRows, which changes only in
 * the constructor and in Rebuild, so the view's row count follows the queue only through Rebuild
 * or Refresh. Times come from progress ticks, six to the second.
 */
#include "ui/queue/CQueueModel.h"

#include "common/JobCodes.h"
#include "common/TimeText.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <algorithm>

CQueueModel::CQueueModel(CQuillexApp* app, CConvertService* service, QObject* parent)
    : QAbstractTableModel(parent), m_app(app), m_service(service)
{
    // The number and icon columns keep empty titles.
    m_titles[ColName] = QStringLiteral("Input Video Queue");
    m_titles[ColState] = QStringLiteral("Progress");
    m_titles[ColElapsed] = QStringLiteral("Elapsed");
    m_titles[ColRemaining] = QStringLiteral("Remaining");
    // Read at creation, so the first row count is correct without a model reset.
    m_shown = ShownRows();
    m_shownRows = static_cast<int>(m_shown.size());
}

int CQueueModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has child rows.
    return parent.isValid() ? 0 : m_shownRows;
}

int CQueueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool CQueueModel::RowRecord(int row, ListFile_Process* record, uint32_t* key) const
{
    // Reads the queue's current row at this position, not the m_shown copy.
    return m_service->Queue().CopyRowAt(row, record, key);
}

QString CQueueModel::FileNameOf(const std::string& sourcePath)
{
    const QString path = QString::fromStdString(sourcePath);
    // Without a "/", lastIndexOf gives -1 and the whole path is returned; "/v/a.mp4" gives
    // "a.mp4".
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString CQueueModel::TimeText(int32_t ticks)
{
    // A negative count (never written, but possible in a damaged row) shows 0.
    return QString::fromStdString(FormatHms(ticks < 0 ? 0 : ticks / 6));
}

bool CQueueModel::IsVob(const std::string& sourcePath)
{
    // A path shorter than four characters cannot end in ".VOB".
    if (sourcePath.size() < 4)
        return false;
    // The comparison ignores case, so "clip.vob" matches and "clipvob" does not.
    return QString::fromStdString(sourcePath.substr(sourcePath.size() - 4))
               .compare(QStringLiteral(".VOB"), Qt::CaseInsensitive) == 0;
}

namespace {
// Rows whose times are shown: converting, paused and completed ones, and a
// waiting row that was paused before it was queued again.
bool ShowsTimes(const ListFile_Process& record)
{
    const int32_t status = record.job.status;
    return status == JobStatus_Converting || status == JobStatus_Paused || status == JobStatus_Completed ||
           (status == JobStatus_Waiting && record.state == JobState_QueuedPaused);
}
}  // namespace

QString CQueueModel::ElapsedText(const ListFile_Process& record)
{
    // Rows whose times are not shown get an empty text.
    return ShowsTimes(record) ? TimeText(record.job.elapsedTicks) : QString();
}

QString CQueueModel::RemainingText(const ListFile_Process& record)
{
    if (!ShowsTimes(record))
        return {};
    // A completed row shows zero, whatever remaining count it stored.
    if (record.job.status == JobStatus_Completed)
        return TimeText(0);
    if (IsVob(record.job.sourcePath))
        return QStringLiteral("N/A");
    return TimeText(record.job.remainingTicks);
}

QVariant CQueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    ListFile_Process record;
    uint32_t key = 0;
    // Without a record at this row, every role gets an empty value.
    if (!RowRecord(index.row(), &record, &key))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        // The number is the row's position plus one, not its key.
        case ColNumber: return QString::number(index.row() + 1);
        case ColName: return FileNameOf(record.job.sourcePath);
        case ColElapsed: return ElapsedText(record);
        case ColRemaining: return RemainingText(record);
        default: return {};
        }
    case Qt::ToolTipRole:
        if (index.column() == ColName)
            return QString::fromStdString(record.job.sourcePath);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ColName)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case KeyRole: return key;
    default: return {};
    }
}

QVariant CQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the six horizontal sections have header data.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_titles[section];
    // The name title aligns left like its cells; the other titles are centred.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((section == ColName ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter));
    return {};
}

void CQueueModel::LoadColumnTexts()
{
    const QString language = m_app ? m_app->GetLanguagePath() : QString();
    const QString section = QStringLiteral("ListCtrl");
    m_titles[ColName] = LoadLangString(section, QStringLiteral("IDS_FileName"), QStringLiteral("Input File"), language);
    m_titles[ColState] = LoadLangString(section, QStringLiteral("IDS_Process"), QStringLiteral("Progress"), language);
    m_titles[ColElapsed] = LoadLangString(section, QStringLiteral("IDS_Elapsed"), QStringLiteral("Elapsed"), language);
    m_titles[ColRemaining] =
        LoadLangString(section, QStringLiteral("IDS_Remaining"), QStringLiteral("Remaining"), language);
    m_textsLoaded = true;
    // Tells the header to repaint the four titled columns.
    emit headerDataChanged(Qt::Horizontal, ColName, ColRemaining);
}

int CQueueModel::Percent(const ConvertJob& job)
{
    // A zero total gives 0 rather than a division by zero.
    if (job.totalSeconds == 0)
        return 0;
    // The ratio is capped at 1 and then truncated: 30 of 120 gives 25, 119 of 120 gives 99, and
    // 130 of 120 gives 100.
    const double ratio = std::min(double(job.secondsDone) / double(job.totalSeconds), 1.0);
    return int(ratio * 100.0);
}

CQueueModel::ShownRow CQueueModel::ShownOf(uint32_t key, const ListFile_Process& record) const
{
    ShownRow shown;
    shown.key = key;
    shown.status = record.job.status;
    shown.state = record.state;
    // -1 when either count is unknown, which is also the case in which the delegate paints no bar.
    shown.percent = record.job.secondsDone < 0 || record.job.totalSeconds < 0 ? -1 : Percent(record.job);
    shown.marquee = record.job.status == JobStatus_Converting && IsVob(record.job.sourcePath);
    shown.elapsed = ElapsedText(record);
    shown.remaining = RemainingText(record);
    shown.sourcePath = record.job.sourcePath;
    return shown;
}

std::vector<CQueueModel::ShownRow> CQueueModel::ShownRows() const
{
    // A key in the order without a found record still gets a row, holding only its key and the
    // default values.
    const CConvertQueue::Snapshot queue = m_service->Queue().Read();
    std::vector<ShownRow> rows;
    rows.reserve(queue.rows.size());
    for (const CConvertQueue::Row& row : queue.rows) {
        if (row.found) {
            rows.push_back(ShownOf(row.key, row.record));
        } else {
            rows.emplace_back();
            rows.back().key = row.key;
        }
    }
    return rows;
}

void CQueueModel::Rebuild()
{
    // A reset makes the views drop every row they hold and ask again.
    beginResetModel();
    m_shown = ShownRows();
    m_shownRows = static_cast<int>(m_shown.size());
    endResetModel();
}

void CQueueModel::Refresh()
{
    std::vector<ShownRow> now = ShownRows();
    // When the row count changed, the model resets, and Rebuild reads the rows again.
    if (static_cast<int>(now.size()) != m_shownRows) {
        Rebuild();
        return;
    }
    // Row by row: an unchanged row is not painted again.
    for (int row = 0; row < m_shownRows; ++row) {
        const ShownRow& shown = now[static_cast<size_t>(row)];
        // A moving bar is repainted at every call so that it keeps moving.
        if (!shown.marquee && shown == m_shown[static_cast<size_t>(row)])
            continue;
        // The whole row, across every column.
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
    // Kept for the next call's comparison.
    m_shown = std::move(now);
}
