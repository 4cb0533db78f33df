// Real Tovo workers driven as the window program drives them: converting with
// reports, pause, stop and quit, the addressed worker alone, failing sources,
// the log, long paths, unsafe objects, and a worker whose window program went.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "WindowSide.h"
#include "WorkerFixture.h"
#include "common/JobCodes.h"
#include "common/JobProtocol.h"
#include "common/LogFileName.h"
#include "common/SharedJobChannel.h"
#include "common/Utf16Text.h"
#include "support/Probe.h"
#include "platform/ObjectName.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using qxtest::WindowSide;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kStartMarker = "==================Converting Start";
const std::string kFinishMarker = "==================Converting Finished! ";
// A worker ends within a few seconds of its last command or acknowledged
// report; generous, since a loaded machine starves its lowest-priority
// conversion thread.
constexpr int kEndWithinMs = 20000;
// A worker converts with one thread: 10 s of 1280x720 H.264 at full size
// take a minute or more on a loaded machine.
constexpr int kFullSizeConversionMs = 300000;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

bool IsFinal(const ProcessStatusBlock& b)
{
    return b.state == JobState_Finished || b.state == JobState_Stopped || b.state == JobState_Failed;
}

class WorkerTest : public qxtest::WorkerFixture {
protected:
    // Every named object of the worker is gone.
    static void ExpectNoObjectsOf(pid_t pid)
    {
        EXPECT_FALSE(NamedObjectExists(NamedObjectKind::SharedMemory, StatusBlockName(pid)));
        EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Mutex, StatusMutexName(pid)));
        EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, StatusExecEventName(pid)));
        EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, StatusDoneEventName(pid)));
    }
};

}  // namespace

TEST_F(WorkerTest, ConvertsAClipReportingEvery100msUntilFinished)
{
    const std::string source = qxtest::Clip("h264_aac_1280x720_10s.mp4");
    const std::string output = m_out.File("clip.mp4");
    pid_t pid;
    {
        WindowSide window;
        pid = window.Launch();
        ASSERT_GT(pid, 0);
        // Full-size output, so that the conversion spans many reports.
        ConvertJob job = Job(source, output);
        job.video = {"h264", 4000, "25", 1280, 720};
        ASSERT_EQ(window.Send(pid, JobCommand_Start, job), SendResult_Taken);
        ASSERT_TRUE(window.PumpUntil(pid, kFullSizeConversionMs, IsFinal));
        EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);

        const auto& reports = window.Reports(pid);
        ASSERT_GE(reports.size(), 3u);
        const ProcessStatusBlock& last = reports.back().block;
        EXPECT_EQ(last.pid, pid);
        EXPECT_EQ(last.state, JobState_Finished);
        EXPECT_EQ(last.status, JobStatus_Completed);

        // Converting reports: every ~100 ms, heartbeat +1 each, seconds
        // growing up to the clip's length.
        std::vector<qxtest::SeenReport> converting;
        for (const auto& r : reports) {
            if (r.block.state == JobState_Converting)
                converting.push_back(r);
        }
        ASSERT_GE(converting.size(), 3u);
        for (std::size_t i = 1; i < converting.size(); ++i) {
            EXPECT_EQ(converting[i].block.heartbeat, converting[i - 1].block.heartbeat + 1);
            EXPECT_GE(converting[i].block.secondsDone, converting[i - 1].block.secondsDone);
        }
        auto span = std::chrono::duration_cast<std::chrono::milliseconds>(converting.back().at - converting.front().at);
        double perReport = static_cast<double>(span.count()) / static_cast<double>(converting.size() - 1);
        EXPECT_GT(perReport, 60.0);
        EXPECT_LT(perReport, 1000.0);  // generous: a loaded machine delays reports
        EXPECT_EQ(converting.back().block.totalSeconds, 10);
        // The last report before the end is within a report's worth of it
        // (the final report carries no progress).
        EXPECT_GE(converting.back().block.secondsDone, 9);
        EXPECT_LE(converting.back().block.secondsDone, 10);
        // Nothing in the report after the end but state and status.
        EXPECT_EQ(last.heartbeat, converting.back().block.heartbeat);
    }
    EXPECT_TRUE(qxtest::FileExists(output));
    ExpectNoObjectsOf(pid);
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::SharedMemory, kJobBlockName));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Mutex, kJobFreeMutexName));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, kJobExecEventName));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, kJobDoneEventName));
}

