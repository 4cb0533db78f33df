// The windows' side of the conversion service's queue: reading, adding,
// moving and removing rows, the predicates on them, and queueing commands,
// each under the service's lock.
#include "core/CConvertQueue.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

#include "common/JobCodes.h"
#include "common/ServiceCommand.h"
#include "core/CConvertService.h"

// Every member works on the service's row keys and file table and takes the service's lock for the
// call.
CConvertQueue::CConvertQueue(CConvertService& service) : m_service(service)
{
}

int32_t CConvertQueue::RowCount() const
{
    auto guard = m_service.Lock();
    return m_service.m_rowCount;
}

std::vector<uint32_t> CConvertQueue::RowKeys() const
{
    auto guard = m_service.Lock();
    // Only the first m_rowCount slots hold live keys.
    return std::vector<uint32_t>(m_service.m_rowKeys.begin(), m_service.m_rowKeys.begin() + m_service.m_rowCount);
}

bool CConvertQueue::CopyRowAt(int32_t row, ListFile_Process* record, uint32_t* key) const
{
    auto guard = m_service.Lock();
    if (row < 0 || row >= m_service.m_rowCount)
        return false;
    const uint32_t rowKey = m_service.m_rowKeys[static_cast<size_t>(row)];
    const auto it = m_service.m_fileTable.find(rowKey);
    // A row whose key has no record counts as missing, and neither output is written.
    if (it == m_service.m_fileTable.end())
        return false;
    if (record)
        *record = it->second;
    if (key)
        *key = rowKey;
    return true;
}

CConvertQueue::Snapshot CConvertQueue::Read() const
{
    Snapshot snapshot;
    auto guard = m_service.Lock();
    // Commands count as under way while any wait in the command queue, one is executing, or the
    // wait list is not empty.
    snapshot.commandsUnderWay =
        m_service.m_commandQueue.Count() > 0 || m_service.m_executing != nullptr || !m_service.m_waitList.empty();
    // A negative row count gives an empty snapshot; a row whose key has no record keeps found
    // false.
    snapshot.rows.resize(static_cast<size_t>(std::max(m_service.m_rowCount, 0)));
    for (size_t i = 0; i < snapshot.rows.size(); ++i) {
        Row& row = snapshot.rows[i];
        row.key = m_service.m_rowKeys[i];
        const auto it = m_service.m_fileTable.find(row.key);
        if (it != m_service.m_fileTable.end()) {
            row.found = true;
            row.record = it->second;
        }
    }
    return snapshot;
}

bool CConvertQueue::HasSource(const std::string& sourcePath) const
{
    auto guard = m_service.Lock();
    for (int32_t i = 0; i < m_service.m_rowCount; ++i) {
        const auto it = m_service.m_fileTable.find(m_service.m_rowKeys[static_cast<size_t>(i)]);
        // The stored source path is compared as an exact string; rows without a record are
        // skipped.
        if (it != m_service.m_fileTable.end() && it->second.job.sourcePath == sourcePath)
            return true;
    }
    return false;
}

void CConvertQueue::ReadAtOnce(const std::function<void()>& read) const
{
    auto guard = m_service.Lock();
    // read runs under a single hold of the lock, so every read it makes sees the same queue state.
    read();
}

// ---------------------------------------------------------------------------
// Predicates

const ListFile_Process* CConvertQueue::RowAt(int32_t index) const
{
    // RowAt takes no lock itself. Callers must hold the service's lock, and the returned pointer
    // is valid only while they hold it. Indices at or beyond MaxRows count as missing.
    if (index < 0 || index >= std::min(m_service.m_rowCount, CConvertService::MaxRows))
        return nullptr;
    auto it = m_service.m_fileTable.find(m_service.m_rowKeys[static_cast<size_t>(index)]);
    return it == m_service.m_fileTable.end() ? nullptr : &it->second;
}

int32_t CConvertQueue::GetRowStatus(int32_t row) const
{
    auto guard = m_service.Lock();
    const ListFile_Process* entry = RowAt(row);
    // A row out of range or without a record reports JobStatus_None.
    return entry ? entry->job.status : JobStatus_None;
}

bool CConvertQueue::AnyRowIn(const std::vector<int32_t>& rows, const RowTest& test) const
{
    auto guard = m_service.Lock();
    // Indices outside the queue are skipped, so an empty or stale selection gives false.
    for (int32_t index : rows) {
        const ListFile_Process* row = RowAt(index);
        if (row && test(*row))
            return true;
    }
    return false;
}

bool CConvertQueue::AnyRow(const RowTest& test) const
{
    auto guard = m_service.Lock();
    for (int32_t i = 0; i < m_service.m_rowCount; ++i) {
        const ListFile_Process* row = RowAt(i);
        if (row && test(*row))
            return true;
    }
    return false;
}

namespace {

// Rows that hold a worker or wait for one: they may not leave the queue.
bool IsBusyRow(const ListFile_Process& row)
{
    // QueuedPaused is tested through the row's state; the other two cases are tested through the
    // job's status.
    return row.job.status == JobStatus_Converting || row.job.status == JobStatus_Paused ||
           row.state == JobState_QueuedPaused;
}

}  // namespace

