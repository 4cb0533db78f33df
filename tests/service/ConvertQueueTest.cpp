// The windows' side of the service's queue (CConvertQueue) on a service whose
// threads do not run: rows added up to the limit, moved and removed by
// position, and a prepared command whose refusal gives the rows their jobs
// back.
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "common/JobCodes.h"
#include "support/ServiceTestAccess.h"
#include "support/TestClips.h"

using namespace qxtest;

namespace {

// Leaves every field but the two paths at its default. The "/old/" output is what a refused
// prepared command must bring back, as checked at the end of this file.
ListFile_Process IdleRow(const std::string& source)
{
    ListFile_Process row;
    row.job.sourcePath = source;
    row.job.outputPath = "/old/" + source;
    return row;
}

}  // namespace

class ConvertQueueTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The final false keeps the service's threads from running, as the description above says,
        // so nothing pops a queued command except this test.
        MakeService(3, BinDir(), false);
        // No executor takes the commands: they stay in the queue.
        auto guard = ServiceTestAccess::Lock(*m_service);
        // Taken under the service's lock, as every look at the command queue in this file is; the
        // guard is released when SetUp returns.
        ServiceTestAccess::CommandQueue(*m_service).Enable();
    }
    CConvertQueue& Queue() { return m_service->Queue(); }
    // Rows 9001.. for the sources "a", "b", ...
    void PutRows(int count)
    {
        // Key 9001 + i holds the one-letter source 'a' + i, so i = 2 gives key 9003 with source
        // "c". A failed ASSERT here leaves only PutRows, not the test.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(Queue().AppendRow(9001 + i, IdleRow(std::string(1, char('a' + i)))));
    }
    int Waiting()
    {
        auto guard = ServiceTestAccess::Lock(*m_service);
        return ServiceTestAccess::CommandQueue(*m_service).Count();
    }
};

TEST_F(ConvertQueueTest, AppendsUpToTheLimitAndReadsInOrder)
{
    for (int i = 0; i < CConvertService::MaxRows; ++i)
        ASSERT_TRUE(Queue().AppendRow(9001 + i, IdleRow("f" + std::to_string(i))));
    // The queue is already full, so this row is refused and its key 5 never appears.
    EXPECT_FALSE(Queue().AppendRow(5, IdleRow("one too many")));
    EXPECT_EQ(Queue().RowCount(), CConvertService::MaxRows);
    EXPECT_TRUE(Queue().HasSource("f7"));
    EXPECT_FALSE(Queue().HasSource("one too many"));

    const CConvertQueue::Snapshot snapshot = Queue().Read();
    ASSERT_EQ(snapshot.rows.size(), size_t(CConvertService::MaxRows));
    EXPECT_EQ(snapshot.rows[3].key, 9004u);
    EXPECT_TRUE(snapshot.rows[3].found);
    EXPECT_EQ(snapshot.rows[3].record.job.sourcePath, "f3");
    EXPECT_FALSE(snapshot.commandsUnderWay);

    ListFile_Process row;
    uint32_t key = 0;
    // The positions run from 0 to MaxRows - 1. Position 199 gives key 9001 + 199 = 9200, and both
    // 200 and -1 are refused.
    EXPECT_TRUE(Queue().CopyRowAt(199, &row, &key));
    EXPECT_EQ(key, 9200u);
    EXPECT_FALSE(Queue().CopyRowAt(200, &row));
    EXPECT_FALSE(Queue().CopyRowAt(-1, &row));
}

