// The engine's pure rules by table: key lookups, result codes, job values,
// keep-source, the aspect rule, the DV preset, the video encoder's picture
// format, audio encoder corrections and the names of split parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/AudioEncoderRules.h"
#include "engine/EncoderPixelFormat.h"
#include "engine/EngineFailure.h"
#include "engine/JobRules.h"
#include "engine/NameMaps.h"
#include "engine/SplitPartName.h"
#include "support/TempDir.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
}

namespace {

// The options as the input leaves them: size, rate and audio values.
TranscodeOptions Input(int width, int height, Rational rate, int sampleRate, float audioBitRate, int channels = 2)
{
    // Size and pixel ratio go into both the source and the target fields, so a rule that changes
    // nothing leaves them equal. The ratio is the picture's width over its height, 640/360 = 1.778
    // for the usual input.
    TranscodeOptions opt;
    opt.frameWidth = opt.targetWidth = width;
    opt.frameHeight = opt.targetHeight = height;
    opt.sourcePixelRatio = opt.targetPixelRatio = static_cast<float>(width) / height;
    opt.frameAspectRatio = opt.sourcePixelRatio;
    opt.frameRate = rate;
    opt.audioSampleRate = sampleRate;
    opt.audioBitRate = audioBitRate;
    opt.audioChannels = channels;
    return opt;
}

// Only the size is set; every other field keeps its JobValues default, which the tables below
// expect as -1 wherever a rule sets nothing.
JobValues Job(int width = -1, int height = -1)
{
    JobValues job;
    job.width = width;
    job.height = height;
    return job;
}

// Returns the code carried by an EngineFailure that the step throws, or -100 when it throws none;
// any other exception passes on out of the test.
int FailureOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EngineFailure& f) {
        return f.code;
    }
    return -100;
}

}  // namespace

TEST(KeyLookup, FirstExactPairWinsAndUnknownKeysPassThrough)
{
    // LookupName gives an empty string for a key not in the table, and MapKey gives the key back
    // unchanged. Matching is exact, so "Mpeg2" misses the "MPEG2" entry, and one key can map
    // differently in the two tables, as "wmv" does.
    struct Case {
        const NamePairs& table;
        const char* key;
        const char* found;   // LookupName
        const char* mapped;  // MapKey
    } cases[] = {
        {CodecNameMap(), "", "", ""},
        {CodecNameMap(), "MPEG2", "mpeg2video", "mpeg2video"},
        {CodecNameMap(), "Mpeg2", "", "Mpeg2"},
        {CodecNameMap(), "wmv", "wmv2", "wmv2"},
        {FormatNameMap(), "wmv", "asf", "asf"},
        {FormatNameMap(), "wma", "asf", "asf"},
        {CodecNameMap(), "wmv1", "wmv1", "wmv1"},
        {CodecNameMap(), "mpeg4aac", "aac", "aac"},
        {CodecNameMap(), "copy", "", "copy"},
        {CodecNameMap(), "N/A", "", "N/A"},
        {CodecNameMap(), "libvpx", "", "libvpx"},
        {FormatNameMap(), "mp4", "", "mp4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.found, LookupName(c.table, c.key)) << c.key;
        EXPECT_EQ(c.mapped, MapKey(c.table, c.key)) << c.key;
    }
    // The table sizes are pinned, so an added or removed pair shows up here.
    EXPECT_EQ(25u, CodecNameMap().size());
    EXPECT_EQ(2u, FormatNameMap().size());
}

TEST(FailureCodes, ConvertResults)
{
    // Failure code 0 becomes -1 and every other code n becomes n + 1, as 5 gives 6.
    const int results[] = {-1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int code = 0; code <= 14; ++code)
        EXPECT_EQ(results[code], ResultForFailure(code)) << code;
}

TEST(JobValues, NumbersReadLikeAtofAndFiveChannelsMeanSix)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"29.97", 29.97}, {"-1", -1}, {"", 0},     {"auto", 0},
                 {"  25fps", 25},  {"+5", 5},  {"1e1", 10}, {"--1", 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.value, ReadDecimal(c.text)) << c.text;

    // Five channels are read as six, the codec keys become encoder names (h264 to libx264, mp3 to
    // libmp3lame) and the rate text becomes a number.
    ConvertJob job;
    job.audio.channels = 5;
    job.video.codecKey = "h264";
    job.audio.codecKey = "mp3";
    job.video.frameRateText = "29.97";
    JobValues v = ReadJobValues(job);
    EXPECT_EQ(6, v.channels);
    EXPECT_EQ("libx264", v.videoCodecKey);
    EXPECT_EQ("libmp3lame", v.audioCodecKey);
    EXPECT_DOUBLE_EQ(29.97, v.frameRate);
}

