#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ServiceFixture.h"
#include "common/JobCodes.h"
#include "common/JobProtocol.h"
#include "common/LogFileName.h"
#include "common/ProcessStatusBlock.h"
#include "common/ProcessStatusChannel.h"
#include "common/SharedJobBlock.h"
#include "common/ThreadLib.h"
#include "core/PostedMessage.h"
#include "core/WorkerThreadCount.h"
#include "engine/SplitPartName.h"
#include "platform/NamedSharedMemory.h"
#include "platform/ObjectName.h"
#include "support/Probe.h"
#include "support/ServiceTestAccess.h"
#include "support/TestClips.h"

using namespace qxtest;

namespace {

int64_t Ms(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace

TEST_F(ServiceTest, ThreeRowsWithTwoRunningSlots)
{
    MakeService(2);  // "Max Process Number" 1
    const uint32_t a = AddRow(Job("a.mp4"));
    const uint32_t b = AddRow(Job("b.mp4"));
    const uint32_t c = AddRow(Job("c.mp4"));
    std::map<uint32_t, std::vector<int32_t>> seen;
    for (uint32_t key : {a, b, c})
        seen[key].push_back(State(key));
    ASSERT_EQ(Push(JobCommand_Start, {a, b, c}), 1);

    // Watch every row's state as it moves. The times are those of this
    // thread's looks, which a loaded machine may delay by any amount: only
    // bounds that such a delay cannot break are checked.
    // The last look at which the row was not yet Finished: its final report
    // was handled after it.
    std::map<uint32_t, Clock::time_point> lastUnfinishedAt;
    bool cLeftQueue = false;
    bool slotFreeWhenCStarted = false;
    auto watch = [&] {
        for (uint32_t key : {a, b, c}) {
            // As the window's progress timer does: a read-modify-write of the
            // row under the service's lock, which never undoes a report.
            m_service->ModifyRow(key, [](ListFile_Process& row) {
                if (row.job.status == JobStatus_Converting)
                    ++row.job.elapsedTicks;
            });
            const Clock::time_point now = Clock::now();
            int32_t state = State(key);
            if (state != JobState_Finished)
                lastUnfinishedAt[key] = now;
            if (key == c && !cLeftQueue && state != JobState_Idle && state != JobState_Queued) {
                cLeftQueue = true;
                slotFreeWhenCStarted = State(a) == JobState_Finished || State(b) == JobState_Finished;
            }
            if (seen[key].empty() || seen[key].back() != state)
                seen[key].push_back(state);
        }
        return State(a) == JobState_Finished && State(b) == JobState_Finished && State(c) == JobState_Finished;
    };
    ASSERT_TRUE(PumpUntil(watch, 90000)) << "rows' states now: " << State(a) << ' ' << State(b) << ' ' << State(c);

    // Per row: WM_ITEM_EVENT (key, 2) 500 ms after its final report was
    // handled, then WM_JOB_ENDED (0, 4) 1000 ms after that. Rows that end
    // close together may interleave their messages.
    ASSERT_TRUE(PumpUntil([&] { return m_receiver.messages.size() >= 6; }, 20000));
    PumpFor(300);
    const auto& msgs = m_receiver.messages;
    ASSERT_EQ(msgs.size(), 6u);
    std::vector<uint32_t> itemKeys;
    size_t items = 0, ended = 0;
    Clock::time_point earliestHandled = Clock::time_point::max();
    for (const auto& [key, at] : lastUnfinishedAt)
        earliestHandled = std::min(earliestHandled, at);
    for (const SeenMessage& msg : msgs) {
        if (msg.message == WM_ITEM_EVENT) {
            ++items;
            EXPECT_EQ(msg.lParam, 2);
            const auto key = static_cast<uint32_t>(msg.wParam);
            itemKeys.push_back(key);
            ASSERT_TRUE(lastUnfinishedAt.count(key)) << key;
            EXPECT_GE(Ms(msg.at - lastUnfinishedAt[key]), 450);
        } else {
            ++ended;
            EXPECT_EQ(msg.message, WM_JOB_ENDED);
            EXPECT_EQ(msg.wParam, 0u);
            EXPECT_EQ(msg.lParam, 4);
            EXPECT_GE(Ms(msg.at - earliestHandled), 1450);
        }
        // Every job's end follows its row's WM_ITEM_EVENT.
        EXPECT_LE(ended, items);
    }
    std::sort(itemKeys.begin(), itemKeys.end());
    EXPECT_EQ(itemKeys, (std::vector<uint32_t>{a, b, c}));
    // The states each row went through, in order (a look that came late may
    // have missed a short one).
    auto inOrder = [](const std::vector<int32_t>& states, const std::vector<int32_t>& order) {
        size_t at = 0;
        for (int32_t state : states) {
            while (at < order.size() && order[at] != state)
                ++at;
            if (at == order.size())
                return false;
        }
        return true;
    };
    for (uint32_t key : {a, b}) {
        EXPECT_TRUE(inOrder(seen[key], {JobState_Idle, JobState_Starting, JobState_Converting, JobState_Finished}))
            << ::testing::PrintToString(seen[key]);
        EXPECT_EQ(seen[key].front(), JobState_Idle);
    }
    // c waited for a slot and took it once one of the first two had finished.
    EXPECT_TRUE(
        inOrder(seen[c], {JobState_Idle, JobState_Queued, JobState_Starting, JobState_Converting, JobState_Finished}))
        << ::testing::PrintToString(seen[c]);
    ASSERT_GE(seen[c].size(), 2u);
    EXPECT_EQ(seen[c][1], JobState_Queued);
    EXPECT_TRUE(slotFreeWhenCStarted);

    for (uint32_t key : {a, b, c}) {
        ListFile_Process row = Row(key);
        EXPECT_EQ(row.job.status, JobStatus_Completed);
        EXPECT_EQ(row.pid, -1);
        EXPECT_EQ(row.job.totalSeconds, 10);  // its progress was shown
        if (key != c) {                       // c may finish while the reader still posts a's and b's ends
            EXPECT_GT(row.job.elapsedTicks, 0);
        }
        ProbeResult probe = Probe(row.job.outputPath);
        ASSERT_TRUE(probe.ok) << row.job.outputPath;
        ASSERT_NE(probe.First("video"), nullptr);
        EXPECT_EQ(probe.First("video")->Int("width"), 320);
        EXPECT_NEAR(probe.Duration(), 10.0, 0.5);
    }

    EXPECT_EQ(m_service->LiveWorkerEntries(), 0);
}

namespace {

// The shared job block as the workers see it: the target and the command of
// the last command sent.
struct JobBlockView {
    NamedSharedMemory memory;
    JobBlockView() { memory.CreateOrOpen(kJobBlockName, sizeof(SharedJobBlock)); }
    int32_t Target() const { return static_cast<const SharedJobBlock*>(memory.Data())->target; }
    int32_t Command() const { return static_cast<const SharedJobBlock*>(memory.Data())->command; }
};

int32_t BlockHeartbeat(const NamedSharedMemory& block)
{
    return LoadStatusField(static_cast<const ProcessStatusBlock*>(block.Data())->heartbeat);
}

int32_t BlockState(const NamedSharedMemory& block)
{
    return LoadStatusField(static_cast<const ProcessStatusBlock*>(block.Data())->state);
}

// Waits until the worker's status block says Finished; a wait that gives up
// says what the block and the row showed.
::testing::AssertionResult WaitBlockFinished(const NamedSharedMemory& block,
                                             const std::function<std::string()>& describeRow)
{
    if (PumpUntil([&] { return BlockState(block) == JobState_Finished; }, kLongConversionMs))
        return ::testing::AssertionSuccess();
    const auto* view = static_cast<const ProcessStatusBlock*>(block.Data());
    return ::testing::AssertionFailure() << "the status block has state " << BlockState(block) << ", "
                                         << LoadStatusField(view->secondsDone) << " of "
                                         << LoadStatusField(view->totalSeconds) << " s done; " << describeRow();
}

size_t CountMessages(const std::vector<SeenMessage>& msgs, int message)
{
    return static_cast<size_t>(
        std::count_if(msgs.begin(), msgs.end(), [message](const SeenMessage& m) { return m.message == message; }));
}

// A finished row's worker is gone, the window was told once of the row and
// once of the job, and the 10-second output stays whole.
void ExpectFinishedOutputKept(const MessageRecorder& receiver, const std::string& output, int pid)
{
    EXPECT_TRUE(WaitProcessGone(pid, 5000));
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(receiver.messages, WM_JOB_ENDED) == 1; }, 5000));
    EXPECT_EQ(CountMessages(receiver.messages, WM_ITEM_EVENT), 1u);
    PumpFor(300);  // an output deletion would have happened by now
    ProbeResult probe = Probe(output);
    ASSERT_TRUE(probe.ok);
    EXPECT_NEAR(probe.Duration(), 10.0, 0.5);
}