TEST_F(ConvertQueueTest, MovesRowsAsABlockInTheirOrder)
{
    // The rows are positions and must rise, and all must exist. The target is a position in the
    // list once they are taken out. "down by one": taking 9002 and 9004 leaves 9001, 9003, 9005,
    // 9006, and inserting at 3 gives the order shown. "past the end" asks for 5 when four rows
    // remain, so it is refused.
    struct Case {
        const char* name;
        std::vector<int32_t> rows;
        int32_t to;
        std::vector<uint32_t> order;  // afterwards
        std::vector<uint32_t> moved;
    };
    const Case cases[] = {
        {"up by one", {2, 4}, 1, {9001, 9003, 9005, 9002, 9004, 9006}, {9003, 9005}},
        {"down by one", {1, 3}, 3, {9001, 9003, 9005, 9002, 9004, 9006}, {9002, 9004}},
        {"below a later row", {0, 1}, 3, {9003, 9004, 9005, 9001, 9002, 9006}, {9001, 9002}},
        {"to the top", {5}, 0, {9006, 9001, 9002, 9003, 9004, 9005}, {9006}},
        {"past the end", {0, 1}, 5, {9001, 9002, 9003, 9004, 9005, 9006}, {}},
        {"a row outside", {1, 6}, 0, {9001, 9002, 9003, 9004, 9005, 9006}, {}},
        {"not ascending", {3, 1}, 0, {9001, 9002, 9003, 9004, 9005, 9006}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RemoveAllRows gives false on an empty queue, as the first pass finds it, so the count
        // decides then.
        ASSERT_TRUE(Queue().RemoveAllRows() || Queue().RowCount() == 0);
        PutRows(6);
        EXPECT_EQ(Queue().MoveRows(c.rows, c.to), c.moved);
        EXPECT_EQ(Queue().RowKeys(), c.order);
        // Records move with their keys.
        ListFile_Process row;
        EXPECT_TRUE(Queue().CopyRowAt(0, &row));
        // The first key names its source: key 9006 gives 'a' + 5 = "f".
        EXPECT_EQ(row.job.sourcePath, std::string(1, char('a' + (c.order[0] - 9001))));
    }
}

TEST_F(ConvertQueueTest, RemovesOnlyRowsThatMayLeave)
{
    EXPECT_FALSE(Queue().RemoveRows({0}));
    EXPECT_FALSE(Queue().RemoveAllRows());
    PutRows(5);
    // Positions 1 and 3 hold keys 9002 and 9004.
    EXPECT_TRUE(Queue().RemoveRows({1, 3}));
    EXPECT_EQ(Queue().RowKeys(), (std::vector<uint32_t>{9001, 9003, 9005}));
    EXPECT_FALSE(Queue().HasSource("b"));

    // Key 9003, now at position 1, is made a converting row with a process. A removal that
    // includes it is refused as a whole, so 9001 stays too. Position 2 (9005) alone may still go.
    m_service->ModifyRow(9003, [](ListFile_Process& row) {
        row.state = JobState_Converting;
        row.job.status = JobStatus_Converting;
        row.pid = 77;
    });
    EXPECT_FALSE(Queue().RemoveRows({0, 1}));
    EXPECT_FALSE(Queue().RemoveAllRows());
    EXPECT_EQ(Queue().RowCount(), 3);
    EXPECT_TRUE(Queue().RemoveRows({2}));
    // Finished with no process, the row may leave again, and RemoveAllRows empties the queue.
    m_service->ModifyRow(9003, [](ListFile_Process& row) {
        row.state = JobState_Finished;
        row.job.status = JobStatus_Completed;
        row.pid = -1;
    });
    EXPECT_TRUE(Queue().RemoveAllRows());
    EXPECT_EQ(Queue().RowCount(), 0);
}

TEST_F(ConvertQueueTest, RefusedPreparedCommandGivesTheJobsBack)
{
    PutRows(3);
    // The preparing step chooses keys 9001 and 9003, rewrites their outputs to "/new/…" and clears
    // their ticks. Returning true asks for the command to be queued.
    const auto rename = [this](std::vector<uint32_t>* keys) {
        *keys = {9001, 9003};
        for (uint32_t key : *keys)
            m_service->ModifyRow(key, [](ListFile_Process& row) {
                row.job.outputPath = "/new/" + row.job.sourcePath;
                row.job.elapsedTicks = 0;
            });
        return true;
    };
    m_service->ModifyRow(9001, [](ListFile_Process& row) { row.job.elapsedTicks = 60; });

    // Nothing to start: nothing queued, nothing changed.
    EXPECT_EQ(Queue().SubmitPrepared(JobCommand_Start, [](std::vector<uint32_t>*) { return false; }), -1);
    EXPECT_EQ(Waiting(), 0);

    // Taken: the names stay and the command holds the keys.
    EXPECT_EQ(Queue().SubmitPrepared(JobCommand_Start, rename), 1);
    EXPECT_EQ(Row(9001).job.outputPath, "/new/a");
    EXPECT_TRUE(Queue().Read().commandsUnderWay);
    {
        auto guard = ServiceTestAccess::Lock(*m_service);
        // Popping the command leaves the queue empty again before it is filled below.
        std::unique_ptr<ServiceCommand> command = ServiceTestAccess::CommandQueue(*m_service).Pop();
        ASSERT_TRUE(command);
        EXPECT_EQ(command->code, JobCommand_Start);
        EXPECT_EQ(command->keys, (std::vector<uint32_t>{9001, 9003}));
    }

    // Refused by a full queue: every row as it was.
    for (uint32_t key : {9001u, 9003u})
        m_service->ModifyRow(key, [](ListFile_Process& row) {
            row.job.outputPath = "/old/" + row.job.sourcePath;
            row.job.elapsedTicks = 60;
        });
    // Pause commands on key 9002 fill the queue to MaxWaiting, so Submit and SubmitPrepared find
    // no room.
    while (Queue().CommandQueueHasRoom())
        ASSERT_TRUE(Queue().Submit(JobCommand_Pause, {9002}));
    EXPECT_EQ(Waiting(), LinkedQueue::MaxWaiting);
    EXPECT_FALSE(Queue().Submit(JobCommand_Stop, {9002}));
    // 0 means the command was refused. The rename still ran, yet both rows show their values from
    // before it: "/old/a" with 60 ticks.
    EXPECT_EQ(Queue().SubmitPrepared(JobCommand_Start, rename), 0);
    EXPECT_EQ(Row(9001).job.outputPath, "/old/a");
    EXPECT_EQ(Row(9001).job.elapsedTicks, 60);
    EXPECT_EQ(Row(9003).job.outputPath, "/old/c");
    EXPECT_EQ(Waiting(), LinkedQueue::MaxWaiting);
}