TEST(KeepSource, GenericRules)
{
    struct Case {
        const char* name;
        const char* container;
        int sampleRate;
        float audioBitRate;
        Rational rate;
        // Expected options and job values.
        int optRate;
        // Bit rates are in bit/s in the options and in kbit/s in the job; a job value of -1 means
        // the rule set nothing there.
        float optBitRate;
        float jobKbps;
        int jobRate;
    } cases[] = {
        {"mp4 320k is too much", "mp4", 44100, 320000, {25, 1}, 44100, 128000, 128, 44100},
        {"mp4 128k is kept", "mp4", 44100, 128000, {25, 1}, 44100, 128000, -1, -1},
        {"mov 320k", "mov", 44100, 320000, {25, 1}, 44100, 48000, 48, 44100},
        {"mp4 no bit rate at 8000", "mp4", 8000, 0, {25, 1}, 44100, 128000, 128, 44100},
        {"flv 48000", "flv", 48000, 64000, {25, 1}, 44100, 64000, -1, 44100},
        {"flv 16000", "flv", 16000, 64000, {25, 1}, 11025, 64000, -1, 11025},
        {"avi half rate row", "avi", 22050, 100000, {25, 1}, 22050, 112000, 112, -1},
        {"avi nothing above", "avi", 44100, 400000, {25, 1}, 44100, 400000, -1, -1},
        {"avi MPEG-1 row", "avi", 48000, 130000, {25, 1}, 48000, 160000, 160, -1},
        {"avi odd rate", "avi", 12345, 128000, {25, 1}, 44100, 128000, -1, 44100},
        {"mkv untouched", "mkv", 48000, 320000, {25, 1}, 48000, 320000, -1, -1},
    };
    // Each case starts from a 640x360, 25 fps input and an empty job, so the expected job values
    // come from the container's rule alone. For mp4, 320 kbit/s drops to 128000 and is written to
    // the job as 128 at 44100 Hz, while 128 kbit/s is left alone. For avi, a rate between rows
    // goes up to the next row (100000 to 112000, 130000 to 160000), and one above every row stays.
    for (const Case& c : cases) {
        TranscodeOptions opt = Input(640, 360, c.rate, c.sampleRate, c.audioBitRate);
        JobValues job = Job();
        ApplyGenericKeepSource(opt, job, c.container);
        EXPECT_EQ(c.optRate, opt.audioSampleRate) << c.name;
        EXPECT_FLOAT_EQ(c.optBitRate, opt.audioBitRate) << c.name;
        EXPECT_FLOAT_EQ(c.jobKbps, job.audioBitRate) << c.name;
        EXPECT_EQ(c.jobRate, job.sampleRate) << c.name;
    }
}