std::vector<std::string> SortedSplitParts(const std::string& outputPath)
{
    std::vector<std::string> parts = ExistingSplitParts(outputPath);
    std::sort(parts.begin(), parts.end());
    return parts;
}

// True once the process runs no more: gone, or ended and not yet reaped.
bool ProcessEnded(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    return close == std::string::npos || stat.compare(close, 4, ") Z ") == 0 || stat.compare(close, 4, ") X ") == 0;
}

// How often a thread of this process has been switched out: every wake-up of
// a waiting thread counts once.
long ContextSwitches(uint32_t threadId)
{
    std::ifstream in("/proc/self/task/" + std::to_string(threadId) + "/status");
    long total = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            total += std::atol(line.c_str() + line.find(':') + 1);
    }
    return total;
}

}  // namespace

TEST_F(ServiceTest, PauseQueuePauseAndResume)
{
    MakeService(1);
    const uint32_t a = AddRow(Job("a.mp4", Length::Long));
    const uint32_t b = AddRow(Job("b.mp4", Length::VeryLong));
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Converting, JobStatus_Converting, 15000));
    const int32_t pidA = Row(a).pid;
    ASSERT_GT(pidA, 0);

    // Pause: the worker's heartbeat stands still.
    ASSERT_EQ(Push(JobCommand_Pause, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Paused, JobStatus_Paused, 5000));
    NamedSharedMemory statusA;
    ASSERT_TRUE(statusA.CreateOrOpen(StatusBlockName(pidA), sizeof(ProcessStatusBlock)));
    PumpFor(200);
    const int32_t beat = BlockHeartbeat(statusA);
    const int32_t secondsDone = Row(a).job.secondsDone;
    PumpFor(700);
    EXPECT_EQ(BlockHeartbeat(statusA), beat);
    EXPECT_EQ(BlockState(statusA), JobState_Paused);
    EXPECT_EQ(Row(a).job.secondsDone, secondsDone);

    // The only running slot goes to b.
    ASSERT_EQ(Push(JobCommand_Start, {b}), 1);
    ASSERT_TRUE(WaitStateAndStatus(b, JobState_Converting, JobStatus_Converting, 15000));

    // Start on the paused row with no slot free: it waits and keeps its worker.
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_QueuedPaused, JobStatus_Waiting, 5000));
    EXPECT_EQ(Row(a).pid, pidA);
    EXPECT_FALSE(ProcessGone(pidA));
    JobBlockView jobBlock;
    const int32_t lastTarget = jobBlock.Target();
    const int32_t lastCommand = jobBlock.Command();
    EXPECT_EQ(lastTarget, 0);  // b's worker claimed its Start; nothing waits
    EXPECT_EQ(lastCommand, JobCommand_Start);

    // Pause again: Paused at once, nothing sent to the worker.
    ASSERT_EQ(Push(JobCommand_Pause, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Paused, JobStatus_Paused, 5000));
    PumpFor(1500);  // the scheduler has had its turn: still nothing sent
    EXPECT_EQ(jobBlock.Target(), lastTarget);
    EXPECT_EQ(jobBlock.Command(), lastCommand);
    EXPECT_EQ(State(a), JobState_Paused);
    EXPECT_EQ(BlockState(statusA), JobState_Paused);
    EXPECT_EQ(BlockHeartbeat(statusA), beat);

    // Free the slot, then Start resumes the same worker, which completes.
    ASSERT_EQ(Push(JobCommand_Stop, {b}), 1);
    ASSERT_TRUE(WaitStateAndStatus(b, JobState_Stopped, JobStatus_Stopped, 5000));
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(PumpUntil([&] { return BlockHeartbeat(statusA) > beat; }, 5000));
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Finished, JobStatus_Completed, kLongConversionMs));
    ProbeResult probe = Probe(Row(a).job.outputPath);
    ASSERT_TRUE(probe.ok);
    EXPECT_NEAR(probe.Duration(), 10.0, 0.5);
    EXPECT_TRUE(WaitProcessGone(pidA, 5000));
}

