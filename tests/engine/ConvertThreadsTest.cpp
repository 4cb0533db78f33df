// The engine's thread count: kept across conversions, written to the
// conversion's log, and without any effect on the result.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "EngineTestUtil.h"
#include "engine/CFFmpeg.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using enginetest::MakeJob;
using enginetest::RunConvert;

namespace {

// The log file's whole text.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(ConvertThreads, TheCountSurvivesTheResetAndIsLogged)
{
    qxtest::TempDir dir;
    const std::string source = qxtest::Clip("h264_aac_640x360_25.mp4");
    struct Case {
        int count;
        const char* line;
    };
    // A count of -1 means SetThreadCount is never called, so the engine's default must log as 1. A
    // count of 0 logs as "auto".
    const Case cases[] = {{-1, "Threads: 1\n"}, {1, "Threads: 1\n"}, {0, "Threads: auto\n"}, {6, "Threads: 6\n"}};
    qxtest::ProbeResult reference;
    for (const Case& c : cases) {
        // Each case gets its own log and output file, for example "t6.txt" and "t6.mp4", or "t-1"
        // for the default.
        const std::string name = "t" + std::to_string(c.count);
        const std::string logFile = dir.File(name + ".txt");
        // A new engine for each case, so a count set in an earlier case cannot carry over.
        CFFmpeg engine;
        engine.logPath = logFile.c_str();
        if (c.count >= 0)
            engine.SetThreadCount(c.count);
        ConvertJob job = MakeJob(source, dir.File(name + ".mp4"), "mp4", "h264", "mpeg4aac");
        job.video.width = 320;
        job.video.height = 180;
        // Twice: the second conversion runs after another ResetOptions.
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(0, RunConvert(engine, job)) << c.count;
        }
        const std::string text = ReadAll(logFile);
        const size_t first = text.find(c.line);
        ASSERT_NE(std::string::npos, first) << c.count << "\n" << text;
        EXPECT_NE(std::string::npos, text.find(c.line, first + 1)) << c.count;
        // "Input #0" opens ffmpeg's description of the input, and the thread line must come before
        // it.
        EXPECT_LT(first, text.find("Input #0")) << "the line opens the conversion";

        // The same streams, frames and duration at every count.
        auto probe = qxtest::Probe(job.outputPath);
        ASSERT_TRUE(probe.ok && probe.First("video") && probe.First("audio")) << c.count;
        // The first case's output becomes the reference, and every later count must match it
        // exactly.
        if (!reference.ok) {
            reference = probe;
            continue;
        }
        EXPECT_EQ(reference.streams.size(), probe.streams.size()) << c.count;
        EXPECT_EQ(reference.First("video")->Get("nb_frames"), probe.First("video")->Get("nb_frames")) << c.count;
        EXPECT_EQ(reference.First("audio")->Get("nb_frames"), probe.First("audio")->Get("nb_frames")) << c.count;
        EXPECT_EQ(reference.Duration(), probe.Duration()) << c.count;
    }
}