TEST(KeepSource, GenericRulesFor3gpAsfAndHighFrameRates)
{
    // 3gp sets the job size to 704x576 for this input and makes the audio 8000 Hz mono at 12200
    // bit/s, with the job holding 12.2.
    TranscodeOptions opt = Input(640, 360, {25, 1}, 44100, 128000);
    JobValues job = Job();
    ApplyGenericKeepSource(opt, job, "3gp");
    EXPECT_EQ(704, job.width);
    EXPECT_EQ(576, job.height);
    EXPECT_FLOAT_EQ(12.2f, job.audioBitRate);  // bit/s compared with kbit/s
    EXPECT_EQ(8000, opt.audioSampleRate);
    EXPECT_EQ(1, opt.audioChannels);
    EXPECT_FLOAT_EQ(12200, opt.audioBitRate);

    // A smaller 160x120 input gets a job width of 176, and from 10 bit/s a job audio rate of 10.2.
    opt = Input(160, 120, {25, 1}, 44100, 10);
    job = Job();
    ApplyGenericKeepSource(opt, job, "3gp");
    EXPECT_EQ(176, job.width);
    EXPECT_FLOAT_EQ(10.2f, job.audioBitRate);

    // A rate of 90000/1, a time base rather than a frame rate, gives the job 15 fps and a video
    // rate of 384.
    opt = Input(640, 360, {90000, 1}, 44100, 64000);
    job = Job();
    ApplyGenericKeepSource(opt, job, "mp4");
    EXPECT_DOUBLE_EQ(15.0, job.frameRate);
    EXPECT_EQ(384, job.videoBitRate);

    // asf takes the wmv2 and wmav2 encoders, the same 15 fps and 384, and brings 48000 Hz at 192
    // kbit/s down to 44100 Hz at 64000 bit/s.
    opt = Input(640, 360, {25, 1}, 48000, 192000);
    job = Job();
    ApplyGenericKeepSource(opt, job, "asf");
    EXPECT_EQ("wmv2", job.videoCodecKey);
    EXPECT_EQ("wmav2", job.audioCodecKey);
    EXPECT_DOUBLE_EQ(15.0, job.frameRate);
    EXPECT_EQ(384, job.videoBitRate);
    EXPECT_EQ(44100, opt.audioSampleRate);
    EXPECT_FLOAT_EQ(64000, opt.audioBitRate);
}

TEST(KeepSource, KeptValuesWinOnlyWhereTheInputGaveOne)
{
    // Generic rules leave mkv alone; the job's rate applies only where the
    // input's is the default 44100.
    for (int inputRate : {48000, 44100}) {
        TranscodeOptions opt = Input(640, 360, {25, 1}, inputRate, 128000);
        JobValues job = Job();
        job.sampleRate = 22050;
        job.audioBitRate = 96;
        ApplyGenericKeepSource(opt, job, "mkv");
        // The last two arguments are the split time and size limits, here none; the fourth is the
        // aspect mode that the AspectRule test varies.
        ApplyJobValues(opt, job, 1, 0, "mkv", -1, 0);
        EXPECT_EQ(inputRate == 48000 ? 48000 : 22050, opt.audioSampleRate);
        EXPECT_FLOAT_EQ(128000, opt.audioBitRate);
    }
    TranscodeOptions opt = Input(640, 360, {25, 1}, 48000, 64000);
    JobValues job = Job();
    job.audioBitRate = 96;
    ApplyJobValues(opt, job, 1, 0, "mkv", -1, 0);
    EXPECT_FLOAT_EQ(96000, opt.audioBitRate);  // exactly 64000 counts as none
}

