/*
 * Checks the queue's read-only predicates against rows written straight into the service's table
 * and row order, with no worker threads involved. SetRows swaps in a whole queue under the service
 * lock, and each test then asks the Queue() predicates and the worker counters what they see. One
 * table covers a single row in each state. Other tests cover indexes with no row behind them, the
 * remembered answer of HasActiveJobs while the executor is busy, the row limit of FirstQueuedRow,
 * and the transcoder map from InitService to ShutdownService.
 */
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "common/JobCodes.h"
#include "support/ServiceTestAccess.h"
#include "support/TestClips.h"

using namespace qxtest;

namespace {

// Puts exactly these rows into the queue, in order.
void SetRows(CConvertService& service, const std::vector<ListFile_Process>& rows)
{
    // The lock is held over the whole rewrite, so no service thread sees a cleared table with a
    // stale count.
    auto guard = ServiceTestAccess::Lock(service);
    auto& table = ServiceTestAccess::FileTable(service);
    int32_t& count = ServiceTestAccess::RowCount(service);
    table.clear();
    count = 0;
    // Keys start at 9001, the same first key that the fixture's AddRow hands out; the first row
    // here gets index 0 and key 9001.
    uint32_t key = 9001;
    for (const ListFile_Process& row : rows) {
        table[key] = row;
        // Row i of the order is the i-th key; count ends equal to rows.size().
        ServiceTestAccess::RowKeys(service)[static_cast<size_t>(count++)] = key;
        ++key;
    }
}

ListFile_Process MakeRow(int32_t state, int32_t status, int32_t pid = -1)
{
    ListFile_Process row;
    row.state = state;
    row.job.status = status;
    // A pid of -1 means no worker process; any other value makes the row count as a live worker
    // below.
    row.pid = pid;
    return row;
}

struct PredicateCase {
    const char* name;
    int32_t state;
    int32_t status;
    int32_t pid;
    bool canStart, canPause, canRemove, canStop, canPlay;
    bool startable, idle, canAdd, converting, active;
};

}  // namespace

class PredicateTest : public ServiceTest {};