TEST_F(WorkerTest, PauseHoldsTheConversionAndStartResumesIt)
{
    const std::string source = qxtest::Clip("h264_aac_1280x720_10s.mp4");
    const std::string output = m_out.File("paused.mp4");
    WindowSide window;
    pid_t pid = window.Launch();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(window.Send(pid, JobCommand_Start, Job(source, output)), SendResult_Taken);
    // Well into the transcode loop (the gate is passed once per packet).
    ASSERT_TRUE(window.PumpUntil(
        pid, 30000, [](const ProcessStatusBlock& b) { return b.state == JobState_Converting && b.secondsDone >= 1; }));

    ASSERT_EQ(window.Send(pid, JobCommand_Pause), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(pid, 5000, [](const ProcessStatusBlock& b) {
        return b.state == JobState_Paused && b.status == JobStatus_Paused;
    }));

    // Paused: reports keep coming, the heartbeat and the output stand still.
    std::size_t before = window.Reports(pid).size();
    int heartbeat = window.Reports(pid).back().block.heartbeat;
    window.Pump(500);  // let the packet in hand finish
    long long size = qxtest::FileSize(output);
    window.Pump(700);
    const auto& reports = window.Reports(pid);
    EXPECT_GE(reports.size() - before, 5u);
    for (std::size_t i = before; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].block.state, JobState_Paused);
        EXPECT_EQ(reports[i].block.heartbeat, heartbeat);
    }
    EXPECT_EQ(qxtest::FileSize(output), size);

    ASSERT_EQ(window.Send(pid, JobCommand_Start), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(pid, 3000, [heartbeat](const ProcessStatusBlock& b) {
        return b.state == JobState_Converting && b.heartbeat > heartbeat;
    }));
    ASSERT_TRUE(window.PumpUntil(pid, kFullSizeConversionMs, IsFinal));
    EXPECT_EQ(window.Reports(pid).back().block.state, JobState_Finished);
    EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);
}

TEST_F(WorkerTest, StopThroughTheBlockEndsWithoutFinishMarker)
{
    const std::string source = qxtest::Clip("h264_aac_1280x720_10s.mp4");
    WindowSide window;
    pid_t pid = window.Launch();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(window.Send(pid, JobCommand_Start, Job(source, m_out.File("stopped.mp4"))), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(
        pid, 10000, [](const ProcessStatusBlock& b) { return b.state == JobState_Converting && b.heartbeat >= 2; }));
    // Stop while paused: the held conversion ends as well.
    ASSERT_EQ(window.Send(pid, JobCommand_Pause), SendResult_Taken);
    ASSERT_EQ(window.Send(pid, JobCommand_Stop), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(pid, kEndWithinMs, IsFinal));
    EXPECT_EQ(window.Reports(pid).back().block.state, JobState_Stopped);
    EXPECT_EQ(window.Reports(pid).back().block.status, JobStatus_Stopped);
    EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);

    const std::string log = ReadAll(LogPathFor(source));
    EXPECT_EQ(log.rfind(kStartMarker, 0), 0u);
    EXPECT_EQ(Count(log, kFinishMarker), 0u);
}