TEST_F(ServiceTest, StopConvertingQueuedAndCompletedRows)
{
    MakeService(1);
    const uint32_t done = AddRow(Job("done.mp4"));
    const uint32_t conv = AddRow(Job("conv.mp4", Length::VeryLong));
    const uint32_t queued = AddRow(Job("queued.mp4"));

    ASSERT_EQ(Push(JobCommand_Start, {done}), 1);
    ASSERT_TRUE(WaitStateAndStatus(done, JobState_Finished, JobStatus_Completed, 30000));
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(m_receiver.messages, WM_JOB_ENDED) == 1; }, 5000));

    ASSERT_EQ(Push(JobCommand_Start, {conv}), 1);
    ASSERT_TRUE(WaitStateAndStatus(conv, JobState_Converting, JobStatus_Converting, 15000));
    const std::string partial = Row(conv).job.outputPath;
    ASSERT_TRUE(PumpUntil([&] { return FileSize(partial) > 0; }, 10000));
    const int32_t pid = Row(conv).pid;

    // A queued row is reset without touching any worker.
    ASSERT_EQ(Push(JobCommand_Start, {queued}), 1);
    ASSERT_TRUE(WaitStateAndStatus(queued, JobState_Queued, JobStatus_Waiting, 5000));
    ASSERT_EQ(Push(JobCommand_Stop, {queued}), 1);
    ASSERT_TRUE(WaitStateAndStatus(queued, JobState_Idle, JobStatus_None, 5000));
    EXPECT_EQ(Row(queued).pid, -1);
    EXPECT_EQ(Row(conv).pid, pid);
    EXPECT_EQ(State(conv), JobState_Converting);

    // The converting row: its worker ends at once, the partial output goes.
    m_receiver.messages.clear();
    ASSERT_EQ(Push(JobCommand_Stop, {conv}), 1);
    ASSERT_TRUE(WaitStateAndStatus(conv, JobState_Stopped, JobStatus_Stopped, 8000));
    EXPECT_EQ(Row(conv).pid, -1);
    EXPECT_TRUE(WaitProcessGone(pid, 3000));
    EXPECT_TRUE(PumpUntil([&] { return !FileExists(partial); }, 3000));
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(m_receiver.messages, WM_JOB_ENDED) == 1; }, 5000));

    // A completed row: nothing happens to it or its output.
    ASSERT_EQ(Push(JobCommand_Stop, {done}), 1);
    PumpFor(1500);
    EXPECT_EQ(State(done), JobState_Finished);
    EXPECT_EQ(Status(done), JobStatus_Completed);
    EXPECT_TRUE(FileExists(Row(done).job.outputPath));
    EXPECT_EQ(CountMessages(m_receiver.messages, WM_ITEM_EVENT), 0u);
    EXPECT_EQ(CountMessages(m_receiver.messages, WM_JOB_ENDED), 1u);
    EXPECT_EQ(State(queued), JobState_Idle);  // never started by the scheduler
}

TEST_F(ServiceTest, StopAfterTheFinalReportKeepsTheFinishedOutput)
{
    MakeService(2);
    const uint32_t a = AddRow(Job("a.mp4", Length::Long));
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Converting, JobStatus_Converting, 15000));
    const int32_t pid = Row(a).pid;
    NamedSharedMemory status;
    ASSERT_TRUE(status.CreateOrOpen(StatusBlockName(pid), sizeof(ProcessStatusBlock)));

    // The progress reader is held at its next safe point, where it has no
    // report in hand: the worker's Finished report stays unread in the block
    // and the worker waits for its acknowledgement.
    ASSERT_EQ(ThreadSuspend(m_service->m_readerThread), 1);
    PumpFor(500);
    ASSERT_TRUE(WaitBlockFinished(status, [&] { return DescribeRow(a); }));
    ASSERT_EQ(State(a), JobState_Converting);

    // Stop now finds the row converting, but its worker has finished.
    ASSERT_EQ(Push(JobCommand_Stop, {a}), 1);
    ASSERT_TRUE(PumpUntil(
        [&] {
            auto guard = ServiceTestAccess::Lock(*m_service);
            return ServiceTestAccess::Executing(*m_service) == nullptr &&
                   ServiceTestAccess::CommandQueue(*m_service).Count() == 0;
        },
        5000));
    EXPECT_FALSE(ProcessGone(pid));
    EXPECT_EQ(State(a), JobState_Converting);
    EXPECT_TRUE(FileExists(Row(a).job.outputPath));

    ASSERT_EQ(ThreadResume(m_service->m_readerThread), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Finished, JobStatus_Completed, 5000));
    EXPECT_EQ(Row(a).pid, -1);
    ExpectFinishedOutputKept(m_receiver, Row(a).job.outputPath, pid);
}

TEST_F(ServiceTest, WorkerOnAReusedPidIgnoresTheLeftoversOfADeadOne)
{
    MakeService(2);
    const uint32_t a = AddRow(Job("a.mp4"));  // the clip is made here, before the pids are read

    // The objects of dead workers, for the next process ids this system hands
    // out: a Finished report, published and never read.
    int32_t lastPid = 0;
    std::ifstream("/proc/sys/kernel/ns_last_pid") >> lastPid;
    if (lastPid <= 0)
        GTEST_SKIP() << "the last process id handed out cannot be read here";
    constexpr int32_t kRange = 300;
    std::vector<std::unique_ptr<ProcessStatusChannel>> leftovers;
    for (int32_t pid = lastPid + 1; pid <= lastPid + kRange; ++pid) {
        auto channel = std::make_unique<ProcessStatusChannel>();
        if (!channel->CreateOrOpen(pid))
            continue;
        StoreStatusField(channel->Block()->pid, pid);
        StoreStatusField(channel->Block()->state, JobState_Finished);
        StoreStatusField(channel->Block()->status, JobStatus_Completed);
        channel->Publish();
        leftovers.push_back(std::move(channel));
    }

    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    // The row reaches Finished only by the worker's own report: it converts
    // first, and the output is complete by then.
    int32_t pid = -1;
    bool converted = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const ListFile_Process row = Row(a);
            if (row.pid != -1)
                pid = row.pid;
            converted = converted || row.state == JobState_Converting;
            return row.state == JobState_Finished || row.state == JobState_Failed;
        },
        30000));
    if (pid != -1 && (pid <= lastPid || pid > lastPid + kRange))
        GTEST_SKIP() << "the worker's process id " << pid << " fell outside the prepared range";
    EXPECT_TRUE(converted);
    EXPECT_EQ(Status(a), JobStatus_Completed);
    ProbeResult probe = Probe(Row(a).job.outputPath);
    ASSERT_TRUE(probe.ok);
    EXPECT_NEAR(probe.Duration(), 10.0, 0.5);
}

