// The job protocol between processes: the block's fields and their limits,
// commands taken by the addressed worker alone, withdrawn or claimed at the
// bound, and final reports, with forked children playing the workers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ForkedChild.h"
#include "common/JobCodes.h"
#include "common/ProcessStatusChannel.h"
#include "common/SharedJobBlock.h"
#include "common/SharedJobChannel.h"
#include "common/Utf16Text.h"
#include "platform/NamedEvent.h"
#include "platform/ObjectName.h"

using qxtest::ForkedChild;
using Clock = std::chrono::steady_clock;

namespace {

long long MsSince(Clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

ConvertJob SampleJob()
{
    ConvertJob job;
    job.keepSource = 1;
    job.reconcileVariant = 2;
    job.sourcePath = "/home/anna/Vidéos/clip 1.mp4";
    job.outputPath = "/home/anna/out/clip 1 😀.avi";
    job.containerKey = "avi";
    job.extensionKey = "avi";
    job.audio = {"mp3", 2, 128.5f, 44100};
    job.video = {"mpeg4", 1200, "29.97", 640, 480};
    job.aspectMode = 2;
    job.secondsDone = 3;
    job.totalSeconds = 9;
    job.heartbeat = 4;
    job.status = 1;
    job.splitDuration = 600000000;
    job.splitSize = 10485760;
    job.spareInt3 = 77;
    return job;
}

// A path of `units` UTF-16 units: "/" and then "é" (one unit) repeated.
std::string PathOfUnits(std::size_t units)
{
    std::string path = "/";
    for (std::size_t i = 1; i < units; ++i)
        path += "é";
    return path;
}

template <typename T>
T At(const unsigned char* bytes, std::size_t offset)
{
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

}  // namespace

TEST(JobBlock, FieldsLandAtTheirOffsetsAndComeBackWhole)
{
    std::vector<unsigned char> raw(sizeof(SharedJobPart), 0xAB);
    auto* block = reinterpret_cast<SharedJobPart*>(raw.data());
    ConvertJob job = SampleJob();
    job.sourcePath = PathOfUnits(255);  // the longest that fits travels whole
    ASSERT_TRUE(CopyJobToBlock(job, block));

    const unsigned char* b = raw.data();
    EXPECT_EQ(At<int32_t>(b, 0x000), 1);
    EXPECT_EQ(At<int32_t>(b, 0x004), 2);
    EXPECT_EQ(At<uint16_t>(b, 0x008), u'/');
    EXPECT_EQ(At<uint16_t>(b, 0x00A), 0x00E9);            // é, UTF-16LE
    EXPECT_EQ(At<uint16_t>(b, 0x008 + 2 * 254), 0x00E9);  // the 255th unit
    EXPECT_EQ(At<uint16_t>(b, 0x008 + 2 * 255), 0);       // and its NUL
    EXPECT_EQ(At<uint16_t>(b, 0x408), 0);                 // empty spare text
    EXPECT_EQ(At<uint16_t>(b, 0x808), u'a');
    EXPECT_EQ(At<uint16_t>(b, 0x808 + 6), 0);
    EXPECT_EQ(At<uint16_t>(b, 0x830), u'm');
    EXPECT_EQ(At<uint16_t>(b, 0x844), u'm');
    EXPECT_EQ(At<uint16_t>(b, 0x858 + 4), u'.');
    EXPECT_EQ(At<int32_t>(b, 0xA58), 2);
    EXPECT_EQ(At<float>(b, 0xA5C), 128.5f);
    EXPECT_EQ(At<int32_t>(b, 0xA60), 44100);
    EXPECT_EQ(At<int32_t>(b, 0xA64), 1200);
    EXPECT_EQ(At<int32_t>(b, 0xA68), 640);
    EXPECT_EQ(At<int32_t>(b, 0xA6C), 480);
    EXPECT_EQ(At<int64_t>(b, 0xA70), 600000000);
    EXPECT_EQ(At<int64_t>(b, 0xA78), 10485760);
    EXPECT_EQ(At<int32_t>(b, 0xA80), 0);
    EXPECT_EQ(At<int32_t>(b, 0xA84), 77);
    EXPECT_EQ(At<int32_t>(b, 0xA88), 3);
    EXPECT_EQ(At<int32_t>(b, 0xA8C), 9);
    EXPECT_EQ(At<int32_t>(b, 0xA90), 4);
    EXPECT_EQ(At<int32_t>(b, 0xA94), 2);
    EXPECT_EQ(At<int32_t>(b, 0xA98), 1);
    EXPECT_EQ(At<uint32_t>(b, 0xA9C), 0xABABABABu);  // never written

    ConvertJob back;
    back.useFFmpeg = 5;  // not carried: stays
    CopyJobFromBlock(&back, *block);
    EXPECT_EQ(back.sourcePath, job.sourcePath);
    EXPECT_EQ(back.outputPath, job.outputPath);  // with a surrogate pair
    EXPECT_EQ(back.containerKey, "avi");
    EXPECT_EQ(back.extensionKey, "avi");
    EXPECT_TRUE(back.audio == job.audio);
    EXPECT_TRUE(back.video == job.video);
    EXPECT_EQ(back.keepSource, 1);
    EXPECT_EQ(back.reconcileVariant, 2);
    EXPECT_EQ(back.aspectMode, 2);
    EXPECT_EQ(back.splitDuration, job.splitDuration);
    EXPECT_EQ(back.splitSize, job.splitSize);
    EXPECT_EQ(back.spareInt3, 77);
    EXPECT_EQ(back.status, 1);
    EXPECT_EQ(back.useFFmpeg, 5);

    // A shorter text after a longer one leaves nothing of the old behind.
    job.sourcePath = "/a";
    ASSERT_TRUE(CopyJobToBlock(job, block));
    CopyJobFromBlock(&back, *block);
    EXPECT_EQ(back.sourcePath, "/a");
    EXPECT_EQ(At<uint16_t>(b, 0x008 + 2 * 100), 0);
}

TEST(JobBlock, TextsThatDoNotFitAreRefusedAndNothingIsWritten)
{
    struct Case {
        const char* field;
        void (*spoil)(ConvertJob&);
    };
    const Case cases[] = {
        {"sourcePath", [](ConvertJob& j) { j.sourcePath = PathOfUnits(256); }},
        {"outputPath", [](ConvertJob& j) { j.outputPath = std::string(300, 'x'); }},
        // 254 units and one character outside the BMP: 256 units.
        // clang-format off
        {"sourcePath", [](ConvertJob& j) { j.sourcePath = PathOfUnits(254) + "😀"; }},
        {"containerKey", [](ConvertJob& j) { j.containerKey = "abcdefghij"; }},
        {"audio.codecKey", [](ConvertJob& j) { j.audio.codecKey = "pcm_s16le_x"; }},
        {"video.frameRateText", [](ConvertJob& j) { j.video.frameRateText = std::string(256, '9'); }},
        {"sourcePath", [](ConvertJob& j) { j.sourcePath = "/bad\xff" "name.mp4"; }},  // not UTF-8
        {"outputPath", [](ConvertJob& j) { j.outputPath = std::string("/a\0b", 4); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        ConvertJob job = SampleJob();
        c.spoil(job);
        std::vector<unsigned char> raw(sizeof(SharedJobPart), 0x5A);
        const std::vector<unsigned char> before = raw;
        std::string field;
        EXPECT_FALSE(JobFitsBlock(job));
        EXPECT_FALSE(CopyJobToBlock(job, reinterpret_cast<SharedJobPart*>(raw.data()), &field)) << c.field;
        EXPECT_EQ(field, c.field);
        EXPECT_TRUE(raw == before) << c.field;
    }
    ConvertJob keys = SampleJob();
    keys.containerKey = "abcdefghi";  // 9 characters and the NUL fit
    EXPECT_TRUE(JobFitsBlock(keys));
}

TEST(JobBlock, Utf16ReadStopsAtFieldEndAndMendsLoneSurrogates)
{
    const char16_t noNul[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(Utf16ToUtf8(noNul, 2), "ab");
    const char16_t lone[3] = {0xD800, u'x', 0};
    EXPECT_EQ(Utf16ToUtf8(lone, 3), "\xEF\xBF\xBDx");
}

namespace {

// Plays a worker in a forked child: takes commands addressed to its own
// process id and reports each one through its status block (state =
// command, secondsDone = 1 when the job's source path came through intact).
// Ends on a quit.
void PlayWorker(const std::string& expectedSource)
{
    SharedJobChannel channel;
    ProcessStatusChannel status;
    const int32_t pid = getpid();
    if (!channel.CreateOrOpen() || !status.CreateOrOpen(pid))
        _exit(1);
    ForkedChild::SignalReady();
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
        ReceivedCommand cmd;
        if (!channel.TakeCommand(pid, kListenerPollMs, &cmd))
            continue;
        ConvertJob job;
        CopyJobFromBlock(&job, cmd.job);
        ProcessStatusBlock* b = status.Block();
        StoreStatusField(b->pid, pid);
        StoreStatusField(b->state, cmd.command);
        StoreStatusField(b->secondsDone, job.sourcePath == expectedSource ? 1 : 0);
        status.Publish();
        status.WaitAcknowledge(2000);
        if (cmd.command == JobCommand_Quit)
            _exit(0);
    }
    _exit(3);
}

}  // namespace

TEST(JobProtocol, CommandForTheMiddleWorkerIsTakenByItAlone)
{
    const std::string source = PathOfUnits(255);
    SharedJobChannel sender;
    ASSERT_TRUE(sender.CreateOrOpen());

    std::vector<std::unique_ptr<ForkedChild>> workers;
    std::vector<std::unique_ptr<ProcessStatusChannel>> reports;
    for (int i = 0; i < 3; ++i) {
        workers.push_back(std::make_unique<ForkedChild>([&] { PlayWorker(source); }));
        ASSERT_TRUE(workers.back()->WaitReady(5000));
        reports.push_back(std::make_unique<ProcessStatusChannel>());
        ASSERT_TRUE(reports.back()->CreateOrOpen(workers.back()->Pid()));
    }

    ListFile_Process row;
    row.job = SampleJob();
    row.job.sourcePath = source;
    row.pid = workers[1]->Pid();
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Start), SendResult_Taken);
    EXPECT_EQ(row.pid, workers[1]->Pid());  // the caller's row is not changed

    ProcessStatusBlock report{};
    ASSERT_TRUE(reports[1]->ReadReport(3000, &report));
    EXPECT_EQ(report.pid, workers[1]->Pid());
    EXPECT_EQ(report.state, JobCommand_Start);
    EXPECT_EQ(report.secondsDone, 1);  // 255 units came through whole
    EXPECT_FALSE(reports[0]->ReadReport(300, &report));
    EXPECT_FALSE(reports[2]->ReadReport(300, &report));

    // Each gets its own quit, in turn.
    for (int i : {2, 0, 1}) {
        row.pid = workers[i]->Pid();
        EXPECT_EQ(sender.SendCommand(row, JobCommand_Quit), SendResult_Taken) << i;
        ASSERT_TRUE(reports[i]->ReadReport(3000, &report)) << i;
        EXPECT_EQ(report.state, JobCommand_Quit);
        EXPECT_EQ(workers[i]->Join(), 0) << i;
    }
}

TEST(JobProtocol, CommandNobodyTakesIsWithdrawnAfterTheBound)
{
    SharedJobChannel sender;
    ASSERT_TRUE(sender.CreateOrOpen());
    ForkedChild worker([] { PlayWorker("/x.mp4"); });
    ASSERT_TRUE(worker.WaitReady(5000));
    ProcessStatusChannel report;
    ASSERT_TRUE(report.CreateOrOpen(worker.Pid()));

    // A process id with no worker behind it (our own: we do not listen).
    ListFile_Process row;
    row.job.sourcePath = "/x.mp4";
    row.pid = getpid();
    auto t0 = Clock::now();
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Start, 300), SendResult_NotTaken);
    EXPECT_GE(MsSince(t0), 295);
    EXPECT_LT(MsSince(t0), 3000);
    EXPECT_EQ(sender.Block()->target, 0);  // withdrawn: nobody takes it later
    ReceivedCommand none;
    EXPECT_FALSE(sender.TakeCommand(getpid(), 50, &none));