TEST(KeepSource, MpegAndAc3Rules)
{
    // AC-3 rates such as 448000 at 48000 Hz stay, while 22050 Hz and 100000 bit/s give way to the
    // job's 44100 and 192000. For MPEG-1 and MPEG-2, 12.5 fps takes the job's 25, or -1/1 when the
    // job holds -1, while 23.976 stays. Other codecs keep any rate, and with no input rate the
    // job's 29.97 becomes 2997/100.
    struct Case {
        const char* name;
        const char* videoKey;
        int sampleRate;
        float audioBitRate;
        Rational rate;
        double jobRate;
        int optRate;
        float optBitRate;
        Rational optFrameRate;
    } cases[] = {
        {"AC-3 448k at 48000 kept", "mpeg2video", 48000, 448000, {25, 1}, 29.97, 48000, 448000, {25, 1}},
        {"AC-3 at 22050 takes the job's rate", "mpeg2video", 22050, 64000, {25, 1}, 25, 44100, 64000, {25, 1}},
        {"AC-3 odd bit rate takes the job's", "mpeg2video", 48000, 100000, {25, 1}, 25, 48000, 192000, {25, 1}},
        {"23.976 kept", "mpeg2video", 48000, 448000, {24000, 1001}, 25, 48000, 448000, {24000, 1001}},
        {"12.5 takes the job's", "mpeg2video", 48000, 448000, {25, 2}, 25, 48000, 448000, {25, 1}},
        {"12.5 with a kept job rate", "mpeg1video", 48000, 448000, {25, 2}, -1, 48000, 448000, {-1, 1}},
        {"other codecs keep any rate", "libx264", 48000, 448000, {25, 2}, 25, 48000, 448000, {25, 2}},
        {"no input rate", "libx264", 48000, 448000, {0, 0}, 29.97, 48000, 448000, {2997, 100}},
    };
    // Every case starts from a 720x576 input and a 720x480 AC-3 job at 44100 Hz and 192 kbit/s.
    // Afterwards the job's size, sample rate, audio rate and frame rate all read -1, and the frame
    // width stays the input's 720.
    for (const Case& c : cases) {
        TranscodeOptions opt = Input(720, 576, c.rate, c.sampleRate, c.audioBitRate);
        JobValues job = Job(720, 480);
        job.videoCodecKey = c.videoKey;
        job.audioCodecKey = "ac3";
        job.sampleRate = 44100;
        job.audioBitRate = 192;
        job.frameRate = c.jobRate;
        ApplyMpegKeepSource(opt, job);
        EXPECT_EQ(c.optRate, opt.audioSampleRate) << c.name;
        EXPECT_FLOAT_EQ(c.optBitRate, opt.audioBitRate) << c.name;
        EXPECT_EQ(c.optFrameRate.num, opt.frameRate.num) << c.name;
        EXPECT_EQ(c.optFrameRate.den, opt.frameRate.den) << c.name;
        EXPECT_EQ(720, opt.frameWidth) << c.name;
        EXPECT_EQ(-1, job.width);
        EXPECT_EQ(-1, job.sampleRate);
        EXPECT_FLOAT_EQ(-1, job.audioBitRate);
        EXPECT_DOUBLE_EQ(-1, job.frameRate);
    }
    // An input without video and audio takes the job's size, rate, channels.
    TranscodeOptions opt = Input(640, 360, {25, 1}, 0, 0, 0);
    // With no size, sample rate or channels of its own, the input takes the job's 720x576, 48000
    // Hz and stereo. The kbit/s rates are multiplied by 1000: 224 gives 224000 and 6000 gives
    // 6000000.
    opt.frameWidth = opt.frameHeight = 0;
    opt.videoBitRate = 0;
    JobValues job = Job(720, 576);
    job.sampleRate = 48000;
    job.channels = 2;
    job.audioBitRate = 224;
    job.videoBitRate = 6000;
    ApplyMpegKeepSource(opt, job);
    EXPECT_EQ(720, opt.frameWidth);
    EXPECT_EQ(576, opt.frameHeight);
    EXPECT_EQ(48000, opt.audioSampleRate);
    EXPECT_EQ(2, opt.audioChannels);
    EXPECT_FLOAT_EQ(224000, opt.audioBitRate);
    EXPECT_EQ(6000000, opt.videoBitRate);
}