TEST_F(WorkerTest, QuitEndsTheWorkerWithoutAFinalReport)
{
    const std::string source = qxtest::Clip("h264_aac_1280x720_10s.mp4");
    WindowSide window;
    pid_t converting = window.Launch();
    pid_t idle = window.Launch();
    ASSERT_GT(converting, 0);
    ASSERT_GT(idle, 0);
    ASSERT_EQ(window.Send(converting, JobCommand_Start, Job(source, m_out.File("quit.mp4"))), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(converting, 10000,
                                 [](const ProcessStatusBlock& b) { return b.state == JobState_Converting; }));

    ASSERT_EQ(window.Send(converting, JobCommand_Quit), SendResult_Taken);
    ASSERT_EQ(window.Send(idle, JobCommand_Quit), SendResult_Taken);
    EXPECT_EQ(window.WaitExit(converting, kEndWithinMs), 0);
    EXPECT_EQ(window.WaitExit(idle, kEndWithinMs), 0);
    for (const auto& r : window.Reports(converting))
        EXPECT_FALSE(IsFinal(r.block));
    EXPECT_TRUE(window.Reports(idle).empty());  // an idle worker never signals
    window.Forget(converting);
    window.Forget(idle);
    ExpectNoObjectsOf(converting);
    ExpectNoObjectsOf(idle);
}

TEST_F(WorkerTest, CommandForTheMiddleOfThreeWorkersIsTakenByItAlone)
{
    const std::string source = qxtest::Clip("h264_aac_640x360_25.mp4");
    WindowSide window;
    pid_t pids[3];
    for (pid_t& p : pids) {
        p = window.Launch();
        ASSERT_GT(p, 0);
    }
    ASSERT_EQ(window.Send(pids[1], JobCommand_Start, Job(source, m_out.File("middle.mp4"))), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(pids[1], 30000, IsFinal));
    EXPECT_EQ(window.Reports(pids[1]).back().block.state, JobState_Finished);
    EXPECT_EQ(window.WaitExit(pids[1], kEndWithinMs), 0);
    window.Pump(300);
    EXPECT_TRUE(window.Reports(pids[0]).empty());
    EXPECT_TRUE(window.Reports(pids[2]).empty());
    EXPECT_EQ(window.WaitExit(pids[0], 10), -2);  // still alive, still waiting
    EXPECT_EQ(window.WaitExit(pids[2], 10), -2);

    for (pid_t p : {pids[0], pids[2]}) {
        ASSERT_EQ(window.Send(p, JobCommand_Quit), SendResult_Taken);
        EXPECT_EQ(window.WaitExit(p, kEndWithinMs), 0);
    }
    for (pid_t p : pids)
        window.Forget(p);
    for (pid_t p : pids)
        ExpectNoObjectsOf(p);
}

TEST_F(WorkerTest, UnreadableSourceFailsWithBothMarkers)
{
    const std::string source = m_out.File("not a video.mp4");
    std::ofstream(source) << "this is not a video file";
    WindowSide window;
    pid_t pid = window.Launch();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(window.Send(pid, JobCommand_Start, Job(source, m_out.File("never.mp4"))), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(pid, 10000, IsFinal));
    EXPECT_EQ(window.Reports(pid).back().block.state, JobState_Failed);
    EXPECT_EQ(window.Reports(pid).back().block.status, JobStatus_Failed);
    EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);

    const std::string log = ReadAll(LogPathFor(source));
    EXPECT_EQ(log.rfind(kStartMarker, 0), 0u);
    ASSERT_GE(log.size(), kStartMarker.size() + kFinishMarker.size());
    EXPECT_EQ(log.substr(log.size() - kFinishMarker.size()), kFinishMarker);
}

// A named pipe in place of the source (no writer will ever come): the worker
// does not wait on it but fails the job at once, as for a source that cannot
// be opened.
TEST_F(WorkerTest, NamedPipeSourceFailsWithinSeconds)
{
    const std::string source = m_out.File("pipe.mp4");
    ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
    WindowSide window;
    pid_t pid = window.Launch();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(window.Send(pid, JobCommand_Start, Job(source, m_out.File("never.mp4"))), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(pid, kEndWithinMs, IsFinal));
    EXPECT_EQ(window.Reports(pid).back().block.state, JobState_Failed);
    EXPECT_EQ(window.Reports(pid).back().block.status, JobStatus_Failed);
    EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);
}