    // The next send to a live worker is judged by that worker alone.
    row.pid = worker.Pid();
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Pause), SendResult_Taken);
    ProcessStatusBlock got{};
    ASSERT_TRUE(report.ReadReport(3000, &got));
    EXPECT_EQ(got.state, JobCommand_Pause);

    // A row without a worker, or with a job that does not fit, is not sent.
    row.pid = -1;
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Start), SendResult_Refused);
    row.pid = worker.Pid();
    row.job.containerKey = "much-too-long";
    std::string field;
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Start, kSendDoneTimeoutMs, &field), SendResult_Refused);
    EXPECT_EQ(field, "containerKey");
    EXPECT_FALSE(report.ReadReport(300, &got));

    row.job.containerKey = "avi";
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Quit), SendResult_Taken);
    EXPECT_TRUE(report.ReadReport(3000, &got));
    EXPECT_EQ(worker.Join(), 0);
}

// A worker that claims the command just as the sender's bound runs out has
// it: the sender must not report it withdrawn (and have it sent again).
TEST(JobProtocol, CommandClaimedAsTheSenderGivesUpCountsAsTaken)
{
    SharedJobChannel sender, workerSide;
    ASSERT_TRUE(sender.CreateOrOpen());
    ASSERT_TRUE(workerSide.CreateOrOpen());
    NamedEvent exec, done;
    ASSERT_TRUE(exec.CreateOrOpen(kJobExecEventName, NamedEvent::ResetMode::Manual));
    ASSERT_TRUE(done.CreateOrOpen(kJobDoneEventName, NamedEvent::ResetMode::Automatic));

    const int32_t pid = getpid();  // nobody else listens for it
    std::atomic<bool> claimed{false};
    std::atomic<int32_t> commandSeen{0};
    // A worker that claims the command and answers only after the sender's
    // bound (as a listener that was descheduled right after its claim).
    std::thread slowWorker([&] {
        if (exec.Wait(3000) != WaitResult::Signaled)
            return;
        int32_t expected = pid;
        claimed = std::atomic_ref<int32_t>(workerSide.Block()->target).compare_exchange_strong(expected, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        commandSeen = LoadStatusField(workerSide.Block()->command);
        exec.Reset();
        done.Set();
    });
    ListFile_Process row;
    row.pid = pid;
    row.job.sourcePath = "/x.mp4";
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Stop, 100), SendResult_Taken);
    slowWorker.join();
    EXPECT_TRUE(claimed);
    EXPECT_EQ(commandSeen, JobCommand_Stop);  // the sender left the claimed command alone
    EXPECT_EQ(exec.Wait(0), WaitResult::Timeout);
}

