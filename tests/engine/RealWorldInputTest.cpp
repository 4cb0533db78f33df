// Inputs as they come from phones, DVDs and interrupted downloads, each made
// here with the ffmpeg command, and the outputs checked with ffprobe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "EngineTestUtil.h"
#include "engine/CFFmpeg.h"
#include "engine/InputRules.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using enginetest::FrameRate;
using enginetest::MakeJob;
using enginetest::ReadAll;
using enginetest::RunConvert;
using enginetest::WriteAll;

namespace {

ConvertJob H264Job(const std::string& source, const std::string& out)
{
    ConvertJob job = MakeJob(source, out, "mp4", "h264", "mpeg4aac");
    job.video.bitrateKbps = 800;
    job.audio.bitrateKbps = 96;
    return job;
}

// Decodes every packet of the file; true when ffmpeg finds nothing wrong.
bool DecodesCleanly(const std::string& path)
{
    std::string out;
    return qxtest::RunProgram({"ffmpeg", "-v", "error", "-xerror", "-i", path, "-f", "null", "-"}, &out) == 0;
}

int Frames(const std::string& path)
{
    std::string out;
    qxtest::RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames", "-of", "csv=p=0", path},
                       &out);
    return std::atoi(out.c_str());
}

// Mean absolute difference of two packed RGB pictures of one size.
double PictureDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return a.empty() ? 255 : sum / a.size();
}

double ColumnBrightness(const std::vector<unsigned char>& rgb, int width, int height, int x)
{
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int c = 0; c < 3; ++c)
            sum += rgb[(static_cast<size_t>(y) * width + x) * 3 + c];
    return sum / (height * 3);
}

// A 640x360 clip stored with a display rotation (clockwise degrees).
std::string RotatedClip(int rotation)
{
    const std::string base =
        qxtest::CustomClip("h264_640x360_2s.mp4", {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=2",
                                                   "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    const std::string r = std::to_string(rotation);
    return qxtest::CustomClip("h264_640x360_rotate" + r + ".mp4",
                              {"-i", base, "-c", "copy", "-metadata:s:v", "rotate=" + r});
}

int Entries(const std::string& folder)
{
    int n = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it)
        ++n;
    return n;
}

}  // namespace