TEST_F(ServiceTest, SecondCommandWaitsForTheFirstAndTheQueueHoldsTwenty)
{
    MakeService(5);
    // Three rows whose conversions fail at once, beside two real ones.
    std::vector<uint32_t> first;
    for (int i = 0; i < 3; ++i) {
        ConvertJob job = Job("f" + std::to_string(i) + ".mp4");
        job.sourcePath = m_out.File("missing" + std::to_string(i) + ".mp4");
        first.push_back(AddRow(job));
    }
    const uint32_t a = AddRow(Job("a.mp4", Length::Long));
    const uint32_t b = AddRow(Job("b.mp4", Length::Long));
    first.push_back(a);
    first.push_back(b);
    ASSERT_EQ(Push(JobCommand_Start, first), 1);
    ASSERT_EQ(Push(JobCommand_Pause, {a, b}), 1);

    // When the executor sends Pause (its code becomes the one the rows wait
    // for), both rows have reached Converting, the status Start waits for.
    // Nor are Pause's keys ever added to a wait list that still holds Start's.
    // This thread's looks may come late: the first look that finds Pause
    // sent (its code, or a row already paused by it) finds both rows past
    // Starting.
    bool pauseSeen = false;
    int32_t statusA = -1, statusB = -1;
    size_t longestWait = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            auto guard = ServiceTestAccess::Lock(*m_service);
            longestWait = std::max(longestWait, ServiceTestAccess::WaitList(*m_service).size());
            statusA = ServiceTestAccess::FileTable(*m_service)[a].job.status;
            statusB = ServiceTestAccess::FileTable(*m_service)[b].job.status;
            pauseSeen = m_service->m_lastCode.load() == JobCommand_Pause || statusA == JobStatus_Paused ||
                        statusB == JobStatus_Paused;
            return pauseSeen;
        },
        20000));
    EXPECT_TRUE(statusA == JobStatus_Converting || statusA == JobStatus_Paused) << statusA;
    EXPECT_TRUE(statusB == JobStatus_Converting || statusB == JobStatus_Paused) << statusB;
    ASSERT_TRUE(PumpUntil(
        [&] {
            longestWait = std::max(longestWait, m_service->WaitingKeys().size());
            return State(a) == JobState_Paused && State(b) == JobState_Paused;
        },
        5000));
    EXPECT_EQ(Status(a), JobStatus_Paused);
    EXPECT_EQ(Status(b), JobStatus_Paused);
    EXPECT_LE(longestWait, first.size());
    // A failing worker's final report may come after the real ones' pauses
    // on a busy machine: Start waits for Converting, which it shows first.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(WaitStateAndStatus(first[i], JobState_Failed, JobStatus_Failed, 10000));

    // Twenty commands wait; the 21st is refused and stays with its builder.
    // The executor, which takes a queued command at once, is held meanwhile
    // (it stops at its next safe point, before it takes one).
    ASSERT_EQ(ThreadSuspend(m_service->m_executorThread), 1);
    int taken = 0;
    for (int i = 0; i < 21; ++i)
        taken += Push(JobCommand_Pause, {1});
    EXPECT_EQ(taken, 20);
    auto extra = std::make_unique<ServiceCommand>();
    extra->code = JobCommand_Pause;
    EXPECT_EQ(m_service->PushCommand(extra), 0);
    EXPECT_NE(extra, nullptr);
    ASSERT_EQ(ThreadResume(m_service->m_executorThread), 1);
    EXPECT_TRUE(PumpUntil([&] { return m_service->PushCommand(extra) == 1; }, 10000));
}

TEST_F(ServiceTest, WorkerKilledFromOutsideFailsItsRow)
{
    MakeService(2);
    const uint32_t a = AddRow(Job("a.mp4", Length::VeryLong));
    const uint32_t b = AddRow(Job("b.mp4"));
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Converting, JobStatus_Converting, 15000));
    const int32_t pid = Row(a).pid;
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Failed, JobStatus_Failed, 8000));
    EXPECT_EQ(Row(a).pid, -1);
    EXPECT_TRUE(WaitProcessGone(pid, 3000));
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(m_receiver.messages, WM_JOB_ENDED) == 1; }, 5000));
    EXPECT_EQ(CountMessages(m_receiver.messages, WM_ITEM_EVENT), 0u);
    EXPECT_EQ(m_service->LiveWorkerEntries(), 0);

    // Later commands still run.
    ASSERT_EQ(Push(JobCommand_Start, {b}), 1);
    ASSERT_TRUE(WaitStateAndStatus(b, JobState_Finished, JobStatus_Completed, 30000));
}

TEST_F(ServiceTest, WorkerWhoseHeartbeatStopsIsEndedAndFailed)
{
    MakeService(2, BinDir(), true, 3000);
    const uint32_t a = AddRow(Job("a.mp4", Length::VeryLong));
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Converting, JobStatus_Converting, 15000));
    const int32_t pid = Row(a).pid;
    ASSERT_EQ(kill(pid, SIGSTOP), 0);  // alive, but silent
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Failed, JobStatus_Failed, 8000));
    EXPECT_TRUE(WaitProcessGone(pid, 3000));
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(m_receiver.messages, WM_JOB_ENDED) == 1; }, 5000));
}