TEST_F(PredicateTest, OneRowInEachState)
{
    MakeService(3, BinDir(), false);
    // With only one row, CanRemoveAll must agree with CanRemoveSelection({0}), so a single
    // canRemove column drives both checks.
    const PredicateCase cases[] = {
        // name            state                    status                 pid  start  pause  remove stop   play   startable idle  add    conv   active
        // clang-format off
        {"idle",           JobState_Idle,         JobStatus_None,       -1, true,  false, true,  false, false, true,  true,  true,  false, false},
        {"starting",       JobState_Starting,     JobStatus_None,       77, false, false, false, false, false, false, true,  true,  false, false},
        {"starting-wait",  JobState_Starting,     JobStatus_Waiting,    -1, false, false, false, true,  false, false, false, true,  false, true},
        {"converting",     JobState_Converting,   JobStatus_Converting, 77, false, true,  false, true,  false, false, false, false, true,  true},
        {"queued",         JobState_Queued,       JobStatus_Waiting,    -1, false, false, true,  true,  false, false, false, true,  false, true},
        {"queued-paused",  JobState_QueuedPaused, JobStatus_Waiting,    77, false, true,  false, true,  false, false, false, false, false, true},
        {"paused",         JobState_Paused,       JobStatus_Paused,     77, true,  false, false, true,  false, true,  false, false, false, true},
        {"stopped",        JobState_Stopped,      JobStatus_Stopped,    -1, true,  false, true,  false, false, true,  true,  true,  false, false},
        {"finished",       JobState_Finished,     JobStatus_Completed,  -1, true,  false, true,  false, true,  false, true,  true,  false, false},
        {"failed",         JobState_Failed,       JobStatus_Failed,     -1, true,  false, true,  false, false, true,  true,  true,  false, false},
    };
    // clang-format on
    CConvertService& s = *m_service;
    for (const PredicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows(s, {MakeRow(c.state, c.status, c.pid)});
        EXPECT_EQ(s.Queue().GetRowStatus(0), c.status);
        EXPECT_EQ(s.Queue().CanStartSelection({0}), c.canStart);
        EXPECT_EQ(s.Queue().CanPauseSelection({0}), c.canPause);
        EXPECT_EQ(s.Queue().CanRemoveSelection({0}), c.canRemove);
        // The whole queue is this one row here.
        EXPECT_EQ(s.Queue().CanRemoveAll(), c.canRemove);
        EXPECT_EQ(s.Queue().CanStopSelection({0}), c.canStop);
        EXPECT_EQ(s.Queue().CanPlaySelection({0}), c.canPlay);
        EXPECT_EQ(s.Queue().HasStartableRows(), c.startable);
        EXPECT_EQ(s.Queue().IsServiceIdle(), c.idle);
        EXPECT_EQ(s.Queue().CanAddItems(), c.canAdd);
        EXPECT_EQ(s.Queue().HasConvertingRows(), c.converting);
        EXPECT_EQ(s.Queue().HasActiveJobs(), c.active);
        // Both queued states count as queued for FirstQueuedRow, so "queued-paused" expects 0 just
        // as "queued" does.
        const bool queued = c.state == JobState_Queued || c.state == JobState_QueuedPaused;
        EXPECT_EQ(s.Queue().FirstQueuedRow(), queued ? 0 : -1);
        const bool live = c.pid != -1;
        // A row such as "queued-paused" with pid 77 counts as live (1) but not running (0),
        // because only Converting and Starting rows run. Only "converting" also counts as
        // converting.
        EXPECT_EQ(s.CountLiveWorkers(), live ? 1 : 0);
        EXPECT_EQ(s.CountRunningWorkers(),
                  live && (c.state == JobState_Converting || c.state == JobState_Starting) ? 1 : 0);
        EXPECT_EQ(s.CountConvertingWorkers(), live && c.state == JobState_Converting ? 1 : 0);
    }
}