TEST_F(WorkerTest, LogHoldsFFmpegLinesBetweenTheMarkersAndIsReplacedNextTime)
{
    const std::string source = qxtest::Clip("h264_aac_640x360_25.mp4");
    const std::string logPath = LogPathFor(source);
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            // Whatever the previous log held goes.
            std::ofstream(logPath, std::ios::app) << "LEFT FROM BEFORE";
        }
        WindowSide window;
        pid_t pid = window.Launch();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(window.Send(pid, JobCommand_Start, Job(source, m_out.File("log" + std::to_string(run) + ".mp4"))),
                  SendResult_Taken);
        ASSERT_TRUE(window.PumpUntil(pid, 30000, IsFinal));
        EXPECT_EQ(window.Reports(pid).back().block.state, JobState_Finished);
        EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);

        const std::string log = ReadAll(logPath);
        ASSERT_GT(log.size(), kStartMarker.size() + kFinishMarker.size()) << "run " << run;
        // The start marker is the first line, alone; FFmpeg's lines follow,
        // the first of them on a line of its own; the finish marker (with its
        // blank) closes it.
        const std::size_t firstBreak = log.find('\n');
        EXPECT_EQ(log.substr(0, firstBreak), kStartMarker);
        const std::string secondLine = log.substr(firstBreak + 1, log.find('\n', firstBreak + 1) - firstBreak - 1);
        EXPECT_EQ(secondLine.rfind("Threads: ", 0), 0u) << secondLine;
        EXPECT_EQ(log.substr(log.size() - kFinishMarker.size()), kFinishMarker);
        const std::string between =
            log.substr(kStartMarker.size(), log.size() - kStartMarker.size() - kFinishMarker.size());
        EXPECT_FALSE(between.empty());
        EXPECT_NE(between.find('\n'), std::string::npos);
        EXPECT_EQ(Count(log, kStartMarker), 1u);
        EXPECT_EQ(Count(log, kFinishMarker), 1u);
        EXPECT_EQ(log.find("LEFT FROM BEFORE"), std::string::npos);
    }
}

TEST_F(WorkerTest, SourcePathOf255UnitsTravelsWhole)
{
    // A real clip behind a path of exactly 255 UTF-16 units, most of them
    // two bytes long in UTF-8, in folders short enough for the file system.
    std::string path = m_out.Path();
    std::size_t remaining = 255 - path.size();
    while (remaining > 120) {
        std::string folder;
        for (int i = 0; i < 100; ++i)
            folder += "é";
        path += "/" + folder;
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        remaining -= 101;
    }
    path += "/" + std::string(remaining - 5, 'x') + ".mp4";
    ASSERT_EQ(symlink(qxtest::Clip("h264_aac_640x360_25.mp4").c_str(), path.c_str()), 0);
    std::u16string units;
    ASSERT_TRUE(Utf8ToUtf16(path, &units));
    ASSERT_EQ(units.size(), 255u);

    WindowSide window;
    pid_t pid = window.Launch();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(window.Send(pid, JobCommand_Start, Job(path, m_out.File("long.mp4"))), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(pid, 30000, IsFinal));
    EXPECT_EQ(window.Reports(pid).back().block.state, JobState_Finished);
    EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);
    EXPECT_TRUE(qxtest::FileExists(m_out.File("long.mp4")));
    // Its log got the shortened name that the window program computes too.
    EXPECT_TRUE(qxtest::FileExists(m_home.Path() + "/Ravix Video Converter/Log/" + LogFileName(path)));
}

