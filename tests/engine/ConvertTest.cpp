// One conversion per profile-like case (container, codecs, size, rate, audio)
// through the real engine, and what ffprobe finds in each output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "EngineTestUtil.h"
#include "engine/CFFmpeg.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using enginetest::FrameRate;
using enginetest::MakeJob;
using enginetest::RunConvert;

namespace {

// One profile-like conversion and what ffprobe must find in its output.
struct ConvertCase {
    const char* name;
    const char* clip;
    const char* file;       // output file name
    const char* container;  // container key
    const char* videoKey;
    const char* audioKey;
    // The expected outWidth and outHeight need not match these; MkvH264Ac3 asks for 360x288 and
    // expects 360x202.
    int width, height;         // -1 keeps
    const char* frameRate;     // "-1" keeps
    int sampleRate, channels;  // -1 keeps
    // Same as the other job values, -1 keeps the source's audio bit rate, as every DV and
    // StreamCopy row uses.
    float audioKbps;
    // Expected.
    const char* format;      // part of ffprobe's format_name
    const char* videoCodec;  // nullptr: no video stream
    int outWidth, outHeight;
    double outRate;
    const char* audioCodec;  // nullptr: no audio stream
    int outSampleRate, outChannels;
};

// Googletest prints a failing parameter through this, so a failure shows the case's name rather
// than the struct's raw bytes.
void PrintTo(const ConvertCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture is empty; each row of kCases becomes one test, named by the instantiation's lambda
// after the row's name.
class ConvertTable : public testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertTable, OutputHasTheProfileValues)
{
    const ConvertCase& c = GetParam();
    qxtest::TempDir dir;
    // MakeJob leaves every value at "keep"; the lines after it then set size, frame rate, sample
    // rate, channels and audio bit rate from the row.
    ConvertJob job = MakeJob(qxtest::Clip(c.clip), dir.File(c.file), c.container, c.videoKey, c.audioKey);
    job.video.width = c.width;
    job.video.height = c.height;
    job.video.frameRateText = c.frameRate;
    job.audio.sampleRateHz = c.sampleRate;
    job.audio.channels = c.channels;
    job.audio.bitrateKbps = c.audioKbps;
    CFFmpeg engine;
    // A failed conversion stops here, because there is no output to probe.
    ASSERT_EQ(0, RunConvert(engine, job));

