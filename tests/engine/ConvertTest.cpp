#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "EngineTestUtil.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"
#include "engine/CFFmpeg.h"

using enginetest::MakeJob;

namespace {

int Convert(const ConvertJob& job, CFFmpeg* engine = nullptr)
{
    CFFmpeg local;
    CFFmpeg& e = engine ? *engine : local;
    e.ResetOptions();
    e.RegisterAll();
    return e.Convert(job);
}

double FrameRate(const qxtest::ProbeStream* s)
{
    std::string r = s->Get("r_frame_rate");
    auto slash = r.find('/');
    if (slash == std::string::npos)
        return std::atof(r.c_str());
    return std::atof(r.substr(0, slash).c_str()) / std::atof(r.substr(slash + 1).c_str());
}

}  // namespace

TEST(Convert, Mp4H264Aac)
{
    qxtest::TempDir dir;
    ConvertJob job = MakeJob(qxtest::Clip("mpeg4_mp3_320x240_ntsc.avi"), dir.File("out.mp4"), "mp4", "h264", "mpeg4aac");
    job.video.width = 320;
    job.video.height = 240;
    job.video.bitrateKbps = 500;
    job.video.frameRateText = "25";
    job.audio.bitrateKbps = 96;
    job.audio.sampleRateHz = 44100;
    job.audio.channels = 2;
    CFFmpeg engine;
    ASSERT_EQ(0, Convert(job, &engine));
    int beat = 0, done = 0, total = 0;
    engine.GetProgress(beat, done, total);
    EXPECT_EQ(1, beat);
    EXPECT_EQ(3, total);
    EXPECT_EQ(total, done);

    auto probe = qxtest::Probe(job.outputPath);
    ASSERT_TRUE(probe.ok);
    EXPECT_NE(std::string::npos, probe.FormatName().find("mp4"));
    auto* v = probe.First("video");
    auto* a = probe.First("audio");
    ASSERT_TRUE(v && a);
    EXPECT_EQ("h264", v->Codec());
    EXPECT_EQ(320, v->Int("width"));
    EXPECT_EQ(240, v->Int("height"));
    EXPECT_NEAR(25.0, FrameRate(v), 0.01);
    EXPECT_EQ("aac", a->Codec());
    EXPECT_EQ(44100, a->Int("sample_rate"));
    EXPECT_EQ(2, a->Int("channels"));
    EXPECT_NEAR(3.0, probe.Duration(), 0.1);
}
