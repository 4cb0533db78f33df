// What a real Tovo worker leaves in the output folder when its conversion
// fails or it is told to quit, and how its log says why a conversion failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WindowSide.h"
#include "WorkerFixture.h"
#include "common/JobCodes.h"
#include "common/JobProtocol.h"
#include "common/LogMarkers.h"
#include "support/Probe.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using qxtest::WindowSide;

namespace {

const std::string kFinishMarker = "==================Converting Finished! ";
constexpr int kEndWithinMs = 20000;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool IsFinal(const ProcessStatusBlock& b)
{
    return b.state == JobState_Finished || b.state == JobState_Stopped || b.state == JobState_Failed;
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FailedOutputTest : public qxtest::WorkerFixture {
protected:
    // The log's last line before its finish marker, which must close it.
    std::string ReasonLine(const std::string& source) const
    {
        const std::string log = ReadAll(LogPathFor(source));
        if (log.size() < kFinishMarker.size() + 2 || log.substr(log.size() - kFinishMarker.size()) != kFinishMarker)
            return "(no finish marker at the end of: " + log + ")";
        const std::string body = log.substr(0, log.size() - kFinishMarker.size());
        if (body.back() != '\n')
            return "(the last line before the marker is left open: " + body + ")";
        const std::size_t brk = body.rfind('\n', body.size() - 2);
        const std::size_t start = brk == std::string::npos ? 0 : brk + 1;
        return body.substr(start, body.size() - 1 - start);
    }

    // A job that writes about 500 KB a second of the 10-second clip.
    static ConvertJob BigJob(const std::string& output)
    {
        ConvertJob job = Job(qxtest::Clip("h264_aac_1280x720_10s.mp4"), output);
        job.video = {"mpeg4", 4000, "25", 1280, 720};
        return job;
    }

    // Runs one job to its final report; the final state.
    int RunToEnd(const ConvertJob& job)
    {
        WindowSide window;
        const pid_t pid = window.Launch();
        if (pid <= 0 || window.Send(pid, JobCommand_Start, job) != SendResult_Taken)
            return -1;
        if (!window.PumpUntil(pid, 120000, IsFinal))
            return -2;
        EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);
        return window.Reports(pid).back().block.state;
    }
};

}  // namespace