// An MP4 with its index at the front, cut in the middle as by a broken
// download: the demuxer just runs out of packets at the cut.
TEST(RealWorldInput, CutOffInputFailsWithTheReasonInTheLog)
{
    const std::string whole = qxtest::CustomClip(
        "faststart_320x240_8s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=8", "-f", "lavfi", "-i", "sine=duration=8",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"});
    qxtest::TempDir dir;
    const std::string bytes = ReadAll(whole);
    const std::string cut = dir.File("cut.mp4");
    WriteAll(cut, bytes.substr(0, bytes.size() / 2));

    struct Case {
        std::string source;
        int result;
    };
    for (const Case& c : {Case{whole, 0}, Case{cut, 2}}) {
        const std::string log = dir.File("log.txt");
        std::filesystem::remove(log);
        CFFmpeg engine;
        engine.logPath = log.c_str();
        ConvertJob job = H264Job(c.source, dir.File("out.mp4"));
        EXPECT_EQ(c.result, RunConvert(engine, job)) << c.source;
        int beat = 0, done = 0, total = 0;
        engine.GetProgress(beat, done, total);
        EXPECT_EQ(8, total);
        const std::string text = ReadAll(log);
        if (c.result == 0) {
            EXPECT_EQ(8, done);
            EXPECT_EQ(std::string::npos, text.find("cut off"));
            EXPECT_NEAR(8.0, qxtest::Probe(job.outputPath).Duration(), 0.2);
        } else {
            // The progress stays where the input ended, and the log says why.
            EXPECT_LT(done, 6);
            EXPECT_NE(std::string::npos, text.find("the file is cut off")) << text;
            // What could be read is written out properly.
            EXPECT_TRUE(DecodesCleanly(job.outputPath));
        }
    }
}

// A Matroska file whose header states 1.5 s more than its packets hold, as
// recorders that do not rewrite the header leave it: it still converts, and
// the progress reaches the stated total.
TEST(RealWorldInput, SlightlyWrongStatedDurationStillConverts)
{
    const std::string clip =
        qxtest::CustomClip("h264_aac_320x240_6s.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=6",
                                                       "-f", "lavfi", "-i", "sine=duration=6", "-c:v", "libx264",
                                                       "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    std::string bytes = ReadAll(clip);
    // Segment Info Duration: element 0x4489, an 8-byte float of milliseconds.
    const size_t at = bytes.find(std::string("\x44\x89\x88", 3));
    ASSERT_NE(std::string::npos, at);
    const double stated = 7500.0;
    uint64_t raw = 0;
    std::memcpy(&raw, &stated, sizeof raw);
    for (int i = 0; i < 8; ++i)
        bytes[at + 3 + i] = static_cast<char>(raw >> (56 - 8 * i));
    qxtest::TempDir dir;
    const std::string source = dir.File("long.mkv");
    WriteAll(source, bytes);
    ASSERT_NEAR(7.5, qxtest::Probe(source).Duration(), 0.01);

    CFFmpeg engine;
    ConvertJob job = H264Job(source, dir.File("out.mp4"));
    ASSERT_EQ(0, RunConvert(engine, job));
    int beat = 0, done = 0, total = 0;
    engine.GetProgress(beat, done, total);
    EXPECT_EQ(7, total);
    EXPECT_EQ(7, done);
    EXPECT_NEAR(6.0, qxtest::Probe(job.outputPath).Duration(), 0.2);
}

// Phone videos stored turned, with a display rotation: the engine shows the
// picture upright, as the ffmpeg command does, and writes no rotation.
TEST(RealWorldInput, DisplayRotationIsAppliedBeforeScaling)
{
    qxtest::TempDir dir;
    for (int rotation : {90, 180, 270}) {
        const std::string r = std::to_string(rotation);
        const std::string source = RotatedClip(rotation);
        const bool turned = rotation != 180;
        const int w = turned ? 360 : 640;
        const int h = turned ? 640 : 360;

        const std::string reference = dir.File("ffmpeg" + r + ".mp4");
        ASSERT_EQ(0, qxtest::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", source, "-c:v", "libx264",
                                         "-preset", "ultrafast", reference}));
        CFFmpeg engine;
        ConvertJob job = H264Job(source, dir.File("out" + r + ".mp4"));
        ASSERT_EQ(0, RunConvert(engine, job)) << r;

        for (const std::string& path : {reference, job.outputPath}) {
            auto probe = qxtest::Probe(path);
            ASSERT_TRUE(probe.ok && probe.First("video")) << path;
            EXPECT_EQ(w, probe.First("video")->Int("width")) << path;
            EXPECT_EQ(h, probe.First("video")->Int("height")) << path;
            EXPECT_EQ("", probe.First("video")->Get("side_data_list.side_data.0.rotation")) << path;
        }
        std::vector<unsigned char> ours, theirs;
        ASSERT_TRUE(qxtest::GrabFrameRgb(job.outputPath, 1.0, w, h, &ours));
        ASSERT_TRUE(qxtest::GrabFrameRgb(reference, 1.0, w, h, &theirs));
        EXPECT_LT(PictureDifference(ours, theirs), 8.0) << r;
    }

    // The aspect rule sees the upright picture: a tall 9:16 picture padded
    // into a 4:3 frame gets side bars, not top and bottom bars.
    CFFmpeg engine;
    ConvertJob pad = H264Job(RotatedClip(90), dir.File("pad.mp4"));
    pad.video.width = 640;
    pad.video.height = 480;
    pad.aspectMode = 1;
    ASSERT_EQ(0, RunConvert(engine, pad));
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(qxtest::GrabFrameRgb(pad.outputPath, 1.0, 640, 480, &rgb));
    EXPECT_LT(ColumnBrightness(rgb, 640, 480, 100), 20);
    EXPECT_LT(ColumnBrightness(rgb, 640, 480, 540), 20);
    EXPECT_GT(ColumnBrightness(rgb, 640, 480, 320), 40);
}