// Listeners of other workers sleep out their look while a command that is
// not theirs waits, instead of waking for it again and again.
TEST(JobProtocol, OtherWorkersDoNotSpinWhileACommandWaits)
{
    SharedJobChannel sender, otherWorker;
    ASSERT_TRUE(sender.CreateOrOpen());
    ASSERT_TRUE(otherWorker.CreateOrOpen());
    std::atomic<bool> stop{false};
    std::atomic<int> looks{0};
    std::thread listener([&] {
        while (!stop) {
            ReceivedCommand command;
            EXPECT_FALSE(otherWorker.TakeCommand(1, kListenerPollMs, &command));
            ++looks;
        }
    });
    ListFile_Process row;
    row.pid = getpid();  // nobody takes it
    row.job.sourcePath = "/x.mp4";
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Start, 500), SendResult_NotTaken);
    stop = true;
    listener.join();
    // About one look per 100 ms; a listener that woke again at once would
    // have looked hundreds of times.
    EXPECT_LT(looks, 30);
}

TEST(JobProtocol, SenderGivesUpWhenTheBlockIsNotFree)
{
    SharedJobChannel sender;
    ASSERT_TRUE(sender.CreateOrOpen());
    ForkedChild other([] {
        NamedMutex m;
        if (!m.CreateOrOpen(kJobFreeMutexName) || !WaitSucceeded(m.Wait(1000)))
            _exit(1);
        ForkedChild::SignalReady();
        pause();
    });
    ASSERT_TRUE(other.WaitReady(5000));
    sender.Block()->command = 55;
    ListFile_Process row;
    row.pid = 4242;
    auto t0 = Clock::now();
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Start), SendResult_Busy);
    EXPECT_LT(MsSince(t0), 1000);
    EXPECT_EQ(sender.Block()->command, 55);  // nothing written
    other.Kill();
    other.Join();
    // The dead holder's mutex is recovered; the next send proceeds (and,
    // with nobody listening, is withdrawn).
    EXPECT_EQ(sender.SendCommand(row, JobCommand_Start, 100), SendResult_NotTaken);
}