TEST(JobValuesApplied, CodecsChannelsAndFailures)
{
    // A lower-case "n/a" still disables video, and "copy" turns on audio stream copy with no
    // encoder name. Six channels asked of a mono input give two, and a split time of 600000000
    // becomes the recording time.
    TranscodeOptions opt = Input(640, 360, {25, 1}, 44100, 128000, 1);
    JobValues job = Job();
    job.videoCodecKey = "n/a";
    job.audioCodecKey = "copy";
    job.channels = 6;
    ApplyJobValues(opt, job, 0, 0, "mp4", 600000000, 0);
    EXPECT_EQ(1, opt.videoDisabled);
    EXPECT_TRUE(opt.audioStreamCopy);
    EXPECT_TRUE(opt.audioCodecName.empty());
    EXPECT_EQ(2, opt.audioChannels);  // 6 from a mono input gives stereo
    EXPECT_EQ(600000000, opt.recordingTime);
    EXPECT_EQ(0, opt.fileSizeLimit);

    // From a stereo input six channels are kept. A split time of -1 leaves the recording time at
    // INT64_MAX, and the size 1000000 becomes the file size limit.
    opt = Input(640, 360, {25, 1}, 44100, 128000, 2);
    job = Job();
    job.channels = 6;
    job.videoCodecKey = "libx264";
    ApplyJobValues(opt, job, 0, 0, "mp4", -1, 1000000);
    EXPECT_EQ(6, opt.audioChannels);
    EXPECT_EQ("libx264", opt.videoCodecName);
    EXPECT_EQ(INT64_MAX, opt.recordingTime);
    EXPECT_EQ(1000000, opt.fileSizeLimit);

    // Split limits of zero or less are no limits.
    opt = Input(640, 360, {25, 1}, 44100, 128000);
    ApplyJobValues(opt, Job(), 0, 0, "mp4", 0, -5);
    EXPECT_EQ(INT64_MAX, opt.recordingTime);
    EXPECT_EQ(0, opt.fileSizeLimit);

    // An odd width, an odd height and a zero frame rate all fail with code 0, which
    // ResultForFailure turns into -1.
    opt = Input(640, 360, {25, 1}, 44100, 128000);
    EXPECT_EQ(0, FailureOf([&] { ApplyJobValues(opt, Job(641, 360), 0, 0, "mp4", -1, 0); }));
    EXPECT_EQ(0, FailureOf([&] { ApplyJobValues(opt, Job(640, 361), 0, 0, "mp4", -1, 0); }));
    JobValues zeroRate = Job();
    zeroRate.frameRate = 0;  // "" or "auto"
    EXPECT_EQ(0, FailureOf([&] { ApplyJobValues(opt, zeroRate, 0, 0, "mp4", -1, 0); }));
}

TEST(AspectRule, FilterTextsAndEncoderSizes)
{
    // Mode 1 pads, mode 2 scales and crops, mode 0 keeps the aspect with no filter, and mode 3
    // stretches to the asked size. frameW and frameH are the options' frame size after the rule.
    struct Case {
        int inW, inH, outW, outH, mode;
        const char* container;
        const char* videoKey;
        const char* filter;
        int frameW, frameH;
    } cases[] = {
        {1280, 720, 640, 480, 1, "mp4", "libx264", "pad=640:480:0:60", 640, 360},
        {1280, 720, 640, 480, 2, "mp4", "libx264", "scale=852:480, crop=640:480:106:0", 640, 480},
        {1280, 720, 640, 480, 0, "mp4", "libx264", "", 640, 360},
        {640, 480, 640, 360, 1, "mp4", "libx264", "pad=640:360:80:0", 480, 360},
        {640, 480, 640, 360, 2, "mp4", "libx264", "scale=640:480, crop=640:360:0:60", 640, 360},
        {640, 480, 640, 360, 0, "mp4", "libx264", "", 480, 360},
        {1280, 720, 354, 200, 1, "mp4", "libx264", "", 354, 200},  // 1.7778 against 1.77: plain scaling
        {1280, 720, 176, 144, 1, "3gp", "h263", "", 176, 144},
        {1280, 720, 352, 288, 1, "avi", "H263", "", 352, 288},
        {1280, 720, 640, 480, 3, "mp4", "libx264", "", 640, 480},
    };
    // For 1280x720 into 640x480 with padding, the picture scales to 640x360 and (480 - 360) / 2 =
    // 60 rows go above it. Cropping scales to 480 high, 1280 × 480 / 720 = 853.3, written as 852
    // wide, and cuts (852 - 640) / 2 = 106 from the left. A 354x200 target at 1.77 is close enough
    // to 1.7778 for plain scaling, and the H.263 keys, in either case, get their size with no
    // filter.
    for (const Case& c : cases) {
        TranscodeOptions opt = Input(c.inW, c.inH, {25, 1}, 44100, 128000);
        JobValues job = Job(c.outW, c.outH);
        job.videoCodecKey = c.videoKey;
        ApplyJobValues(opt, job, 0, c.mode, c.container, -1, 0);
        EXPECT_EQ(c.filter, opt.videoFilter) << c.inW << "x" << c.inH << " mode " << c.mode;
        EXPECT_EQ(c.frameW, opt.frameWidth) << c.inW << "x" << c.inH << " mode " << c.mode;
        EXPECT_EQ(c.frameH, opt.frameHeight) << c.inW << "x" << c.inH << " mode " << c.mode;
    }
}

