// DV, PAL and NTSC, from sources of every kind: any audio rate and channel
// count, audio that starts late, a variable frame rate, no audio at all, and
// the containers of the web. DV lays a picture's samples into the picture
// itself, so the audio must run unbroken from the first picture to the last;
// the faults show only after seconds, so every clip lasts ten.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/CFFmpeg.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using enginetest::MakeJob;
using enginetest::RunConvert;

namespace {

constexpr double kSeconds = 10.0;
// Beeps of 0.2 s start at these seconds of the source's time, on every
// source: where they are heard in the output tells whether the sound is in
// sync with the pictures, which DV shows at fixed times from 0.
const double kBeeps[] = {1.0, 3.0, 5.0, 7.0, 9.0};
constexpr double kInSync = 0.045;  // about a PAL picture
constexpr double kLengthKept = 0.1;
constexpr int kAnalysisRate = 8000;

struct DvSource {
    std::string name;  // test name and clip file stem
    std::string file;  // clip file name
    std::vector<std::string> args;
    bool audio = true;
    double beepsLate = 0;  // the source itself plays its beeps that late
};

// The beep expression of a stream whose first sample is `start` seconds into
// the source.
std::string Beeps(double start)
{
    std::ostringstream e;
    e << "0.5*sin(2*PI*1000*t)*between(mod(t+" << start << "\\,2)\\,1\\,1.2)";
    return e.str();
}

std::vector<std::string> Video(const std::string& extra = {})
{
    std::ostringstream src;
    src << "testsrc2=size=320x240:rate=25:duration=" << kSeconds << extra;
    return {"-f", "lavfi", "-i", src.str()};
}

std::vector<std::string> Audio(int rate, double start = 0.0)
{
    std::ostringstream src;
    src << "aevalsrc=" << Beeps(start) << ":s=" << rate << ":d=" << kSeconds - start;
    std::vector<std::string> args;
    if (start > 0)
        args = {"-itsoffset", std::to_string(start)};
    args.insert(args.end(), {"-f", "lavfi", "-i", src.str()});
    return args;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kH264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

std::vector<DvSource> Sources()
{
    std::vector<DvSource> sources;
    for (int rate : {8000, 22050, 32000, 44100, 48000, 96000}) {
        for (int channels : {1, 2, 6}) {
            const std::string name = "aac_" + std::to_string(rate) + "Hz_" + std::to_string(channels) + "ch";
            sources.push_back({name, "dv_src_" + name + ".mp4",
                               Join(Join(Join(Video(), Audio(rate)), kH264),
                                    {"-c:a", "aac", "-ac", std::to_string(channels), "-shortest"})});
        }
    }
    // Matroska keeps the late start as it is.
    sources.push_back({"audio_half_a_second_late", "dv_src_audio_late.mkv",
                       Join(Join(Join(Video(), Audio(44100, 0.5)), kH264), {"-c:a", "aac", "-ac", "2"})});
    // 30 pictures a second for two seconds, then 10.
    sources.push_back({"variable_frame_rate", "dv_src_vfr.mp4",
                       Join(Join(Join({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=10"}, Audio(44100)),
                                 kH264),
                            {"-vf", "select='lt(n\\,60)+not(mod(n\\,3))'", "-fps_mode", "vfr", "-c:a", "aac", "-ac",
                             "2", "-shortest"})});
    sources.push_back({"no_audio", "dv_src_no_audio.mp4", Join(Video(), kH264), false});
    // Opus in WebM: timestamps to the millisecond and a decoder delay.
    sources.push_back({"vp9_opus_webm", "dv_src_vp9_opus.webm",
                       Join(Join(Video(), Audio(48000)),
                            {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "300k", "-c:a",
                             "libopus", "-ac", "2", "-shortest"})});
    // FLV keeps no note of the MP3 encoder's delay (1105 samples): the
    // source's own beeps sound that much late.
    sources.push_back({"flv_mp3", "dv_src_flv.flv",
                       Join(Join(Video(), Audio(22050)), {"-c:v", "flv1", "-c:a", "libmp3lame", "-ac", "1", "-shortest"}),
                       true, 1105.0 / 22050});
    return sources;
}

struct DvCase {
    DvSource source;
    bool ntsc;
};

void PrintTo(const DvCase& c, std::ostream* os)
{
    *os << c.source.name << (c.ntsc ? "_NTSC" : "_PAL");
}

std::vector<DvCase> Cases()
{
    std::vector<DvCase> cases;
    for (const DvSource& source : Sources()) {
        cases.push_back({source, false});
        cases.push_back({source, true});
    }
    return cases;
}

// The job the window writes for General Video > DV > PAL or NTSC.
ConvertJob DvJob(const std::string& source, const std::string& output, bool ntsc)
{
    ConvertJob job = MakeJob(source, output, "dv", "dvvideo", "pcm_s16le");
    job.video.bitrateKbps = 25000;
    job.video.frameRateText = ntsc ? "29.97" : "25";
    job.video.width = 720;
    job.video.height = ntsc ? 480 : 576;
    job.audio.channels = 2;
    job.audio.bitrateKbps = 1536;
    job.audio.sampleRateHz = 48000;
    return job;
}

// The first audio stream decoded to mono at kAnalysisRate; empty when it
// cannot be decoded.
std::vector<float> DecodedAudio(const std::string& path)
{
    std::string out;
    if (qxtest::RunProgram({"ffmpeg", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-ar",
                            std::to_string(kAnalysisRate), "-f", "f32le", "-"},
                           &out) != 0)
        return {};
    std::vector<float> samples(out.size() / sizeof(float));
    std::memcpy(samples.data(), out.data(), samples.size() * sizeof(float));
    return samples;
}

// Where beeps start: loud after at least 0.3 s of quiet, in seconds.
std::vector<double> BeepStarts(const std::vector<float>& samples)
{
    std::vector<double> starts;
    int quiet = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > 0.1f) {
            if (quiet >= kAnalysisRate * 3 / 10)
                starts.push_back(static_cast<double>(i) / kAnalysisRate);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return starts;
}

std::string List(const std::vector<double>& values)
{
    std::ostringstream s;
    for (double v : values)
        s << v << " ";
    return s.str();
}

class ConvertDv : public testing::TestWithParam<DvCase> {};

// The conversion finishes; the output plays to its end; every picture has
// its sound, beeps where the source has them; and it lasts as the source.
TEST_P(ConvertDv, PlaysInSyncForTheSourcesLength)
{
    const DvCase& c = GetParam();
    const std::string source = qxtest::CustomClip(c.source.file, c.source.args);
    const qxtest::ProbeResult in = qxtest::Probe(source);
    ASSERT_TRUE(in.ok) << source;
    ASSERT_EQ(c.source.audio ? 1 : 0, in.Count("audio")) << "the source clip itself";

    qxtest::TempDir dir;
    const std::string output = dir.File("out.dv");
    CFFmpeg engine;
    const std::string logPath = dir.File("log.txt");
    engine.logPath = logPath.c_str();
    const int result = RunConvert(engine, DvJob(source, output, c.ntsc));
    ASSERT_EQ(0, result) << engine.FailureReason() << "\nlog:\n" << enginetest::ReadAll(logPath);

    const qxtest::PlayResult played = qxtest::Play(output);
    ASSERT_TRUE(played.ran) << output;
    EXPECT_EQ("", played.errors) << "does not play to its end";
    const qxtest::PlayedStream* shown = played.First("video");
    ASSERT_NE(nullptr, shown);

    const qxtest::ProbeResult out = qxtest::Probe(output);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ("dv", out.FormatName());
    const qxtest::ProbeStream* video = out.First("video");
    ASSERT_NE(nullptr, video);
    EXPECT_EQ(c.ntsc ? 480 : 576, video->Int("height"));
    const double fps = enginetest::FrameRate(*video);
    EXPECT_NEAR(c.ntsc ? 30000.0 / 1001 : 25.0, fps, 0.001);
    const double pictures = shown->frames / fps;
    EXPECT_NEAR(in.Duration(), pictures, kLengthKept) << "pictures for " << pictures << " s of " << in.Duration();

    if (!c.source.audio) {
        EXPECT_EQ(0, out.Count("audio"));
        return;
    }
    ASSERT_EQ(1, out.Count("audio"));
    EXPECT_EQ(48000, out.First("audio")->Int("sample_rate"));
    EXPECT_EQ(2, out.First("audio")->Int("channels"));
    const std::vector<float> sound = DecodedAudio(output);
    const double heard = static_cast<double>(sound.size()) / kAnalysisRate;
    EXPECT_NEAR(pictures, heard, kLengthKept) << "sound for " << heard << " s, pictures for " << pictures << " s";

    const std::vector<double> starts = BeepStarts(sound);
    ASSERT_EQ(std::size(kBeeps), starts.size()) << "beeps heard at " << List(starts);
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(kBeeps[i] + c.source.beepsLate, starts[i], kInSync) << "beeps heard at " << List(starts);
}

INSTANTIATE_TEST_SUITE_P(Sources, ConvertDv, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DvCase>& info) {
                             return info.param.source.name + (info.param.ntsc ? "_NTSC" : "_PAL");
                         });

}  // namespace