// A pause that reaches a worker before its first start (its start was not
// taken) holds it; the start that follows brings the job and converts it.
TEST_F(WorkerTest, PauseBeforeTheFirstStartThenStartConverts)
{
    const std::string source = qxtest::Clip("h264_aac_640x360_25.mp4");
    WindowSide window;
    pid_t pid = window.Launch();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(window.Send(pid, JobCommand_Pause), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(pid, 3000, [](const ProcessStatusBlock& b) {
        return b.state == JobState_Paused && b.status == JobStatus_Paused;
    }));
    ASSERT_EQ(window.Send(pid, JobCommand_Start, Job(source, m_out.File("late.mp4"))), SendResult_Taken);
    ASSERT_TRUE(window.PumpUntil(pid, 30000, IsFinal));
    EXPECT_EQ(window.Reports(pid).back().block.state, JobState_Finished);
    EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);
    EXPECT_TRUE(qxtest::FileExists(m_out.File("late.mp4")));
}

// A name of the protocol that someone opened up to others is not used: the
// worker, unable to hear or report safely, ends at once with exit code 1.
TEST_F(WorkerTest, WorkerRefusesObjectsOpenToOthers)
{
    const std::string sysName = NamedObjectSystemName(NamedObjectKind::Event, kJobExecEventName);
    int fd = shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    fchmod(fd, 0666);
    close(fd);
    {
        WindowSide window;
        EXPECT_FALSE(window.Channel().IsOpen());
        pid_t pid = window.Launch();
        ASSERT_GT(pid, 0);
        EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 1);
        window.Forget(pid);
        ExpectNoObjectsOf(pid);
    }
    shm_unlink(sysName.c_str());
}

// A worker whose window program has gone while it waits for a command (Idle
// or Paused) ends by itself, without a final report, and leaves none of its
// objects behind. The "window program" here is a short-lived process that
// launches the worker (for the paused case: also pauses it) and exits.
TEST_F(WorkerTest, WaitingWorkerEndsWhenItsWindowProgramHasGone)
{
    for (const bool paused : {false, true}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t launcher = fork();
        ASSERT_GE(launcher, 0);
        if (launcher == 0) {
            close(fds[0]);
            const std::string tovo = qxtest::BinDir() + "/Tovo";
            char* argv[] = {const_cast<char*>(tovo.c_str()), nullptr};
            pid_t worker = -1;
            if (posix_spawn(&worker, tovo.c_str(), nullptr, nullptr, argv, environ) != 0)
                _exit(1);
            (void)!write(fds[1], &worker, sizeof worker);
            // Up: its objects are there (it has noted its parent by then).
            for (int i = 0; i < 500 && !NamedObjectExists(NamedObjectKind::SharedMemory, StatusBlockName(worker)); ++i)
                usleep(10000);
            if (paused) {
                SharedJobChannel channel;
                ListFile_Process row;
                row.pid = worker;
                if (!channel.CreateOrOpen() || channel.SendCommand(row, JobCommand_Pause) != SendResult_Taken)
                    _exit(2);
            }
            _exit(0);
        }
        close(fds[1]);
        pid_t worker = -1;
        ASSERT_EQ(read(fds[0], &worker, sizeof worker), static_cast<ssize_t>(sizeof worker));
        close(fds[0]);
        // Held while the worker is alive: its end can be awaited though it
        // is not our child, and its process id is never mistaken for another.
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, worker, 0));
        ASSERT_GE(pidfd, 0);
        int status = 0;
        ASSERT_EQ(waitpid(launcher, &status, 0), launcher);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "paused: " << paused;

        pollfd p{pidfd, POLLIN, 0};
        const bool ended = poll(&p, 1, kEndWithinMs) == 1;
        EXPECT_TRUE(ended) << "paused: " << paused;
        if (!ended)
            syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        close(pidfd);
        ExpectNoObjectsOf(worker);
    }
}