TEST(DvPreset, NormFromTheFrameRateThenTheInput)
{
    // DvNorm gives 1 for 30000/1001 and 24000/1001 and 0 for 25. For other rates it looks at the
    // input's rates, where 25 gives 0 and a 30000/1001 among them gives 1. A lone 30/1 or no rate
    // at all gives -1.
    struct Case {
        Rational option;
        std::vector<Rational> input;
        int norm;
    } cases[] = {
        {{30000, 1001}, {}, 1},
        {{24000, 1001}, {}, 1},
        {{25, 1}, {}, 0},
        {{15, 1}, {{25, 1}}, 0},
        {{15, 1}, {{30, 1}, {30000, 1001}}, 1},
        {{30, 1}, {{30, 1}}, -1},
        {{0, 0}, {}, -1},
    };
    for (const Case& c : cases) {
        TranscodeOptions opt;
        opt.frameRate = c.option;
        EXPECT_EQ(c.norm, DvNorm(opt, c.input)) << c.option.num << "/" << c.option.den;
    }

    // Norm 1 gives 720x480 at 30000/1001 in 4:1:1, with 48000 Hz stereo even from this mono input.
    // Norm 0, applied over the same options, gives 576 lines at 25 in 4:2:0 with a 1.25 pixel
    // ratio.
    TranscodeOptions opt = Input(640, 360, {25, 1}, 44100, 128000, 1);
    ApplyDvPreset(opt, 1);
    EXPECT_EQ("dv", opt.formatName);
    EXPECT_EQ(720, opt.frameWidth);
    EXPECT_EQ(480, opt.frameHeight);
    EXPECT_FLOAT_EQ(1.5f, opt.frameAspectRatio);
    EXPECT_EQ(AV_PIX_FMT_YUV411P, opt.pixelFormat);
    EXPECT_EQ(30000, opt.frameRate.num);
    EXPECT_EQ(1001, opt.frameRate.den);
    EXPECT_EQ(48000, opt.audioSampleRate);
    EXPECT_EQ(2, opt.audioChannels);
    ApplyDvPreset(opt, 0);
    EXPECT_EQ(576, opt.frameHeight);
    EXPECT_FLOAT_EQ(1.25f, opt.targetPixelRatio);
    EXPECT_EQ(AV_PIX_FMT_YUV420P, opt.pixelFormat);
    EXPECT_EQ(25, opt.frameRate.num);
}