// Copying a turned video keeps its rotation for the player to apply.
TEST(RealWorldInput, StreamCopyKeepsTheDisplayRotation)
{
    qxtest::TempDir dir;
    const std::string source = RotatedClip(90);
    CFFmpeg engine;
    ConvertJob job = MakeJob(source, dir.File("copy.mp4"), "mp4", "copy", "N/A");
    ASSERT_EQ(0, RunConvert(engine, job));
    auto probe = qxtest::Probe(job.outputPath);
    ASSERT_TRUE(probe.ok && probe.First("video"));
    EXPECT_EQ(640, probe.First("video")->Int("width"));
    EXPECT_EQ(qxtest::Probe(source).First("video")->Get("side_data_list.side_data.0.rotation"),
              probe.First("video")->Get("side_data_list.side_data.0.rotation"));
}

TEST(RealWorldInput, OutputThatIsTheSourceIsRefusedBeforeAnythingIsWritten)
{
    qxtest::TempDir dir;
    const std::string source = dir.File("s.mp4");
    std::filesystem::copy_file(qxtest::Clip("h264_aac_640x360_25.mp4"), source);
    const std::string original = ReadAll(source);
    ASSERT_EQ(0, ::symlink(source.c_str(), dir.File("symlink.mp4").c_str()));
    ASSERT_EQ(0, ::link(source.c_str(), dir.File("hardlink.mp4").c_str()));
    std::filesystem::create_directory(dir.File("sub"));
    const int entries = Entries(dir.Path());

    struct Case {
        std::string input, output;
    };
    const Case cases[] = {
        {source, source},
        {source, dir.File("sub/../s.mp4")},
        {source, dir.File("symlink.mp4")},
        {source, dir.File("hardlink.mp4")},
        {dir.File("symlink.mp4"), source},
    };
    for (const Case& c : cases) {
        CFFmpeg engine;
        EXPECT_EQ(2, RunConvert(engine, H264Job(c.input, c.output))) << c.input << " -> " << c.output;
        EXPECT_EQ(original, ReadAll(source)) << c.output;
        EXPECT_EQ(entries, Entries(dir.Path())) << c.output;
    }

    // Split parts are files of their own: a split job named after its source
    // converts, and the source stays as it was.
    CFFmpeg engine;
    ConvertJob split = H264Job(source, source);
    split.splitDuration = 2000000;
    EXPECT_EQ(0, RunConvert(engine, split));
    EXPECT_EQ(original, ReadAll(source));
    EXPECT_TRUE(qxtest::Probe(dir.File("s--1.mp4")).ok);
}

// A 720x576 picture with 16:15 pixels, as from DV or a DVD, is a 4:3 picture.
TEST(RealWorldInput, NonSquarePixelsCountAtTheirDisplayWidth)
{
    const std::string source =
        qxtest::CustomClip("h264_720x576_sar16_15.mp4",
                           {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=2", "-vf", "setsar=16/15",
                            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    qxtest::TempDir dir;
    CFFmpeg engine;

    // Keep: a 4:3 picture in a 1280x720 frame is 960x720 with square pixels.
    ConvertJob keep = H264Job(source, dir.File("keep.mp4"));
    keep.video.width = 1280;
    keep.video.height = 720;
    keep.aspectMode = 0;
    ASSERT_EQ(0, RunConvert(engine, keep));
    auto probe = qxtest::Probe(keep.outputPath);
    ASSERT_TRUE(probe.ok && probe.First("video"));
    EXPECT_EQ(960, probe.First("video")->Int("width"));
    EXPECT_EQ(720, probe.First("video")->Int("height"));
    EXPECT_EQ("4:3", probe.First("video")->Get("display_aspect_ratio"));

    // Pad: a 4:3 picture fills a 640x480 frame without bars.
    ConvertJob pad = H264Job(source, dir.File("pad.mp4"));
    pad.video.width = 640;
    pad.video.height = 480;
    pad.aspectMode = 1;
    ASSERT_EQ(0, RunConvert(engine, pad));
    probe = qxtest::Probe(pad.outputPath);
    ASSERT_TRUE(probe.ok && probe.First("video"));
    EXPECT_EQ(640, probe.First("video")->Int("width"));
    EXPECT_EQ(480, probe.First("video")->Int("height"));
    std::vector<unsigned char> ours, straight;
    ASSERT_TRUE(qxtest::GrabFrameRgb(pad.outputPath, 1.0, 640, 480, &ours));
    // The same picture scaled straight to 640x480 by the ffmpeg command.
    const std::string reference = dir.File("ffmpeg.mp4");
    ASSERT_EQ(0, qxtest::RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", source, "-vf", "scale=640:480",
                                     "-c:v", "libx264", "-preset", "ultrafast", reference}));
    ASSERT_TRUE(qxtest::GrabFrameRgb(reference, 1.0, 640, 480, &straight));
    EXPECT_LT(PictureDifference(ours, straight), 8.0);
    EXPECT_GT(ColumnBrightness(ours, 640, 480, 4), 20);
}