TEST(JobProtocol, IdleReportIsNotSignalledAndAFinalOneWrittenForTheWorkerIs)
{
    ProcessStatusChannel window, worker;
    const int32_t pid = 999999;  // no process of that id needed here
    ASSERT_TRUE(window.CreateOrOpen(pid));
    window.WriteProcessId();
    ASSERT_TRUE(worker.CreateOrOpen(pid));
    EXPECT_EQ(worker.Block()->pid, pid);

    // The worker writes a report without signalling it: nothing to read.
    StoreStatusField(worker.Block()->state, JobState_Idle);
    ProcessStatusBlock got{};
    EXPECT_FALSE(window.ReadReport(150, &got));

    // The window program ends the worker and reports in its stead.
    EXPECT_TRUE(window.WriteFinalReport(JobState_Stopped, JobStatus_Stopped));
    ASSERT_TRUE(window.ReadReport(100, &got));
    EXPECT_EQ(got.state, JobState_Stopped);
    EXPECT_EQ(got.status, JobStatus_Stopped);
    EXPECT_TRUE(worker.WaitAcknowledge(0));  // the read was acknowledged

    worker.Close();
    window.Close();
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::SharedMemory, StatusBlockName(pid)));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Mutex, StatusMutexName(pid)));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, StatusExecEventName(pid)));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, StatusDoneEventName(pid)));
}