bool CConvertQueue::CanStartSelection(const std::vector<int32_t>& rows) const
{
    // True when some selected row is not starting and is not already converting or waiting.
    return AnyRowIn(rows, [](const ListFile_Process& row) {
        return row.state != JobState_Starting && row.job.status != JobStatus_Converting &&
               row.job.status != JobStatus_Waiting;
    });
}

bool CConvertQueue::CanPauseSelection(const std::vector<int32_t>& rows) const
{
    return AnyRowIn(rows, [](const ListFile_Process& row) {
        // A selected row can be paused when it is converting or is in JobState_QueuedPaused.
        return row.job.status == JobStatus_Converting || row.state == JobState_QueuedPaused;
    });
}

bool CConvertQueue::CanRemoveSelection(const std::vector<int32_t>& rows) const
{
    // This inverts the any-test: it is true only when no selected row is busy or starting, so an
    // empty selection counts as removable.
    return !AnyRowIn(rows,
                     [](const ListFile_Process& row) { return IsBusyRow(row) || row.state == JobState_Starting; });
}

bool CConvertQueue::CanRemoveAll() const
{
    auto guard = m_service.Lock();
    // The row count is clamped to 0..MaxRows to build the indices 0..n-1; CanRemoveSelection takes
    // the lock again while this call holds it.
    std::vector<int32_t> all(static_cast<size_t>(std::clamp(m_service.m_rowCount, 0, CConvertService::MaxRows)));
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int32_t>(i);
    return CanRemoveSelection(all);
}

bool CConvertQueue::CanAddItems() const
{
    // Waiting rows do not block adding; only converting, paused or QueuedPaused rows do.
    return !AnyRow(IsBusyRow);
}

bool CConvertQueue::CanStopSelection(const std::vector<int32_t>& rows) const
{
    return AnyRowIn(rows, [](const ListFile_Process& row) {
        // A selected row can be stopped when it is converting, waiting or paused.
        return row.job.status == JobStatus_Converting || row.job.status == JobStatus_Waiting ||
               row.job.status == JobStatus_Paused;
    });
}

bool CConvertQueue::CanPlaySelection(const std::vector<int32_t>& rows) const
{
    return AnyRowIn(rows, [](const ListFile_Process& row) { return row.job.status == JobStatus_Completed; });
}

bool CConvertQueue::IsServiceIdle() const
{
    // Idle means no row is busy and no row waits with JobStatus_Waiting.
    return !AnyRow([](const ListFile_Process& row) { return IsBusyRow(row) || row.job.status == JobStatus_Waiting; });
}

bool CConvertQueue::HasStartableRows() const
{
    return AnyRow([](const ListFile_Process& row) {
        // A row that is starting never counts; otherwise idle rows and paused, stopped or failed
        // jobs count as startable.
        return row.state != JobState_Starting &&
               (row.state == JobState_Idle || row.job.status == JobStatus_Paused ||
                row.job.status == JobStatus_Stopped || row.job.status == JobStatus_Failed);
    });
}

bool CConvertQueue::HasConvertingRows() const
{
    return AnyRow([](const ListFile_Process& row) { return row.job.status == JobStatus_Converting; });
}

bool CConvertQueue::HasActiveJobs()
{
    // While the service is busy, the lock is not taken; the answer stored by the last scan made
    // while not busy is returned instead.
    if (m_service.m_busy.load())
        return m_service.m_activeMemo.load() != 0;
    bool active = false;
    {
        auto guard = m_service.Lock();
        // The scan stops at the first converting, paused or waiting row.
        for (int32_t i = 0; i < m_service.m_rowCount && !active; ++i) {
            const ListFile_Process* row = RowAt(i);
            active = row && (row->job.status == JobStatus_Converting || row->job.status == JobStatus_Paused ||
                             row->job.status == JobStatus_Waiting);
        }
    }
    // The answer is stored so that calls during busy periods can reply without the lock.
    m_service.m_activeMemo.store(active ? 1 : 0);
    return active;
}

int32_t CConvertQueue::FirstQueuedRow() const
{
    auto guard = m_service.Lock();
    // The search is bounded by m_rowLimit as well as by the row count and MaxRows; it returns -1
    // when no row within that bound is queued.
    const int32_t limit =
        std::min(m_service.m_rowLimit.load(), std::min(m_service.m_rowCount, CConvertService::MaxRows));
    for (int32_t i = 0; i < limit; ++i) {
        const ListFile_Process* row = RowAt(i);
        if (row && (row->state == JobState_Queued || row->state == JobState_QueuedPaused))
            return i;
    }
    return -1;
}

bool CConvertQueue::AppendRow(uint32_t key, const ListFile_Process& record)
{
    auto guard = m_service.Lock();
    // A full queue refuses the row; a record already stored under key is overwritten.
    if (m_service.m_rowCount >= CConvertService::MaxRows)
        return false;
    m_service.m_fileTable[key] = record;
    m_service.m_rowKeys[static_cast<size_t>(m_service.m_rowCount)] = key;
    ++m_service.m_rowCount;
    return true;
}