// A disk that fills up, with a single output and with split parts that fail
// in their second part: the row fails, no file of this job stays (a part
// that was finished goes too; a file that was there before stays), and the
// log's last line says the disk is full and where.
TEST_F(FailedOutputTest, FullDiskFailsNamingItAndLeavesNothingOfTheJob)
{
    struct Case {
        std::string name;
        long long splitSize;  // 0: one file
        std::string failing;  // the file whose writing fails
    };
    const Case cases[] = {
        {"one file", 0, "clip.mp4"},
        // A part of this size fits the disk once, not twice; the earlier
        // part 1 makes this job's parts 2 and 3.
        {"split parts", 600 * 1024, "clip--3.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qxtest::SmallDisk disk(1024 * 1024);
        if (!disk.Ready())
            GTEST_SKIP() << disk.Problem();
        const std::string earlier = disk.File("clip--1.mp4");
        std::ofstream(earlier) << "an earlier conversion's part";
        ConvertJob job = BigJob(disk.File("clip.mp4"));
        job.splitSize = c.splitSize;

        EXPECT_EQ(RunToEnd(job), JobState_Failed);
        EXPECT_EQ(Names(disk.Path()), std::vector<std::string>{"clip--1.mp4"});
        EXPECT_EQ(ReadAll(earlier), "an earlier conversion's part");
        const std::string reason = ReasonLine(job.sourcePath);
        for (const std::string& word :
             {std::string("No space left on device"), "\"" + disk.Path() + "\"", "\"" + c.failing + "\""})
            EXPECT_NE(reason.find(word), std::string::npos) << "\"" << word << "\" not in: " << reason;
    }
}

// An input that is no video: nothing is written, a file already under the
// output's name is not this job's and stays, and the log names the input
// and FFmpeg's reason.
TEST_F(FailedOutputTest, UnreadableInputNamesItAndLeavesAnExistingFileAlone)
{
    const std::string source = m_out.File("not a video.mp4");
    std::ofstream(source) << "this is not a video file";
    const std::string output = m_out.File("there before.mp4");
    std::ofstream(output) << "there before";

    EXPECT_EQ(RunToEnd(Job(source, output)), JobState_Failed);
    EXPECT_EQ(ReadAll(output), "there before");
    const std::string reason = ReasonLine(source);
    for (const std::string& word : {"\"" + source + "\"", std::string("Invalid data found when processing input")})
        EXPECT_NE(reason.find(word), std::string::npos) << "\"" << word << "\" not in: " << reason;
}

// A cut-off input (an interrupted download) fails, but what could be read
// was written out properly: its output stays, plays, and the log says so.
TEST_F(FailedOutputTest, CutOffInputKeepsItsOutputAndSaysSo)
{
    const std::string whole = qxtest::CustomClip(
        "faststart_320x240_8s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=8", "-f", "lavfi", "-i", "sine=duration=8",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"});
    const std::string bytes = ReadAll(whole);
    const std::string source = m_out.File("cut.mp4");
    std::ofstream(source, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::string output = m_out.File("out.mp4");

    EXPECT_EQ(RunToEnd(Job(source, output)), JobState_Failed);
    const qxtest::ProbeResult probe = qxtest::Probe(output);
    EXPECT_TRUE(probe.ok);
    EXPECT_GT(probe.Duration(), 1.0);
    const std::string reason = ReasonLine(source);
    for (const std::string& word : {std::string("cut off"), "\"" + output + "\"", std::string("kept")})
        EXPECT_NE(reason.find(word), std::string::npos) << "\"" << word << "\" not in: " << reason;
}

// A Matroska input a few percent short, ending inside its Segment, fails as
// a cut-off MP4 does: the row fails, its output stays and plays, and the log
// says why; the whole file finishes.
TEST_F(FailedOutputTest, CutOffMatroskaInputFailsAsAnMp4Does)
{
    const std::string whole =
        qxtest::CustomClip("h264_aac_160x120_24s.mkv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=15:duration=24",
                                                        "-f", "lavfi", "-i", "sine=duration=24", "-c:v", "libx264",
                                                        "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    const std::string bytes = ReadAll(whole);
    ASSERT_FALSE(bytes.empty());
    for (const int percent : {100, 96}) {
        SCOPED_TRACE(percent);
        const std::string source = m_out.File("clip" + std::to_string(percent) + ".mkv");
        std::ofstream(source, std::ios::binary) << bytes.substr(0, bytes.size() * percent / 100);
        const std::string output = m_out.File("out" + std::to_string(percent) + ".mp4");
        EXPECT_EQ(RunToEnd(Job(source, output)), percent == 100 ? JobState_Finished : JobState_Failed);
        const qxtest::ProbeResult probe = qxtest::Probe(output);
        EXPECT_TRUE(probe.ok);
        EXPECT_GT(probe.Duration(), 20.0);
        if (percent == 100)
            continue;
        const std::string reason = ReasonLine(source);
        for (const std::string& word : {std::string("cut off"), "\"" + output + "\"", std::string("kept")})
            EXPECT_NE(reason.find(word), std::string::npos) << "\"" << word << "\" not in: " << reason;
    }
}

// The window closes during a conversion (running, paused, or split with parts
// finished already): the worker is told to quit, and it leaves what Stop all
// leaves, none of the files it wrote. Its log, without the finish marker,
// ends with the line that says the program's end stopped it.
TEST_F(FailedOutputTest, QuitDuringConversionLeavesNoOutputAndSaysSoInItsLog)
{
    const std::string stoppedLine = std::string(kLogStoppedAtClose) + "\n";
    for (const char* kind : {"converting", "paused", "split"}) {
        SCOPED_TRACE(kind);
        const bool split = std::string(kind) == "split";
        const bool paused = std::string(kind) != "converting";
        const qxtest::TempDir out;
        ConvertJob job = BigJob(out.File("quit.mp4"));
        if (split)
            job.splitSize = 200 * 1024;
        WindowSide window;
        const pid_t pid = window.Launch();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(window.Send(pid, JobCommand_Start, job), SendResult_Taken);
        ASSERT_TRUE(window.PumpUntil(pid, 60000, [](const ProcessStatusBlock& b) {
            return b.state == JobState_Converting && b.secondsDone >= 1;
        }));
        if (paused) {
            ASSERT_EQ(window.Send(pid, JobCommand_Pause), SendResult_Taken);
            ASSERT_TRUE(
                window.PumpUntil(pid, 5000, [](const ProcessStatusBlock& b) { return b.state == JobState_Paused; }));
        }
        if (split) {
            // Parts were finished before the quit (more than the one written).
            const std::vector<std::string> parts = Names(out.Path());
            ASSERT_GE(parts.size(), 2u) << parts.size();
        }
        ASSERT_EQ(window.Send(pid, JobCommand_Quit), SendResult_Taken);
        EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);
        window.Forget(pid);

        const std::vector<std::string> left = Names(out.Path());
        EXPECT_TRUE(left.empty()) << left.size() << " file(s) left, the last " << left.back();
        const std::string log = ReadAll(LogPathFor(job.sourcePath));
        ASSERT_GT(log.size(), stoppedLine.size()) << log;
        EXPECT_EQ(log.substr(log.size() - stoppedLine.size()), stoppedLine) << log;
        EXPECT_EQ(log[log.size() - stoppedLine.size() - 1], '\n') << log;
        EXPECT_EQ(log.find(kFinishMarker), std::string::npos) << log;
    }
}

// A conversion that cannot reach its end when told to quit (its output
// stuck, as on a share that hangs): the worker ends around it all the same,
// and the file it could not finish does not stay under the output's name.
TEST_F(FailedOutputTest, QuitAroundAStuckConversionDeletesItsUnfinishedOutput)
{
    // The output is a pipe that nobody reads: once it is full, every write
    // of the engine waits.
    const std::string output = m_out.File("stuck.ts");
    ASSERT_EQ(mkfifo(output.c_str(), 0600), 0);
    const int reader = open(output.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ConvertJob job = BigJob(output);
    job.containerKey = job.extensionKey = "mpegts";

    WindowSide window;
    const pid_t pid = window.Launch();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(window.Send(pid, JobCommand_Start, job), SendResult_Taken);
    ASSERT_TRUE(
        window.PumpUntil(pid, 60000, [](const ProcessStatusBlock& b) { return b.state == JobState_Converting; }));
    // Until the pipe holds all it will take: more than half of it queued and
    // nothing more for a second, so the engine's write is waiting.
    const int capacity = fcntl(reader, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    int queued = 0;
    int still = 0;
    for (int waited = 0; waited < 60000 && (queued <= capacity / 2 || still < 10); waited += 100) {
        window.Pump(100);
        int now = 0;
        ASSERT_EQ(ioctl(reader, FIONREAD, &now), 0);
        still = now == queued ? still + 1 : 0;
        queued = now;
    }
    ASSERT_GT(queued, capacity / 2);
    ASSERT_GE(still, 10);
    ASSERT_EQ(window.Send(pid, JobCommand_Quit), SendResult_Taken);
    EXPECT_EQ(window.WaitExit(pid, kEndWithinMs), 0);
    window.Forget(pid);
    close(reader);
    EXPECT_FALSE(qxtest::FileExists(output));
}