// A report the window program reads late: its acknowledgement belongs to it
// and not to the worker's next report, and the worker does not write the
// block again while a published report can still be read.
TEST(JobProtocol, LateReadsGetWholeReportsAndAcknowledgeOnlyTheirOwn)
{
    ProcessStatusChannel window, worker;
    const int32_t pid = 999980;  // no process of that id needed here
    ASSERT_TRUE(window.CreateOrOpen(pid));
    ASSERT_TRUE(worker.CreateOrOpen(pid));
    ProcessStatusBlock got{};
    auto publish = [&](int32_t secondsDone) {
        ASSERT_TRUE(WaitSucceeded(worker.TakeGate(100)));
        StoreStatusField(worker.Block()->state, JobState_Converting);
        StoreStatusField(worker.Block()->secondsDone, secondsDone);
        worker.Publish();
    };

    // Read after the worker stopped waiting for it.
    publish(1);
    EXPECT_FALSE(worker.WaitAcknowledge(50));
    ASSERT_TRUE(window.ReadReport(0, &got));
    EXPECT_EQ(got.secondsDone, 1);
    publish(2);
    EXPECT_TRUE(worker.SettledReportWasRead());
    EXPECT_FALSE(worker.WaitAcknowledge(50));  // the late acknowledgement was the first report's
    ASSERT_TRUE(window.ReadReport(0, &got));
    EXPECT_EQ(got.secondsDone, 2);
    EXPECT_TRUE(worker.WaitAcknowledge(0));

    // Never read: taken back before the next report is written.
    publish(3);
    EXPECT_FALSE(worker.WaitAcknowledge(50));
    ASSERT_TRUE(WaitSucceeded(worker.TakeGate(100)));
    EXPECT_FALSE(worker.SettledReportWasRead());
    EXPECT_FALSE(window.ReadReport(0, &got));  // nothing to read while the block is written
    StoreStatusField(worker.Block()->secondsDone, 4);
    worker.Publish();
    ASSERT_TRUE(window.ReadReport(0, &got));
    EXPECT_EQ(got.secondsDone, 4);
    EXPECT_TRUE(worker.WaitAcknowledge(0));

    // Taken by the window program and not yet acknowledged: the worker waits
    // for the acknowledgement before it writes again.
    publish(5);
    EXPECT_FALSE(worker.WaitAcknowledge(50));
    NamedEvent exec, done;
    ASSERT_TRUE(exec.CreateOrOpen(StatusExecEventName(pid), NamedEvent::ResetMode::Automatic));
    ASSERT_TRUE(done.CreateOrOpen(StatusDoneEventName(pid), NamedEvent::ResetMode::Automatic));
    ASSERT_EQ(exec.Wait(0), WaitResult::Signaled);  // the window program is in the middle of its read
    EXPECT_EQ(worker.TakeGate(50), WaitResult::Timeout);
    done.Set();
    ASSERT_TRUE(WaitSucceeded(worker.TakeGate(50)));
    EXPECT_TRUE(worker.SettledReportWasRead());
    EXPECT_FALSE(window.ReadReport(0, &got));
}