// A worker that is alive but has not made its first report yet (a busy
// machine may hold it back for long) is judged by the start-up bound, not by
// the stall bound, and its start is sent to it again until it takes it. The
// program in the worker folder stops itself at once, before it becomes the
// real worker (same process), and is let go by the test after `holdMs`.
TEST_F(ServiceTest, WorkerHeldBackBeforeItsFirstReportIsJudgedByTheStartUpBound)
{
    constexpr int kStallMs = 3000;
    // Past the stall bound and past the wait of one send for the worker.
    const int heldPastBoundsMs = std::max(kStallMs * QX_TEST_WAIT_SCALE, kSendDoneTimeoutMs) + 3000;
    struct Case {
        const char* name;
        int startBoundMs;  // before scaling
        int holdMs;        // 0: held for good
        bool converts;
    } const cases[] = {
        {"held past the stall bound", 120000, heldPastBoundsMs, true},
        {"held past the start-up bound", 8000, 0, false},
    };
    TempDir folder;
    const std::string program = folder.File("Tovo");
    std::ofstream(program) << "#!/bin/sh\nkill -STOP $$\nexec '" << BinDir() << "/Tovo'\n";
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    auto stoppedProcess = [](int32_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeService(2, folder.Path(), true, kStallMs, c.startBoundMs);
        ConvertJob job = Job(std::string(c.name) + ".mp4");
        // A source of its own per case, so that each row has its own log.
        const std::string source = m_out.File(std::string(c.name) + "-source.mp4");
        std::filesystem::create_symlink(job.sourcePath, source);
        job.sourcePath = source;
        const uint32_t key = AddRow(job);
        const auto launched = Clock::now();
        ASSERT_EQ(Push(JobCommand_Start, {key}), 1);
        ASSERT_TRUE(PumpUntil([&] { return Row(key).pid > 0; }, 10000)) << DescribeRow(key);
        const int32_t pid = Row(key).pid;
        ASSERT_TRUE(PumpUntil([&] { return stoppedProcess(pid); }, 10000)) << "the worker never stopped itself";

        if (c.converts) {
            PumpFor(c.holdMs - static_cast<int>(Ms(Clock::now() - launched)));
            EXPECT_EQ(State(key), JobState_Starting) << DescribeRow(key);
            ASSERT_EQ(kill(pid, SIGCONT), 0) << "the worker was ended while it was held back";
            ASSERT_TRUE(WaitStateAndStatus(key, JobState_Finished, JobStatus_Completed, 60000));
            EXPECT_GT(FileSize(job.outputPath), 0);
        } else {
            ASSERT_TRUE(WaitStateAndStatus(key, JobState_Failed, JobStatus_Failed, 30000));
            EXPECT_GE(Ms(Clock::now() - launched), c.startBoundMs * QX_TEST_WAIT_SCALE);
            EXPECT_TRUE(WaitProcessGone(pid, 5000));
            EXPECT_FALSE(std::filesystem::exists(job.outputPath));
            std::ifstream in(LogFilePath(source), std::ios::binary);
            const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(log, "Conversion failed: the converter process did not start converting within " +
                               std::to_string(c.startBoundMs * QX_TEST_WAIT_SCALE / 1000) +
                               " seconds and was ended.\n==================Converting Finished! ");
        }
        EXPECT_TRUE(
            PumpUntil([&] { return m_service->WaitingKeys().empty() && m_service->LiveWorkerEntries() == 0; }, 10000));
        m_service->ShutdownService();
        m_service.reset();
    }
}

TEST_F(ServiceTest, MissingWorkerProgramFailsRowsThatStayStartable)
{
    TempDir folder;
    MakeService(2, folder.Path());
    EXPECT_EQ(m_service->WorkerPath(), folder.Path() + "/Tovo");
    const uint32_t a = AddRow(Job("a.mp4"));
    const uint32_t b = AddRow(Job("b.mp4"));
    ASSERT_EQ(Push(JobCommand_Start, {a, b}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Failed, JobStatus_Failed, 8000));
    ASSERT_TRUE(WaitStateAndStatus(b, JobState_Failed, JobStatus_Failed, 8000));
    EXPECT_EQ(Row(a).pid, -1);
    EXPECT_EQ(m_service->LiveWorkerEntries(), 0);
    EXPECT_TRUE(m_service->Queue().HasStartableRows());
    EXPECT_TRUE(m_service->Queue().CanStartSelection({0, 1}));
    EXPECT_TRUE(m_service->WaitingKeys().empty());

    // Once the program is there, the same rows start and complete.
    std::filesystem::copy_file(BinDir() + "/Tovo", folder.File("Tovo"));
    ASSERT_EQ(Push(JobCommand_Start, {a, b}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Finished, JobStatus_Completed, 30000));
    ASSERT_TRUE(WaitStateAndStatus(b, JobState_Finished, JobStatus_Completed, 30000));
}

TEST_F(ServiceTest, JobThatDoesNotFitTheBlockFailsWithItsReasonLogged)
{
    MakeService(2);
    ConvertJob job = Job("x.mp4");
    job.outputPath = m_out.Path() + "/" + std::string(300, 'o') + ".mp4";
    const uint32_t a = AddRow(job);
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Failed, JobStatus_Failed, 3000));
    EXPECT_EQ(Row(a).pid, -1);
    EXPECT_EQ(m_service->LiveWorkerEntries(), 0);
    std::ifstream log(LogFilePath(job.sourcePath));
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("outputPath"), std::string::npos) << text;
}

TEST_F(ServiceTest, ShutdownWithConvertingWorkersIsBoundedAndLeavesNoObjects)
{
    MakeService(3);
    const uint32_t a = AddRow(Job("a.mp4", Length::VeryLong));
    const uint32_t b = AddRow(Job("b.mp4", Length::VeryLong));
    ASSERT_EQ(Push(JobCommand_Start, {a, b}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Converting, JobStatus_Converting, 15000));
    ASSERT_TRUE(WaitStateAndStatus(b, JobState_Converting, JobStatus_Converting, 15000));
    const std::vector<int32_t> pids = {Row(a).pid, Row(b).pid};
    const uint32_t threads[] = {m_service->m_executorThread, m_service->m_readerThread, m_service->m_schedulerThread};

    auto begin = Clock::now();
    m_service->ShutdownService();
    EXPECT_LT(Ms(Clock::now() - begin), 10000);  // far below the bounds of a hung shut-down
    EXPECT_EQ(m_service->m_quit.load(), 1);
    for (uint32_t id : threads)
        EXPECT_EQ(ThreadExists(id), 0);
    auto late = std::make_unique<ServiceCommand>();
    EXPECT_EQ(m_service->PushCommand(late), 0);  // the queue is closed
    m_service.reset();
    for (int32_t pid : pids)
        EXPECT_TRUE(WaitProcessGone(pid, 5000)) << pid;

    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::SharedMemory, kJobBlockName));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Mutex, kJobFreeMutexName));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, kJobExecEventName));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, kJobDoneEventName));
    for (int32_t pid : pids) {
        EXPECT_FALSE(NamedObjectExists(NamedObjectKind::SharedMemory, StatusBlockName(pid)));
        EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Mutex, StatusMutexName(pid)));
        EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, StatusExecEventName(pid)));
        EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, StatusDoneEventName(pid)));
    }
    EXPECT_EQ(CountMessages(m_receiver.messages, WM_ITEM_EVENT), 0u);
}