std::vector<uint32_t> CConvertQueue::MoveRows(const std::vector<int32_t>& rows, int32_t to)
{
    auto guard = m_service.Lock();
    const int32_t n = m_service.m_rowCount;
    const int32_t count = static_cast<int32_t>(rows.size());
    // to is the insert position among the rows that stay, so it ranges over 0..n-count.
    if (rows.empty() || to < 0 || to > n - count)
        return {};
    // rows must be strictly ascending and in range; any violation returns an empty result and
    // leaves the order unchanged.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] < 0 || rows[i] >= n || (i > 0 && rows[i] <= rows[i - 1]))
            return {};
    auto& keys = m_service.m_rowKeys;
    std::vector<uint32_t> moved;
    std::vector<uint32_t> order;
    for (int32_t i = 0; i < n; ++i) {
        if (std::binary_search(rows.begin(), rows.end(), i))
            moved.push_back(keys[static_cast<size_t>(i)]);
        else
            order.push_back(keys[static_cast<size_t>(i)]);
    }
    // For example, keys A B C D E with rows {1,3} and to 0: B and D move, A C E stay, and the
    // result is B D A C E. B and D are returned.
    order.insert(order.begin() + to, moved.begin(), moved.end());
    std::copy(order.begin(), order.end(), keys.begin());
    return moved;
}

bool CConvertQueue::RemoveRows(const std::vector<int32_t>& rows)
{
    auto guard = m_service.Lock();
    // Rows with a worker or a pending start stay.
    if (m_service.m_rowCount == 0 || !CanRemoveSelection(rows))
        return false;
    auto& keys = m_service.m_rowKeys;
    int removed = 0;
    // Each removal shifts later rows down by one, so for ascending rows r - removed is the row's
    // current index. For rows {1,3} of A B C D, B is removed first, then index 2, which is D.
    for (int32_t r : rows) {
        const int i = r - removed;
        // Indices beyond the shrinking list are skipped.
        if (i < 0 || i >= m_service.m_rowCount)
            continue;
        m_service.m_fileTable.erase(keys[static_cast<size_t>(i)]);
        for (int p = i; p + 1 < m_service.m_rowCount; ++p)
            keys[static_cast<size_t>(p)] = keys[static_cast<size_t>(p + 1)];
        keys[static_cast<size_t>(m_service.m_rowCount - 1)] = 0;
        --m_service.m_rowCount;
        ++removed;
    }
    // The result is true even when none of the indices matched a row.
    return true;
}

bool CConvertQueue::RemoveAllRows()
{
    auto guard = m_service.Lock();
    // Not while a row converts, is paused or waits for its start.
    if (m_service.m_rowCount == 0 || !CanRemoveAll())
        return false;
    m_service.m_fileTable.clear();
    m_service.m_rowKeys.fill(0);
    m_service.m_rowCount = 0;
    return true;
}

bool CConvertQueue::CommandQueueHasRoom() const
{
    auto guard = m_service.Lock();
    // There is room only when the queue is enabled and holds fewer than LinkedQueue::MaxWaiting
    // commands.
    return m_service.m_commandQueue.IsEnabled() && m_service.m_commandQueue.Count() < LinkedQueue::MaxWaiting;
}

bool CConvertQueue::Submit(int32_t code, const std::vector<uint32_t>& keys)
{
    auto command = std::make_unique<ServiceCommand>();
    // created holds the current time in seconds since the epoch.
    command->created = static_cast<int64_t>(std::time(nullptr));
    command->keys = keys;
    command->code = code;
    // A full or disabled queue keeps nothing; the command goes with `command`.
    return m_service.PushCommand(command) == 1;
}

int CConvertQueue::SubmitPrepared(int32_t code, const std::function<bool(std::vector<uint32_t>* keys)>& prepare)
{
    // The lock is held across prepare, Submit and any restore, so no other caller sees the rows in
    // between.
    auto guard = m_service.Lock();
    // Every row's job as it was, to be given back when the command is refused.
    std::vector<std::pair<uint32_t, ConvertJob>> before;
    before.reserve(m_service.m_fileTable.size());
    for (const auto& [key, row] : m_service.m_fileTable)
        before.emplace_back(key, row.job);
    std::vector<uint32_t> keys;
    // The result is -1 when prepare refuses; the saved jobs are used only when Submit refuses.
    if (!prepare(&keys))
        return -1;
    if (Submit(code, keys))
        return 1;
    // A refused command puts back each saved row's job; only the job field is restored.
    for (const auto& [key, job] : before)
        m_service.ModifyRow(key, [&job = job](ListFile_Process& row) { row.job = job; });
    return 0;
}

bool CConvertQueue::ItemEventsPending() const
{
    auto guard = m_service.Lock();
    return m_service.m_itemEventsDue > 0;
}

void CConvertQueue::ItemEventTaken()
{
    auto guard = m_service.Lock();
    // The counter never drops below zero, so an extra call does nothing.
    if (m_service.m_itemEventsDue > 0)
        --m_service.m_itemEventsDue;
}