TEST_F(PredicateTest, AbsentRowsCountAsAbsent)
{
    MakeService(3, BinDir(), false);
    CConvertService& s = *m_service;
    SetRows(s,
            {MakeRow(JobState_Converting, JobStatus_Converting, 77), MakeRow(JobState_Finished, JobStatus_Completed)});
    {
        // A key in the row order without a table entry.
        auto guard = ServiceTestAccess::Lock(s);
        // Index 2 now names key 4242, which has no table entry, so a row that is counted can still
        // be missing.
        ServiceTestAccess::RowKeys(s)[2] = 4242;
        ServiceTestAccess::RowCount(s) = 3;
    }
    // Index 2 is counted but missing, 3 is past the count, and -1, 199, 200 and 5000 lie outside
    // the rows. Every one of them reads as status None and allows only removal.
    for (int32_t index : {2, 3, -1, 199, 200, 5000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(s.Queue().GetRowStatus(index), JobStatus_None);
        EXPECT_FALSE(s.Queue().CanStartSelection({index}));
        EXPECT_FALSE(s.Queue().CanPauseSelection({index}));
        EXPECT_TRUE(s.Queue().CanRemoveSelection({index}));
        EXPECT_FALSE(s.Queue().CanStopSelection({index}));
        EXPECT_FALSE(s.Queue().CanPlaySelection({index}));
    }
    // Mixed selections: the present rows decide.
    EXPECT_TRUE(s.Queue().CanPlaySelection({2, 1}));
    // Row 0 is converting and blocks removal, even though missing row 2 on its own would allow it.
    EXPECT_FALSE(s.Queue().CanRemoveSelection({2, 0}));
    // An empty selection has nothing to block removal.
    EXPECT_TRUE(s.Queue().CanRemoveSelection({}));
    // CanRemoveAll ignores the missing row, and converting row 0 alone makes it false.
    EXPECT_FALSE(s.Queue().CanRemoveAll());
    EXPECT_TRUE(s.Queue().HasConvertingRows());
}

TEST_F(PredicateTest, HasActiveJobsRepeatsItsLastAnswerWhileTheExecutorIsBusy)
{
    MakeService(3, BinDir(), false);
    CConvertService& s = *m_service;
    SetRows(s, {MakeRow(JobState_Idle, JobStatus_None)});
    EXPECT_FALSE(s.Queue().HasActiveJobs());
    // While m_busy is nonzero, HasActiveJobs returns the answer it gave last time instead of
    // reading the rows.
    s.m_busy.store(1);
    SetRows(s, {MakeRow(JobState_Converting, JobStatus_Converting, 77)});
    // The idle row's false from the first call is repeated, although a converting row is now
    // present.
    EXPECT_FALSE(s.Queue().HasActiveJobs());  // the memory of the last answer
    s.m_busy.store(0);
    // With the executor free, the rows are read again and the converting row gives true; that
    // answer is then kept.
    EXPECT_TRUE(s.Queue().HasActiveJobs());
    s.m_busy.store(1);
    SetRows(s, {MakeRow(JobState_Idle, JobStatus_None)});
    // The kept true outlives the switch back to an idle row for as long as m_busy stays 1.
    EXPECT_TRUE(s.Queue().HasActiveJobs());
    s.m_busy.store(0);
}

TEST_F(PredicateTest, FirstQueuedRowLooksOnlyBelowTheRowLimit)
{
    // The service is built by hand so that addedMaxFiles can be set; no worker folder or receiver
    // is given.
    m_service = std::make_unique<CConvertService>();
    ServiceSettings settings;
    settings.addedMaxFiles = 2;
    m_service->InitService(settings);
    CConvertService& s = *m_service;
    SetRows(s, {MakeRow(JobState_Idle, JobStatus_None), MakeRow(JobState_Finished, JobStatus_Completed),
                MakeRow(JobState_Queued, JobStatus_Waiting)});
    // With a limit of 2, only indexes 0 and 1 are searched, so the queued row at index 2 is not
    // found.
    EXPECT_EQ(s.Queue().FirstQueuedRow(), -1);
    SetRows(s, {MakeRow(JobState_Idle, JobStatus_None), MakeRow(JobState_QueuedPaused, JobStatus_Waiting, 77),
                MakeRow(JobState_Queued, JobStatus_Waiting)});
    // The QueuedPaused row at index 1 lies below the limit and is returned ahead of the queued row
    // at 2.
    EXPECT_EQ(s.Queue().FirstQueuedRow(), 1);
}

TEST_F(PredicateTest, TranscoderMapHoldsTheMediaInformationEngine)
{
    MakeService(3, BinDir(), false);
    CConvertService& s = *m_service;
    TranscoderRegistry& t = s.Transcoders();
    ASSERT_NE(t.Transcoder(), nullptr);
    EXPECT_TRUE(t.HasTranscoder(TRANSCODER_FFMPEG));
    // Adding a kind that is already present fails, even with the same engine pointer.
    EXPECT_FALSE(t.AddTranscoder(TRANSCODER_FFMPEG, t.Transcoder()));  // kind already there
    EXPECT_EQ(t.RegisterAllTranscoders(), 1);
    MediaInfo info;
    ASSERT_EQ(t.Transcoder()->GetMediaInfo(Clip("h264_aac_640x360_25.mp4"), info), 1);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 360);
    EXPECT_TRUE(t.RemoveTranscoder(TRANSCODER_FFMPEG));
    EXPECT_FALSE(t.HasTranscoder(TRANSCODER_FFMPEG));
    // After removal, the same kind can be added again with the engine kept from before.
    EXPECT_TRUE(t.AddTranscoder(TRANSCODER_FFMPEG, t.Transcoder()));
    s.ShutdownService();
    // ShutdownService empties the map and drops the engine, so Transcoder() returns null.
    EXPECT_EQ(t.Transcoder(), nullptr);
    EXPECT_FALSE(t.HasTranscoder(TRANSCODER_FFMPEG));
}