TEST_F(ServiceTest, CommandTheWorkerNeverTakesEndsItAndFailsTheRow)
{
    MakeService(2);
    const uint32_t a = AddRow(Job("a.mp4", Length::VeryLong));
    const uint32_t b = AddRow(Job("b.mp4"));
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Converting, JobStatus_Converting, 15000));
    ASSERT_EQ(Push(JobCommand_Pause, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Paused, JobStatus_Paused, 5000));
    const int32_t pid = Row(a).pid;
    ASSERT_EQ(kill(pid, SIGSTOP), 0);  // its listener takes nothing any more

    // The resume is not taken within the send's bound: the worker is ended
    // and its row fails; nothing waits for it afterwards.
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Failed, JobStatus_Failed, 12000));
    EXPECT_TRUE(WaitProcessGone(pid, 3000));
    EXPECT_TRUE(PumpUntil([&] { return m_service->WaitingKeys().empty(); }, 3000));
    ASSERT_EQ(Push(JobCommand_Start, {b}), 1);
    ASSERT_TRUE(WaitStateAndStatus(b, JobState_Finished, JobStatus_Completed, 30000));
}

// Conversions too short for any of their 100 ms reports still show their
// progress in their rows before they end, up to the whole.
TEST_F(ServiceTest, ShortConversionsShowTheirProgress)
{
    MakeService(3);
    const std::string tiny =
        CustomClip("mpeg4_aac_160x120_1s.mp4",
                   {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=44100:duration=1", "-c:v", "mpeg4", "-c:a", "aac", "-shortest"});
    std::vector<uint32_t> keys;
    for (int i = 0; i < 6; ++i) {
        ConvertJob job = Job("tiny" + std::to_string(i) + ".mp4");
        job.sourcePath = tiny;
        job.video = {"mpeg4", 200, "25", 160, 120};
        keys.push_back(AddRow(job));
    }
    ASSERT_EQ(Push(JobCommand_Start, keys), 1);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::all_of(keys.begin(), keys.end(), [&](uint32_t key) { return State(key) == JobState_Finished; });
        },
        60000));
    for (uint32_t key : keys) {
        const ListFile_Process row = Row(key);
        EXPECT_EQ(row.job.status, JobStatus_Completed) << key;
        EXPECT_GT(row.job.heartbeat, 0) << key;
        EXPECT_EQ(row.job.totalSeconds, 1) << key;
        EXPECT_EQ(row.job.secondsDone, 1) << key;  // the whole of it
    }
}

TEST(WorkerThreadCount, SharesTheCoresAmongTheConversionsAtOnce)
{
    struct Case {
        int32_t cores, atOnce, threads;
    } const cases[] = {
        {8, 1, 12},                           // a lone file gets the machine
        {8, 3, 4},                            // a full queue of the default three shares it
        {8, 8, 2},   {1, 1, 2},   {1, 3, 1},  // never fewer than one
        {2, 10, 1},  {64, 1, 16},             // never more than the bound
        {64, 3, 16}, {64, 8, 12}, {0, 0, 2},  // nonsense counts as one
        {-4, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkerThreadCount(c.cores, c.atOnce), c.threads) << c.cores << " cores, " << c.atOnce << " at once";
}

// The service hands each worker its share of the cores, counted when it is
// launched: a lone row has the machine, rows started together share it.
TEST_F(ServiceTest, WorkersGetTheirShareOfTheCores)
{
    MakeService(2);
    auto job = [&](const std::string& name) {
        ConvertJob j = Job(name + ".mp4");
        // A source of its own per row, so that each has its own log.
        j.sourcePath = m_out.File(name + "-source.mp4");
        std::filesystem::create_symlink(Clip("h264_aac_1280x720_10s.mp4"), j.sourcePath);
        return j;
    };
    auto loggedThreads = [](const ConvertJob& j) {
        std::ifstream in(LogFilePath(j.sourcePath));
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = log.find("Threads: ");
        return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + 9);
    };
    const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());

    const uint32_t lone = AddRow(job("lone"));
    ASSERT_EQ(Push(JobCommand_Start, {lone}), 1);
    ASSERT_TRUE(WaitStateAndStatus(lone, JobState_Finished, JobStatus_Completed, 60000));
    EXPECT_EQ(loggedThreads(Row(lone).job), WorkerThreadCount(cores, 1));

    // Three rows, two running slots: the first two share the machine.
    const std::vector<uint32_t> rows = {AddRow(job("q1")), AddRow(job("q2")), AddRow(job("q3"))};
    ASSERT_EQ(Push(JobCommand_Start, rows), 1);
    for (uint32_t key : rows)
        ASSERT_TRUE(WaitStateAndStatus(key, JobState_Finished, JobStatus_Completed, 90000)) << key;
    EXPECT_EQ(loggedThreads(Row(rows[0]).job), WorkerThreadCount(cores, 2));
    EXPECT_EQ(loggedThreads(Row(rows[1]).job), WorkerThreadCount(cores, 2));
    // The third starts when a slot frees: alone or beside the other.
    const int32_t third = loggedThreads(Row(rows[2]).job);
    EXPECT_TRUE(third == WorkerThreadCount(cores, 1) || third == WorkerThreadCount(cores, 2)) << third;
}

// A row whose worker ends without a final report (killed from outside, or hung
// and ended by the service) fails and leaves none of what its worker wrote,
// as a stopped row does: the output, or every part of a split output. Parts of
// the same series that were there before the worker was launched stay.
TEST_F(ServiceTest, RowEndedWithoutItsWorkersReportLeavesNoOutput)
{
    enum class End { Killed, Hung, Stopped };
    struct Case {
        const char* name;
        End end;
        bool split;
    } const cases[] = {
        {"killed", End::Killed, false},  {"killed-split", End::Killed, true},   {"hung", End::Hung, false},
        {"hung-split", End::Hung, true}, {"stopped-split", End::Stopped, true},
    };
    MakeService(2, BinDir(), true, 3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertJob job = Job(std::string(c.name) + ".mp4", Length::VeryLong);
        std::vector<std::string> earlier;
        if (c.split) {
            job.splitDuration = 2000000;  // a part per 2 s of the 30 s clip
            // Parts of an earlier run of the same output: the worker goes on
            // from part 3.
            for (const char* part : {"--1.mp4", "--2.mp4"}) {
                earlier.push_back(m_out.File(c.name + std::string(part)));
                std::ofstream(earlier.back()) << "earlier";
            }
        }
        const uint32_t key = AddRow(job);
        m_receiver.messages.clear();
        ASSERT_EQ(Push(JobCommand_Start, {key}), 1);
        ASSERT_TRUE(WaitStateAndStatus(key, JobState_Converting, JobStatus_Converting, 15000));
        const int32_t pid = Row(key).pid;
        // Written: the output, or two parts of its own.
        const std::string written = c.split ? m_out.File(c.name + std::string("--4.mp4")) : job.outputPath;
        ASSERT_TRUE(PumpUntil([&] { return FileSize(written) > 0; }, 20000));
        ASSERT_EQ(State(key), JobState_Converting);

        int32_t endState = JobState_Failed;
        switch (c.end) {
        case End::Killed: ASSERT_EQ(kill(pid, SIGKILL), 0); break;
        case End::Hung:
            ASSERT_EQ(kill(pid, SIGSTOP), 0);  // alive, but silent
            break;
        case End::Stopped:
            ASSERT_EQ(Push(JobCommand_Stop, {key}), 1);
            endState = JobState_Stopped;
            break;
        }
        ASSERT_TRUE(WaitState(key, endState, 15000));
        EXPECT_EQ(Row(key).pid, -1);
        EXPECT_TRUE(WaitProcessGone(pid, 5000));
        EXPECT_TRUE(PumpUntil(
            [&] { return !FileExists(job.outputPath) && SortedSplitParts(job.outputPath) == earlier; }, 5000));
        EXPECT_FALSE(FileExists(job.outputPath));
        EXPECT_EQ(SortedSplitParts(job.outputPath), earlier);
        ASSERT_TRUE(PumpUntil([&] { return CountMessages(m_receiver.messages, WM_JOB_ENDED) == 1; }, 5000));
        EXPECT_EQ(m_service->LiveWorkerEntries(), 0);
    }
}