// The encoders beyond the profiles' (those are converted in
// ConvertPixelFormatTest), and a format the target names.
TEST(EncoderPixelFormat, EightBit420UnlessTheTargetNamesAFormatTheEncoderTakes)
{
    // Without a named format, each encoder gets 8-bit 4:2:0 where it takes it, else a format of
    // its own: full range for the JPEG encoders, RGB for png, 4:2:2 for dnxhd. A named format is
    // used only when the encoder lists it or lists nothing, and a null encoder gets 4:2:0.
    struct Case {
        const char* encoder;  // nullptr: unknown encoder
        AVPixelFormat named;
        AVPixelFormat expected;
    };
    const Case cases[] = {
        {"libx264", AV_PIX_FMT_NONE, AV_PIX_FMT_YUV420P},
        {"libx264", AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV444P},  // named and listed
        {"libx264", AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV420P},  // named, not listed
        {"dvvideo", AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV411P},
        {"mjpeg", AV_PIX_FMT_NONE, AV_PIX_FMT_YUVJ420P},  // refuses limited-range YUV
        {"ljpeg", AV_PIX_FMT_NONE, AV_PIX_FMT_YUVJ420P},
        {"png", AV_PIX_FMT_NONE, AV_PIX_FMT_RGB24},         // RGB only: its own
        {"dnxhd", AV_PIX_FMT_NONE, AV_PIX_FMT_YUV422P},     // no 4:2:0: its own 8-bit
        {"rawvideo", AV_PIX_FMT_NONE, AV_PIX_FMT_YUV420P},  // lists nothing
        {"rawvideo", AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV411P},
        {nullptr, AV_PIX_FMT_NONE, AV_PIX_FMT_YUV420P},
    };
    for (const Case& c : cases) {
        // The assert makes a named encoder missing from this FFmpeg build fail here instead of
        // taking the null-encoder path; comparing names prints readable formats on failure.
        const AVCodec* codec = c.encoder ? avcodec_find_encoder_by_name(c.encoder) : nullptr;
        ASSERT_TRUE(codec || !c.encoder) << c.encoder;
        EXPECT_STREQ(av_get_pix_fmt_name(c.expected), av_get_pix_fmt_name(EncoderPixelFormat(codec, c.named)))
            << (c.encoder ? c.encoder : "(none)") << " named " << c.named;
    }
}

TEST(AudioEncoderRules, AacCorrections)
{
    // 11025, 44000 and 8000 Hz become 44100, while 22050, 32000, 48000 and 7350 stay. A mono 22050
    // at 100000 is cut to 64000 but stereo keeps it. Mono 32000 at 192000 and mono 44100 at 250000
    // are cut to 160000, while mono 44100 at 192000 turns stereo instead.
    struct Case {
        int rate;
        int64_t bitRate;
        int channels;
        int outRate;
        int64_t outBitRate;
        int outChannels;
    } cases[] = {
        {11025, 64000, 2, 44100, 64000, 2},   {44000, 64000, 2, 44100, 64000, 2},
        {48000, 320000, 2, 48000, 320000, 2}, {8000, 128000, 1, 44100, 128000, 1},
        {22050, 100000, 1, 22050, 64000, 1},  {22050, 100000, 2, 22050, 100000, 2},
        {32000, 192000, 1, 32000, 160000, 1}, {44100, 192000, 1, 44100, 192000, 2},
        {44100, 250000, 1, 44100, 160000, 1}, {7350, 32000, 1, 7350, 32000, 1},
    };
    for (const Case& c : cases) {
        int rate = c.rate, channels = c.channels;
        int64_t bitRate = c.bitRate;
        CorrectAacParams(rate, bitRate, channels);
        EXPECT_EQ(c.outRate, rate) << c.rate << " " << c.bitRate;
        EXPECT_EQ(c.outBitRate, bitRate) << c.rate << " " << c.bitRate;
        EXPECT_EQ(c.outChannels, channels) << c.rate << " " << c.bitRate;
    }
}