// A worker that wrote its own final report and was ended while it waited
// for the acknowledgement keeps that report: the window program's report
// in its stead must not turn a finished job into a stopped one.
TEST(JobProtocol, FinalReportInTheWorkersSteadNeverOverwritesTheWorkersOwn)
{
    const struct {
        int32_t state;
        int32_t status;
    } finals[] = {
        {JobState_Finished, JobStatus_Completed},
        {JobState_Failed, JobStatus_Failed},
        {JobState_Stopped, JobStatus_Stopped},
    };
    int32_t pid = 999990;
    for (const auto& f : finals) {
        ProcessStatusChannel window, worker;
        ASSERT_TRUE(window.CreateOrOpen(++pid));
        ASSERT_TRUE(worker.CreateOrOpen(pid));
        StoreStatusField(worker.Block()->state, f.state);
        StoreStatusField(worker.Block()->status, f.status);
        worker.Publish();

        EXPECT_FALSE(window.WriteFinalReport(JobState_Stopped, JobStatus_Stopped)) << f.state;
        ProcessStatusBlock got{};
        ASSERT_TRUE(window.ReadReport(100, &got)) << f.state;  // the worker's own report
        EXPECT_EQ(got.state, f.state);
        EXPECT_EQ(got.status, f.status);
        EXPECT_FALSE(window.WriteFinalReport(JobState_Stopped, JobStatus_Stopped)) << f.state;
        EXPECT_FALSE(window.ReadReport(0, &got)) << f.state;  // nothing signalled in its stead
    }
}