// A worker that has published its final report keeps what that report says,
// even when it dies before the report was read: a finished output stays.
TEST_F(ServiceTest, WorkerThatDiesAfterItsFinalReportKeepsItsOutput)
{
    MakeService(2);
    const uint32_t a = AddRow(Job("a.mp4", Length::Long));
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Converting, JobStatus_Converting, 15000));
    const int32_t pid = Row(a).pid;
    NamedSharedMemory status;
    ASSERT_TRUE(status.CreateOrOpen(StatusBlockName(pid), sizeof(ProcessStatusBlock)));

    // The reader is held where it has no report in hand, so the Finished
    // report stays unread while the worker is killed.
    ASSERT_EQ(ThreadSuspend(m_service->m_readerThread), 1);
    PumpFor(500);
    ASSERT_TRUE(WaitBlockFinished(status, [&] { return DescribeRow(a); }));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(PumpUntil([&] { return ProcessEnded(pid); }, 5000));  // not yet reaped
    ASSERT_EQ(ThreadResume(m_service->m_readerThread), 1);

    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Finished, JobStatus_Completed, 5000));
    ExpectFinishedOutputKept(m_receiver, Row(a).job.outputPath, pid);
}

// Two sources whose paths differ only in "/" and "-" are converted at once,
// each with a log of its own that holds its own conversion alone.
TEST_F(ServiceTest, SourcesWithLookAlikePathsKeepTheirLogsApart)
{
    MakeService(2);
    const std::string clip = Job("clip.mp4").sourcePath;
    std::filesystem::create_directories(m_out.File("x/a-b"));
    std::filesystem::create_directories(m_out.File("x/a"));
    const std::vector<std::string> sources = {m_out.File("x/a-b/c.mp4"), m_out.File("x/a/b-c.mp4")};
    std::vector<uint32_t> keys;
    for (size_t i = 0; i < sources.size(); ++i) {
        std::filesystem::create_symlink(clip, sources[i]);
        ConvertJob job = Job("out" + std::to_string(i) + ".mp4");
        job.sourcePath = sources[i];
        keys.push_back(AddRow(job));
    }
    ASSERT_NE(LogFilePath(sources[0]), LogFilePath(sources[1]));
    ASSERT_EQ(Push(JobCommand_Start, keys), 1);
    for (uint32_t key : keys)
        ASSERT_TRUE(WaitStateAndStatus(key, JobState_Finished, JobStatus_Completed, 60000)) << key;

    auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    };
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        std::ifstream in(LogFilePath(source), std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(log.rfind("==================Converting Start", 0), 0u) << log;
        EXPECT_EQ(count(log, "==================Converting Start"), 1u) << log;
        EXPECT_EQ(count(log, "==================Converting Finished! "), 1u) << log;
        EXPECT_NE(log.find(source), std::string::npos) << log;  // FFmpeg names its input
    }
}