// The thread count handed over in the worker's environment reaches its
// engine (whose log names it); without it, or with a value that is not a
// count, the worker converts with one thread. The count changes no result.
TEST_F(WorkerTest, EngineUsesTheThreadCountFromTheEnvironment)
{
    const std::string clip = qxtest::Clip("h264_aac_640x360_25.mp4");
    struct Case {
        const char* value;  // nullptr: not set
        const char* logged;
    } const cases[] = {
        {nullptr, "Threads: 1\n"}, {"3", "Threads: 3\n"},      {"0", "Threads: auto\n"},
        {"3x", "Threads: 1\n"},    {"100000", "Threads: 1\n"},
    };
    WindowSide window;
    std::vector<pid_t> pids;
    std::vector<std::string> sources;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A source of its own per worker, so that each has its own log.
        sources.push_back(m_out.File("source" + std::to_string(i) + ".mp4"));
        ASSERT_EQ(symlink(clip.c_str(), sources.back().c_str()), 0);
        if (cases[i].value)
            setenv(kWorkerThreadsVariable, cases[i].value, 1);
        else
            unsetenv(kWorkerThreadsVariable);
        pids.push_back(window.Launch());
        unsetenv(kWorkerThreadsVariable);
        ASSERT_GT(pids.back(), 0);
        ConvertJob job = Job(sources.back(), m_out.File("out" + std::to_string(i) + ".mp4"));
        job.video = {"h264", 1000, "25", 640, 360};
        ASSERT_EQ(window.Send(pids.back(), JobCommand_Start, job), SendResult_Taken);
    }
    for (size_t i = 0; i < pids.size(); ++i) {
        ASSERT_TRUE(window.PumpUntil(pids[i], 60000, IsFinal)) << i;
        EXPECT_EQ(window.Reports(pids[i]).back().block.state, JobState_Finished) << i;
    }
    qxtest::ProbeResult first;
    for (size_t i = 0; i < pids.size(); ++i) {
        EXPECT_EQ(window.WaitExit(pids[i], kEndWithinMs), 0);
        const std::string log = ReadAll(LogPathFor(sources[i]));
        EXPECT_EQ(Count(log, "Threads: "), 1u) << i;
        EXPECT_NE(log.find(cases[i].logged), std::string::npos) << i << ": " << log;

        qxtest::ProbeResult probe = qxtest::Probe(m_out.File("out" + std::to_string(i) + ".mp4"));
        ASSERT_TRUE(probe.ok) << i;
        ASSERT_NE(probe.First("video"), nullptr);
        ASSERT_NE(probe.First("audio"), nullptr);
        if (i == 0) {
            first = probe;
            continue;
        }
        EXPECT_EQ(probe.First("video")->Int("nb_frames"), first.First("video")->Int("nb_frames")) << i;
        EXPECT_EQ(probe.First("audio")->Int("nb_frames"), first.First("audio")->Int("nb_frames")) << i;
        EXPECT_EQ(probe.First("video")->Int("width"), 640);
        EXPECT_NEAR(probe.Duration(), first.Duration(), 0.05) << i;
    }
}

// A conversion that ends before any of its Converting reports was read still
// reports its progress once before its final report.
TEST_F(WorkerTest, ConversionEndedBeforeAnyReportWasReadReportsProgressFirst)
{
    const std::string source = qxtest::CustomClip(
        "mpeg4_aac_160x120_1s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=1", "-c:v", "mpeg4", "-c:a", "aac", "-shortest"});
    WindowSide window;
    pid_t pid = window.Launch();
    ASSERT_GT(pid, 0);
    ConvertJob job = Job(source, m_out.File("tiny.mp4"));
    job.video = {"mpeg4", 200, "25", 160, 120};
    ASSERT_EQ(window.Send(pid, JobCommand_Start, job), SendResult_Taken);
    // Nobody reads the reports while the short conversion runs (however long
    // a loaded machine makes it).
    const std::string log = LogPathFor(source);
    for (int i = 0; i < 2400 && Count(ReadAll(log), kFinishMarker) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(window.PumpUntil(pid, 20000, IsFinal));
    const auto& reports = window.Reports(pid);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back().block.state, JobState_Finished);
    const auto& progress = reports[reports.size() - 2].block;
    EXPECT_EQ(progress.state, JobState_Converting);
    EXPECT_EQ(progress.status, JobStatus_Converting);
    EXPECT_GT(progress.heartbeat, 0);
    EXPECT_EQ(progress.totalSeconds, 1);
    EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);
}