TEST(AudioEncoderRules, Mp2BitRatesAndStereoLimit)
{
    // The rate goes up to the next one the sample rate allows: 200000 to 224000 at 48000 Hz,
    // 100000 to 112000 at 22050 and 20000 to 32000 at 8000. The ceiling is 384000 at 48000 and
    // 160000 at 24000, and 0 stays 0.
    struct Case {
        int rate;
        int64_t bitRate;
        int64_t out;
    } cases[] = {
        {48000, 200000, 224000}, {48000, 500000, 384000}, {24000, 200000, 160000}, {48000, 192000, 192000},
        {22050, 100000, 112000}, {44100, 0, 0},           {8000, 20000, 32000},
    };
    for (const Case& c : cases) {
        int64_t bitRate = c.bitRate;
        CorrectMp2BitRate(c.rate, bitRate);
        EXPECT_EQ(c.out, bitRate) << c.rate << " " << c.bitRate;
    }
    // One or two channels are kept and any more become two.
    EXPECT_EQ(2, LimitStereo(6));
    EXPECT_EQ(2, LimitStereo(3));
    EXPECT_EQ(2, LimitStereo(2));
    EXPECT_EQ(1, LimitStereo(1));
}

TEST(SplitPartName, FirstFreeNumberBeforeTheExtension)
{
    // A part name is the output's stem, "--", the first number not yet on disk and the extension.
    // A name that already holds "--" keeps only the text before it, so my--video.avi gives
    // my--1.avi, and a dot in a folder name is no extension.
    qxtest::TempDir dir;
    auto touch = [&](const std::string& name) { std::ofstream(dir.File(name)) << "x"; };

    EXPECT_EQ(dir.File("clip--1.mp4"), MakeSplitPartName(dir.File("clip.mp4")));
    touch("clip--1.mp4");
    EXPECT_EQ(dir.File("clip--2.mp4"), MakeSplitPartName(dir.File("clip.mp4")));
    EXPECT_EQ(dir.File("clip--2.mp4"), MakeSplitPartName(dir.File("clip--1.mp4")));
    touch("clip--2.mp4");
    EXPECT_EQ(dir.File("clip--3.mp4"), MakeSplitPartName(dir.File("clip.mp4")));

    EXPECT_EQ(dir.File("my--1.avi"), MakeSplitPartName(dir.File("my--video.avi")));
    EXPECT_EQ(dir.File("noext--1"), MakeSplitPartName(dir.File("noext")));
    EXPECT_EQ(dir.File("a.b/clip--1"), MakeSplitPartName(dir.File("a.b/clip")));
    EXPECT_EQ(dir.File("a.b/clip--1.mkv"), MakeSplitPartName(dir.File("a.b/clip.mkv")));
}

TEST(SplitPartName, ExistingPartsAreThoseOfTheSeriesOnly)
{
    // Only names of the form stem--digits with the output's extension count. So clip--12 is in,
    // while clip--x, clip--, clip--3.mkv, clipper--1 and the bare clip.mp4 are out.
    qxtest::TempDir dir;
    for (const char* name : {"clip--1.mp4", "clip--2.mp4", "clip--12.mp4", "clip.mp4", "clip--x.mp4", "clip--3.mkv",
                             "clip--.mp4", "clipper--1.mp4", "other--1.mp4"})
        std::ofstream(dir.File(name)) << "x";
    const std::vector<std::string> expected = {dir.File("clip--1.mp4"), dir.File("clip--12.mp4"),
                                               dir.File("clip--2.mp4")};
    // Asking from the output or from one of its parts finds the same series; the sort keeps the
    // check free of the order the parts come back in.
    for (const std::string& output : {dir.File("clip.mp4"), dir.File("clip--1.mp4")}) {
        std::vector<std::string> parts = ExistingSplitParts(output);
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(expected, parts) << output;
    }
    // A stem with no parts, or a folder that does not exist, gives an empty list.
    EXPECT_TRUE(ExistingSplitParts(dir.File("none.mp4")).empty());
    EXPECT_TRUE(ExistingSplitParts(dir.File("missing/clip.mp4")).empty());
}