TEST(RealWorldInput, VariableFrameRateKeepsItsAverageRate)
{
    // Frames at uneven times in a 1/90000 time base, as phones write them:
    // FFmpeg reports the stream's frame rate as 90000/1.
    const std::string source = qxtest::CustomClip(
        "h264_vfr_320x240.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=4", "-vf",
                                 "settb=1/90000,setpts='(N/24+0.0071*mod(N,5)+0.0033*mod(N,7))/TB'", "-fps_mode",
                                 "passthrough", "-enc_time_base", "1/90000", "-c:v", "libx264", "-preset", "ultrafast",
                                 "-pix_fmt", "yuv420p", "-video_track_timescale", "90000"});
    auto in = qxtest::Probe(source);
    ASSERT_TRUE(in.ok && in.First("video"));
    ASSERT_EQ("90000/1", in.First("video")->Get("r_frame_rate"));
    const int sourceFrames = Frames(source);
    ASSERT_GT(sourceFrames, 100);

    qxtest::TempDir dir;
    CFFmpeg engine;
    ConvertJob job = MakeJob(source, dir.File("out.mp4"), "mp4", "h264", "N/A");
    job.keepSource = 1;
    ASSERT_EQ(0, RunConvert(engine, job));
    auto out = qxtest::Probe(job.outputPath);
    ASSERT_TRUE(out.ok && out.First("video"));
    EXPECT_GT(Frames(job.outputPath), sourceFrames * 9 / 10);
    EXPECT_NEAR(23.9, FrameRate(*out.First("video")), 1.0);
}

TEST(RealWorldInput, FrameRateTakenFromAVideoStream)
{
    struct Case {
        AVRational real, average;
        double expected;
    };
    const Case cases[] = {
        {{25, 1}, {25, 1}, 25.0},
        {{30000, 1001}, {0, 0}, 30000.0 / 1001},
        {{90000, 1}, {1800000, 75301}, 1800000.0 / 75301},  // a time base: the average, reduced
        {{90000, 1}, {0, 0}, 90000.0},                      // neither is sane: left to the 15 fps rule
        {{90000, 1}, {90000, 1}, 90000.0},
        {{0, 0}, {24, 1}, 24.0},
    };
    for (const Case& c : cases) {
        Rational rate = InputFrameRate(c.real, c.average);
        ASSERT_NE(0, rate.den);
        EXPECT_NEAR(c.expected, static_cast<double>(rate.num) / rate.den, 1e-4) << c.real.num << "/" << c.real.den;
        if (c.expected < 1000) {
            EXPECT_LE(rate.num, 65535);
            EXPECT_LE(rate.den, 65535);
        }
    }
}

// An audio output ends on the last audio frame, short of the whole second:
// a finished conversion still reports its total.
TEST(RealWorldInput, FinishedAudioConversionReportsItsTotal)
{
    const std::string source = qxtest::CustomClip(
        "mp3_5s.mp3", {"-f", "lavfi", "-i", "sine=duration=5", "-c:a", "libmp3lame", "-b:a", "128k"});
    qxtest::TempDir dir;
    CFFmpeg engine;
    ConvertJob job = MakeJob(source, dir.File("out.mp3"), "mp3", "N/A", "mp3");
    ASSERT_EQ(0, RunConvert(engine, job));
    int beat = 0, done = 0, total = 0;
    engine.GetProgress(beat, done, total);
    EXPECT_EQ(5, total);
    EXPECT_EQ(5, done);
}