// A row whose worker ended without its final report has a log that says why:
// the lines the worker wrote stay, the reason follows on a line of its own,
// then the closing marker, once, as after a conversion that failed by itself.
TEST_F(ServiceTest, LostWorkersLogEndsWithWhyItFailed)
{
    enum class End { Signal, Hung, CommandNotTaken };
    struct Case {
        const char* name;
        End end;
        int signal;
        const char* reason;
    } const cases[] = {
        {"killed", End::Signal, SIGKILL, "Conversion failed: the converter process ended unexpectedly (signal 9)."},
        {"signalled", End::Signal, SIGUSR1, "Conversion failed: the converter process ended unexpectedly (signal 10)."},
        {"hung", End::Hung, SIGSTOP, "Conversion failed: the converter process stopped responding and was ended."},
        {"paused-hung", End::CommandNotTaken, SIGSTOP,
         "Conversion failed: the converter process stopped responding and was ended."},
    };
    const std::string startMarker = "==================Converting Start";
    const std::string finishMarker = "==================Converting Finished! ";
    auto readLog = [](const std::string& source) {
        std::ifstream in(LogFilePath(source), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    MakeService(2, BinDir(), true, 3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertJob job = Job(std::string(c.name) + ".mp4", Length::VeryLong);
        // A source of its own, so that each row has its own log.
        const std::string source = m_out.File(std::string(c.name) + "-source.mp4");
        std::filesystem::create_symlink(job.sourcePath, source);
        job.sourcePath = source;
        const uint32_t key = AddRow(job);
        ASSERT_EQ(Push(JobCommand_Start, {key}), 1);
        ASSERT_TRUE(WaitStateAndStatus(key, JobState_Converting, JobStatus_Converting, 15000));
        const int32_t pid = Row(key).pid;
        // The worker has written its own lines: the output is being written.
        ASSERT_TRUE(PumpUntil([&] { return FileSize(job.outputPath) > 0; }, 20000));
        ASSERT_TRUE(PumpUntil([&] { return readLog(source).size() > startMarker.size(); }, 5000));

        if (c.end == End::CommandNotTaken) {
            ASSERT_EQ(Push(JobCommand_Pause, {key}), 1);
            ASSERT_TRUE(WaitStateAndStatus(key, JobState_Paused, JobStatus_Paused, 5000));
        }
        ASSERT_EQ(kill(pid, c.signal), 0);
        if (c.end == End::CommandNotTaken) {
            ASSERT_EQ(Push(JobCommand_Start, {key}), 1);  // the resume is never taken
        }
        ASSERT_TRUE(WaitStateAndStatus(key, JobState_Failed, JobStatus_Failed, 15000));
        EXPECT_TRUE(WaitProcessGone(pid, 5000));

        const std::string log = readLog(source);
        EXPECT_EQ(log.rfind(startMarker, 0), 0u) << log;
        const std::string end = std::string("\n") + c.reason + "\n" + finishMarker;
        ASSERT_GT(log.size(), startMarker.size() + end.size()) << log;
        EXPECT_EQ(log.substr(log.size() - end.size()), end) << log;
        EXPECT_EQ(log.find(finishMarker), log.size() - finishMarker.size()) << log;  // once
        EXPECT_EQ(log.find("Conversion failed"), log.rfind("Conversion failed")) << log;
        // The worker's own lines are kept before the reason.
        EXPECT_GT(log.size() - end.size(), startMarker.size() + 20) << log;
        ASSERT_TRUE(PumpUntil([&] { return m_service->LiveWorkerEntries() == 0; }, 5000));
    }
}

// A worker that ends before it has taken its job has not begun the row's log:
// the log left from an earlier conversion of the same source is replaced by
// the reason and the closing marker. The program that stands in for the
// worker ends with an exit code of its own before it takes anything.
TEST_F(ServiceTest, WorkerLostBeforeItsJobWritesTheLogAfresh)
{
    TempDir folder;
    const std::string program = folder.File("Tovo");
    std::ofstream(program) << "#!/bin/sh\nsleep 2\nexit 3\n";
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    MakeService(2, folder.Path());
    const ConvertJob job = Job("a.mp4");
    std::filesystem::create_directories(LogFolder());
    std::ofstream(LogFilePath(job.sourcePath)) << "==================Converting Start earlier lines\n"
                                                  "==================Converting Finished! ";
    const uint32_t key = AddRow(job);
    ASSERT_EQ(Push(JobCommand_Start, {key}), 1);
    ASSERT_TRUE(WaitStateAndStatus(key, JobState_Failed, JobStatus_Failed, 15000));

    std::ifstream in(LogFilePath(job.sourcePath), std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log,
              "Conversion failed: the converter process ended unexpectedly (exit code 3).\n"
              "==================Converting Finished! ");
    EXPECT_TRUE(PumpUntil([&] { return m_service->LiveWorkerEntries() == 0; }, 10000));
}

// With no worker and no command the service's threads wait without waking,
// after the start and after a conversion alike; a command pushed to threads
// that have long slept runs as at any other time, and the shut-down of an idle
// service ends its threads.
TEST_F(ServiceTest, IdleServiceSleepsAndStillWakesForWork)
{
    MakeService(2);
    const uint32_t a = AddRow(Job("a.mp4"));
    const uint32_t threads[] = {m_service->m_executorThread, m_service->m_readerThread, m_service->m_schedulerThread};
    const char* const names[] = {"executor", "reader", "scheduler"};
    auto expectAsleep = [&](const char* when) {
        PumpFor(2500);  // every thread has finished its last round
        long before[3];
        for (int i = 0; i < 3; ++i)
            before[i] = ContextSwitches(threads[i]);
        PumpFor(3000);
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(ContextSwitches(threads[i]) - before[i], 1) << names[i] << " " << when;
    };

    expectAsleep("after the start");
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Finished, JobStatus_Completed, 30000));
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(m_receiver.messages, WM_JOB_ENDED) == 1; }, 5000));
    ASSERT_EQ(m_receiver.messages.size(), 2u);
    EXPECT_EQ(m_receiver.messages[0].message, WM_ITEM_EVENT);
    EXPECT_EQ(m_receiver.messages[1].message, WM_JOB_ENDED);

    expectAsleep("after a conversion");
    // The same row once more, from threads that slept since.
    m_receiver.messages.clear();
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(PumpUntil([&] { return State(a) != JobState_Finished; }, 5000));
    ASSERT_TRUE(WaitStateAndStatus(a, JobState_Finished, JobStatus_Completed, 30000));
    ASSERT_TRUE(PumpUntil([&] { return CountMessages(m_receiver.messages, WM_JOB_ENDED) == 1; }, 5000));

    expectAsleep("before the shut-down");
    m_service->ShutdownService();
    EXPECT_EQ(m_service->m_quit.load(), 1);
    for (uint32_t id : threads)
        EXPECT_EQ(ThreadExists(id), 0);
}

// Objects of a worker that another user made first (under the process id the
// worker gets): the worker can take no job, its row fails, and the row's log
// names the object; once they are gone, the row converts. Only root can make
// another user's objects.
TEST_F(ServiceTest, WorkerObjectsAnotherUserMadeFirstAreNamedInTheRowsLog)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "Objects owned by another user can only be made as root; skipped.";
    MakeService(1);
    // The status blocks of the process ids the next processes get, each made
    // as another user would (the ids of threads elsewhere use some of them).
    std::ifstream lastPidFile("/proc/sys/kernel/ns_last_pid");
    int32_t lastPid = 0;
    lastPidFile >> lastPid;
    ASSERT_GT(lastPid, 0);
    // Removed at the end, whatever happens.
    struct MadeObjects {
        std::vector<std::string> paths;
        void Remove()
        {
            for (const std::string& path : paths)
                ::unlink(path.c_str());
            paths.clear();
        }
        ~MadeObjects() { Remove(); }
    } made;
    for (int32_t pid = lastPid + 1; pid <= lastPid + 3000; ++pid) {
        const std::string path = NamedObjectPath(NamedObjectKind::SharedMemory, StatusBlockName(pid));
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            continue;
        if (::fchown(fd, 65534, 65534) == 0)
            made.paths.push_back(path);
        ::close(fd);
    }
    const ConvertJob job = Job("f.mp4");
    const uint32_t a = AddRow(job);
    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    ASSERT_TRUE(WaitState(a, JobState_Failed, 30000));
    std::ifstream log(LogFilePath(job.sourcePath));
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    const bool named = std::any_of(made.paths.begin(), made.paths.end(), [&](const std::string& path) {
        return text ==
               "The conversion was not started: the converter's shared object " + path + " is held by another user.\n";
    });
    made.Remove();
    EXPECT_TRUE(named) << text;
    EXPECT_EQ(m_service->LiveWorkerEntries(), 0);

    ASSERT_EQ(Push(JobCommand_Start, {a}), 1);
    EXPECT_TRUE(WaitStateAndStatus(a, JobState_Finished, JobStatus_Completed, 60000));
}