    auto probe = qxtest::Probe(job.outputPath);
    ASSERT_TRUE(probe.ok);
    // ffprobe's format_name can list several names separated by commas, so the row's format only
    // has to appear inside it.
    EXPECT_NE(std::string::npos, probe.FormatName().find(c.format)) << probe.FormatName();
    const auto* v = probe.First("video");
    if (c.videoCodec) {
        ASSERT_TRUE(v);
        EXPECT_EQ(c.videoCodec, v->Codec());
        EXPECT_EQ(c.outWidth, v->Int("width"));
        EXPECT_EQ(c.outHeight, v->Int("height"));
        // The 0.01 tolerance lets an NTSC rate of 30000/1001, which is 29.97003, match the table's
        // 29.97.
        EXPECT_NEAR(c.outRate, FrameRate(*v), 0.01);
    } else {
        // A null videoCodec (Mp3AudioOnly) means the output must have no video stream at all.
        EXPECT_EQ(nullptr, v);
    }
    const auto* a = probe.First("audio");
    if (c.audioCodec) {
        ASSERT_TRUE(a);
        EXPECT_EQ(c.audioCodec, a->Codec());
        EXPECT_EQ(c.outSampleRate, a->Int("sample_rate"));
        EXPECT_EQ(c.outChannels, a->Int("channels"));
    } else {
        EXPECT_EQ(nullptr, a);
    }
    // The whole input is in the output, within about a frame (an MP3
    // frame and the encoder's delay for audio alone).
    auto in = qxtest::Probe(job.sourcePath);
    // The allowed gap is one frame plus 0.05 s. At 25 fps that is 0.04 + 0.05 = 0.09 s. With no
    // video stream it is 0.08 + 0.05 = 0.13 s.
    const double frame = c.videoCodec ? 1.0 / c.outRate : 0.08;
    EXPECT_NEAR(in.Duration(), probe.Duration(), frame + 0.05);
}

// In the DV rows every value is -1, yet the expected output is 720x576 or 720x480 at 48000 Hz
// stereo, so DV's fixed sizes win over "keep". StreamCopy expects the source clip's own values.
const ConvertCase kCases[] = {
    // clang-format off
    {"Mp4H264Aac", "mpeg4_mp3_320x240_ntsc.avi", "out.mp4", "mp4", "h264", "mpeg4aac", 320, 240, "25", 44100, 2, 96,
     "mp4", "h264", 320, 240, 25, "aac", 44100, 2},
    {"AviXvidMp3", "h264_aac_640x360_25.mp4", "out.avi", "avi", "xvid", "mp3", 320, 180, "-1", 44100, 2, 128,
     "avi", "mpeg4", 320, 180, 25, "mp3", 44100, 2},
    {"WebmVp8Vorbis", "h264_aac_640x360_25.mp4", "out.webm", "webm", "libvpx", "vorbis", 426, 240, "24", 48000, 2, 128,
     "webm", "vp8", 426, 240, 24, "vorbis", 48000, 2},
    {"Mp3AudioOnly", "h264_aac_640x360_25.mp4", "out.mp3", "mp3", "N/A", "mp3", -1, -1, "-1", 22050, 1, 64,
     "mp3", nullptr, 0, 0, 0, "mp3", 22050, 1},
    {"ThreeGpH263Aac", "h264_aac_640x360_25.mp4", "out.3gp", "3gp", "h263", "mpeg4aac", 176, 144, "15", 22050, 1, 32,
     "3gp", "h263", 176, 144, 15, "aac", 22050, 1},
    {"AsfFromWmvKey", "mpeg4_mp3_320x240_ntsc.avi", "out.wmv", "wmv", "wmv", "wma", 320, 240, "-1", 44100, 2, 64,
     "asf", "wmv2", 320, 240, 29.97, "wmav2", 44100, 2},
    {"FlvSorenson", "h264_aac_640x360_25.mp4", "out.flv", "flv", "flv", "mp3", 320, 180, "25", 22050, 2, 64,
     "flv", "flv1", 320, 180, 25, "mp3", 22050, 2},
    {"MpgMpeg2Mp2", "h264_aac_640x360_25.mp4", "out.mpg", "mpg", "mpeg2", "mp2", 640, 360, "25", 48000, 2, 192,
     "mpeg", "mpeg2video", 640, 360, 25, "mp2", 48000, 2},
    // A 16:9 picture with wide pixels keeps its proportions in a 360x288 frame.
    {"MkvH264Ac3", "mpeg2_ac3_720x576_51.mpg", "out.mkv", "mkv", "h264", "ac3", 360, 288, "25", 48000, 6, 384,
     "matroska", "h264", 360, 202, 25, "ac3", 48000, 6},
    {"DvPal", "h264_aac_640x360_25.mp4", "out.dv", "dv", "dvvideo", "pcm_s16le", -1, -1, "-1", -1, -1, -1,
     "dv", "dvvideo", 720, 576, 25, "pcm_s16le", 48000, 2},
    {"DvNtsc", "mpeg4_mp3_320x240_ntsc.avi", "out.dv", "dv", "dvvideo", "pcm_s16le", -1, -1, "-1", -1, -1, -1,
     "dv", "dvvideo", 720, 480, 29.97, "pcm_s16le", 48000, 2},
    {"StreamCopy", "h264_aac_640x360_25.mp4", "out.mkv", "mkv", "copy", "copy", -1, -1, "-1", -1, -1, -1,
     "matroska", "h264", 640, 360, 25, "aac", 44100, 2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Profiles, ConvertTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ConvertCase>& info) { return info.param.name; });

}  // namespace
