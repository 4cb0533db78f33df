// The main window's progress timer and the following of the rows' states.
#include "ui/mainwindow/CQueueStateFollower.h"

#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/queue/CRixoListCtrl.h"
#include "common/JobCodes.h"
#include "core/CConvertService.h"

#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// Six ticks of the progress timer are shown as one second.
constexpr int kTicksPerSecond = 6;

}  // namespace

CQueueStateFollower::CQueueStateFollower(CConvertService& service, CQuillexDlg* window, std::function<void()> onTick,
                                         std::function<void()> onStatesChanged)
    : QObject(window),
      m_service(service),
      m_window(window),
      m_onStatesChanged(std::move(onStatesChanged)),
      m_progressTimer(new QTimer(this))
{
    m_progressTimer->setObjectName(QStringLiteral("progressTimer"));
    m_progressTimer->setInterval(CQuillexDlg::TIMER_PROGRESS_MS);
    // The timer runs the caller's onTick, which need not be OnProgressTick.
    connect(m_progressTimer, &QTimer::timeout, this, std::move(onTick));
}

std::vector<uint32_t> CQueueStateFollower::QueueKeys() const
{
    return m_service.Queue().RowKeys();
}

bool CQueueStateFollower::JobsActiveNow() const
{
    // Rows whose record was not found are skipped; a converting, paused or waiting job counts as
    // active.
    for (const CConvertQueue::Row& row : m_service.Queue().Read().rows) {
        if (!row.found)
            continue;
        const int32_t status = row.record.job.status;
        if (status == JobStatus_Converting || status == JobStatus_Paused || status == JobStatus_Waiting)
            return true;
    }
    return false;
}

void CQueueStateFollower::OnProgressTick()
{
    for (uint32_t key : QueueKeys()) {
        m_service.ModifyRow(key, [](ListFile_Process& row) {
            ConvertJob& job = row.job;
            if (job.status == JobStatus_Converting) {
                // The estimate in 64 bits: a long source converting for hours
                // neither wraps nor goes below zero.
                if (job.secondsDone != 0) {
                    int64_t remaining = 0;
                    if (job.totalSeconds >= job.secondsDone) {
                        // Example: totalSeconds 600, secondsDone 150 and elapsedTicks 900 give an
                        // estimate of 3600 ticks and 2700 remaining; if more seconds are done than
                        // the total, 0 remains.
                        const int64_t estimate =
                            static_cast<int64_t>(job.totalSeconds) * job.elapsedTicks / job.secondsDone;
                        remaining = std::max<int64_t>(0, estimate - job.elapsedTicks);
                    }
                    job.remainingTicks = static_cast<int32_t>(std::min<int64_t>(remaining, INT32_MAX));
                }
                // The tick count saturates at INT32_MAX.
                if (job.elapsedTicks < INT32_MAX)
                    ++job.elapsedTicks;
            } else if (job.status == JobStatus_Completed) {
                job.remainingTicks = 0;
                // A finished job of nonzero length that took under six ticks is shown as one
                // second.
                if (job.elapsedTicks < kTicksPerSecond && job.totalSeconds != 0)
                    job.elapsedTicks = kTicksPerSecond;
            }
        });
    }
    // Only rows whose shown values changed are painted again, and the
    // enabling runs only when a row's state changed; with no work under way
    // the timer stops (Start and the row commands run it again).
    if (!RepaintAndFollowStates())
        m_progressTimer->stop();
}

bool CQueueStateFollower::RepaintAndFollowStates()
{
    bool working = false;
    std::vector<int64_t> states = ReadQueueStates(&working);
    if (CRixoListCtrl* list = m_window->QueueListCtrl())
        list->RefreshRows();
    // The list is refreshed on every call, but onStatesChanged runs only when the state signature
    // differs from the last one seen.
    if (states != m_enabledStates) {
        m_enabledStates = std::move(states);
        m_onStatesChanged();
    }
    return working;
}

std::vector<int64_t> CQueueStateFollower::ReadQueueStates(bool* working) const
{
    std::vector<int64_t> states;
    const CConvertQueue::Snapshot queue = m_service.Queue().Read();
    // Commands still under way count as work even when no row is busy.
    bool busy = queue.commandsUnderWay;
    // The signature is the row count, then a key, status and state for each row (-1, -1 when the
    // record is missing), then the busy flag: two rows give eight values.
    states.reserve(queue.rows.size() * 3 + 2);
    states.push_back(static_cast<int64_t>(queue.rows.size()));
    for (const CConvertQueue::Row& entry : queue.rows) {
        states.push_back(entry.key);
        if (!entry.found) {
            states.push_back(-1);
            states.push_back(-1);
            continue;
        }
        const ListFile_Process& row = entry.record;
        states.push_back(row.job.status);
        states.push_back(row.state);
        // A job converting, or a row starting, queued or converting, keeps the timer running.
        if (row.job.status == JobStatus_Converting || row.state == JobState_Converting ||
            row.state == JobState_Starting || row.state == JobState_Queued)
            busy = true;
    }
    states.push_back(busy ? 1 : 0);
    *working = busy;
    return states;
}

void CQueueStateFollower::RunProgressTimer()
{
    // After Stop, m_stopped keeps any later call from starting the timer again.
    if (!m_stopped && !m_progressTimer->isActive())
        m_progressTimer->start();
}

void CQueueStateFollower::FollowQueueStates()
{
    // The timer is started only while work is under way.
    if (RepaintAndFollowStates())
        RunProgressTimer();
}

void CQueueStateFollower::Stop()
{
    m_stopped = true;
    m_progressTimer->stop();
}
