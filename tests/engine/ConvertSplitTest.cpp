// Split parts at any thread count: every part holds the same stretch of time
// for each of its streams, the parts add up to the input, and no part is
// empty or a sliver at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/CFFmpeg.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using enginetest::MakeJob;
using enginetest::RunConvert;

namespace {

const int kThreadCounts[] = {1, 8, 0};

// Where the packets of one kind of stream lie in a file, in seconds.
struct Span {
    int packets = 0;
    double start = 1e9;
    double end = -1e9;
    double longest = 0;  // the longest packet
};

// The spans of the video and audio packets of a file ("video", "audio").
// Packets that end at or before 0 (an encoder's priming) do not count.
std::map<std::string, Span> Spans(const std::string& path)
{
    std::string out;
    std::map<std::string, Span> spans;
    if (qxtest::RunProgram({"ffprobe", "-v", "error", "-show_entries", "packet=codec_type,pts_time,duration_time",
                            "-of", "csv=p=0", path},
                           &out) != 0)
        return spans;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, pts, duration;
        std::getline(fields, kind, ',');
        std::getline(fields, pts, ',');
        std::getline(fields, duration, ',');
        if (pts == "N/A" || pts.empty())
            continue;
        const double start = std::atof(pts.c_str());
        const double length = duration == "N/A" ? 0 : std::atof(duration.c_str());
        if (start + length <= 1e-6)
            continue;
        Span& s = spans[kind];
        ++s.packets;
        s.start = std::min(s.start, start);
        s.end = std::max(s.end, start + length);
        s.longest = std::max(s.longest, length);
    }
    return spans;
}

std::vector<std::string> Parts(const qxtest::TempDir& dir, const std::string& stem, const std::string& ext)
{
    std::vector<std::string> parts;
    for (int n = 1; qxtest::FileExists(dir.File(stem + "--" + std::to_string(n) + ext)); ++n)
        parts.push_back(dir.File(stem + "--" + std::to_string(n) + ext));
    return parts;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A 6 s Theora and Vorbis file: Ogg stores the video about 1 s ahead of the
// audio.
std::string OggClip()
{
    return qxtest::CustomClip(
        "theora_vorbis_6s.ogg",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=6", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=6", "-c:v", "libtheora", "-q:v", "5", "-c:a", "libvorbis"});
}

}  // namespace

TEST(ConvertSplitTime, UnevenlyInterleavedStreamsAreCutAtTheSameTime)
{
    const std::string clip = OggClip();
    struct Case {
        const char* container;
        const char* video;
        const char* audio;
    } cases[] = {{"mp4", "h264", "mpeg4aac"}, {"avi", "xvid", "mp3"}};
    for (const Case& c : cases) {
        // Pictures and audio packets per part at one thread: more threads
        // change none of them.
        std::vector<std::pair<int, int>> oneThread;
        for (int threads : kThreadCounts) {
            SCOPED_TRACE(std::string(c.container) + " threads " + std::to_string(threads));
            qxtest::TempDir dir;
            const std::string ext = std::string(".") + c.container;
            const std::string logFile = dir.File("log.txt");
            CFFmpeg engine;
            engine.logPath = logFile.c_str();
            engine.SetThreadCount(threads);
            ConvertJob job = MakeJob(clip, dir.File("clip" + ext), c.container, c.video, c.audio);
            job.splitDuration = 2000000;
            ASSERT_EQ(0, RunConvert(engine, job));

            const auto parts = Parts(dir, "clip", ext);
            ASSERT_EQ(3u, parts.size());
            double sum = 0, slackSum = 0;
            int frames = 0;
            std::vector<std::pair<int, int>> counts;
            for (size_t i = 0; i < parts.size(); ++i) {
                SCOPED_TRACE(parts[i]);
                auto spans = Spans(parts[i]);
                ASSERT_EQ(1u, spans.count("video"));
                ASSERT_EQ(1u, spans.count("audio"));
                const Span& v = spans["video"];
                const Span& a = spans["audio"];
                // Within a picture or an audio frame (and what an encoder adds
                // at the start of every file).
                const double slack = std::max(v.longest, a.longest) + 0.005;
                EXPECT_NEAR(0.0, v.start, slack);
                EXPECT_NEAR(0.0, a.start, slack);
                EXPECT_NEAR(v.end, a.end, slack);
                EXPECT_NEAR(2.0, v.end - v.start, slack);
                EXPECT_NEAR(2.0, a.end - a.start, slack);
                frames += v.packets;
                sum += qxtest::Probe(parts[i]).Duration();
                slackSum += slack;
                counts.emplace_back(v.packets, a.packets);
            }
            // Every picture once: none repeated, none lost.
            EXPECT_EQ(150, frames);
            EXPECT_NEAR(6.0, sum, slackSum);
            EXPECT_EQ(std::string::npos, ReadAll(logFile).find("repeated"));
            if (oneThread.empty())
                oneThread = counts;
            else
                EXPECT_EQ(oneThread, counts);
        }
    }
}

TEST(ConvertSplitTime, NoEmptyPartAndNoSliverAtTheEnd)
{
    // A 6 s FLV whose audio runs 34 ms past its last picture, and a 6 s
    // 60 fps 10-bit MP4, both split every 2 s: three full parts each.
    const std::string flv = qxtest::CustomClip(
        "flv1_mp3_6s.flv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=6", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=44100:duration=6", "-c:v", "flv1", "-c:a", "libmp3lame"});
    const std::string mp4 = qxtest::CustomClip(
        "h264_10bit_60fps_6s.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=60:duration=6", "-f", "lavfi",
                                    "-i", "sine=frequency=440:sample_rate=48000:duration=6", "-c:v", "libx264",
                                    "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-c:a", "aac"});
    struct Case {
        std::string clip;
        const char* container;
        const char* video;
        const char* audio;
        int pictures;
    } cases[] = {{flv, "flv", "flv", "mp3", 150}, {mp4, "mp4", "h264", "mpeg4aac", 360}};
    for (const Case& c : cases) {
        for (int threads : kThreadCounts) {
            SCOPED_TRACE(std::string(c.container) + " threads " + std::to_string(threads));
            qxtest::TempDir dir;
            const std::string ext = std::string(".") + c.container;
            CFFmpeg engine;
            engine.SetThreadCount(threads);
            ConvertJob job = MakeJob(c.clip, dir.File("clip" + ext), c.container, c.video, c.audio);
            job.splitDuration = 2000000;
            ASSERT_EQ(0, RunConvert(engine, job));

            const auto parts = Parts(dir, "clip", ext);
            ASSERT_EQ(3u, parts.size());
            int pictures = 0;
            for (const std::string& part : parts) {
                auto probe = qxtest::Probe(part);
                ASSERT_TRUE(probe.ok) << part;
                EXPECT_EQ(1, probe.Count("video")) << part;
                EXPECT_EQ(1, probe.Count("audio")) << part;
                EXPECT_NEAR(2.0, probe.Duration(), 0.1) << part;
                pictures += Spans(part)["video"].packets;
            }
            EXPECT_EQ(c.pictures, pictures);
        }
    }
}

namespace {

// A shipped profile's target split by size, and how close to the size every
// part but the last must come.
struct SizeCase {
    const char* name;
    const char* container;
    VideoOptions video;  // codec "N/A": audio only
    AudioOptions audio;
    bool keepSource;      // an "Original" profile
    int mebibytes;        // the size typed in the window, in MB
    int seconds;          // length of the source
    int lowest, highest;  // percent of the size
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Test pattern and tone under noise, so that every encoder spends the bit
// rate it is given: 320x240 at 25 fps with stereo sound, or sound alone.
const int kClipRate = 25;

// At another frame rate (ffmpeg's text, such as "30000/1001") the clip's
// name carries the rate under `label`.
std::string NoisyClip(int seconds, const std::string& rate = std::to_string(kClipRate), const std::string& label = "")
{
    const std::string s = std::to_string(seconds);
    const std::string pictures = "testsrc2=size=320x240:rate=" + rate + ":duration=" + s + ",noise=alls=30:allf=t";
    const std::string sound = "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=" + s;
    return qxtest::CustomClip(
        "noisy_320x240_" + (label.empty() ? "" : label + "fps_") + s + "s.mkv",
        {"-f",      "lavfi",   "-i",        pictures, "-f", "lavfi",    "-i",      sound,  "-ac", "2",    "-c:v",
         "libx264", "-preset", "ultrafast", "-crf",   "16", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k"});
}

std::string NoisySound(int seconds)
{
    const std::string s = std::to_string(seconds);
    return qxtest::CustomClip(
        "noise_stereo_" + s + "s.wav",
        {"-f", "lavfi", "-i", "anoisesrc=color=white:sample_rate=44100:amplitude=0.5:seed=1:duration=" + s, "-f",
         "lavfi", "-i", "anoisesrc=color=pink:sample_rate=44100:amplitude=0.5:seed=2:duration=" + s, "-filter_complex",
         "[0][1]amerge=inputs=2", "-c:a", "pcm_s16le"});
}

class ConvertSplitSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ConvertSplitSize, EveryPartButTheLastComesCloseToTheSize)
{
    const SizeCase& c = GetParam();
    const bool audioOnly = c.video.codecKey == "N/A";
    const std::string clip = audioOnly ? NoisySound(c.seconds) : NoisyClip(c.seconds);
    qxtest::TempDir dir;
    const std::string ext = std::string(".") + c.container;
    ConvertJob job = MakeJob(clip, dir.File("clip" + ext), c.container, c.video.codecKey, c.audio.codecKey);
    job.keepSource = c.keepSource ? 1 : 0;
    job.video = c.video;
    job.audio = c.audio;
    // As the window sends a size typed in MB.
    job.splitSize = static_cast<int64_t>(c.mebibytes) << 20;
    const std::string logFile = dir.File("log.txt");
    CFFmpeg engine;
    engine.logPath = logFile.c_str();
    ASSERT_EQ(0, RunConvert(engine, job)) << ReadAll(logFile);

    const auto parts = Parts(dir, "clip", ext);
    std::ostringstream seen, outside;
    for (size_t i = 0; i < parts.size(); ++i) {
        const long long size = qxtest::FileSize(parts[i]);
        seen << " " << size << " (" << size * 100 / job.splitSize << " %)";
        if (i + 1 < parts.size() && (size * 100 < job.splitSize * c.lowest || size * 100 > job.splitSize * c.highest))
            outside << " " << i + 1;
    }
    RecordProperty("partSizes", seen.str());
    // Two full parts at least: the second one follows a finished part.
    ASSERT_GE(parts.size(), 3u) << "part sizes:" << seen.str();
    EXPECT_TRUE(outside.str().empty()) << "parts not within " << c.lowest << "-" << c.highest << " % of "
                                       << job.splitSize << " bytes:" << outside.str() << "; part sizes:" << seen.str();

    // The parts add up to the whole: every picture once, and the sound's
    // length within an audio frame and the encoder's delay per part.
    int pictures = 0;
    double sound = 0;
    for (const std::string& part : parts) {
        auto spans = Spans(part);
        pictures += spans["video"].packets;
        sound += spans["audio"].end - spans["audio"].start;
    }
    if (!audioOnly) {
        EXPECT_EQ(kClipRate * c.seconds, pictures);
    }
    EXPECT_NEAR(c.seconds, sound, 0.06 * parts.size());
}

const VideoOptions kNoVideo{"N/A", -1, "-1", -1, -1};

// Video: codec, kbit/s, frame rate, size; audio: codec, channels, kbit/s,
// sample rate; then the split size in MB, the source's seconds and the
// bounds of every part but the last, in percent of the size.
const SizeCase kSizeCases[] = {
    // clang-format off
    {"Mp4H264Aac", "mp4", {"h264", 2000, "25", 320, 240}, {"aac", 2, 128, 44100}, false, 1, 12, 90, 120},
    {"Mp4Original", "mp4", {"h264", -1, "-1", -1, -1}, {"aac", -1, -1, -1}, true, 1, 12, 90, 120},
    {"MovH264Aac", "mov", {"h264", 2000, "25", 320, 240}, {"aac", 2, 128, 44100}, false, 1, 12, 90, 120},
    {"MkvH264Ac3", "mkv", {"h264", 2000, "25", 320, 240}, {"ac3", 2, 384, 48000}, false, 1, 12, 90, 120},
    {"ThreeGpH263Aac", "3gp", {"h263", 768, "25", 176, 144}, {"aac", 1, 64, 22050}, false, 1, 24, 90, 120},
    {"AviXvidMp3", "avi", {"xvid", 2000, "25", 320, 240}, {"mp3", 2, 128, 44100}, false, 1, 12, 90, 120},
    {"FlvFlvMp3", "flv", {"flv", 1000, "25", 320, 240}, {"mp3", 2, 128, 44100}, false, 1, 16, 90, 120},
    {"WmvWmv2Wma", "wmv", {"wmv2", 2000, "25", 320, 240}, {"wma", 2, 128, 44100}, false, 1, 12, 90, 120},
    {"MpgMpeg1Mp2", "mpg", {"mpeg1", 2000, "25", 352, 288}, {"mp2", 2, 224, 44100}, false, 1, 12, 90, 120},
    {"VobMpeg2Ac3", "vob", {"mpeg2", 2000, "25", 320, 240}, {"ac3", 2, 384, 48000}, false, 1, 12, 90, 120},
    {"TsMpeg2Ac3", "ts", {"mpeg2", 2000, "25", 320, 240}, {"ac3", 2, 384, 48000}, false, 1, 12, 90, 120},
    {"WebmVp8Vorbis", "webm", {"libvpx", 2000, "25", 320, 240}, {"vorbis", 2, 128, 44100}, false, 1, 12, 90, 120},
    {"OgvTheoraVorbis", "ogv", {"theora", 2000, "25", 320, 240}, {"vorbis", 2, 128, 44100}, false, 1, 12, 90, 120},
    {"DvPal", "dv", {"dvvideo", 25000, "25", 720, 576}, {"pcm_s16le", 2, 1536, 48000}, false, 1, 12, 90, 120},
    {"Mp3", "mp3", kNoVideo, {"mp3", 2, 320, 44100}, false, 1, 90, 90, 120},
    {"Mp2", "mp2", kNoVideo, {"mp2", 2, 384, 48000}, false, 1, 90, 90, 120},
    {"Ac3", "ac3", kNoVideo, {"ac3", 2, 448, 48000}, false, 1, 90, 90, 120},
    {"OggVorbis", "ogg", kNoVideo, {"vorbis", 2, 256, 44100}, false, 1, 90, 90, 120},
    {"WmaWma", "wma", kNoVideo, {"wma", 2, 192, 44100}, false, 1, 90, 90, 120},
    {"WavPcm", "wav", kNoVideo, {"pcm_s16le", 2, 1411, 44100}, false, 1, 90, 90, 120},
    // 10 MB parts at 4 Mbit/s.
    {"WebmVp8VorbisTenMb", "webm", {"libvpx", 4000, "25", 320, 240}, {"vorbis", 2, 128, 44100}, false, 10, 45, 97, 110},
    {"OgvTheoraVorbisTenMb", "ogv", {"theora", 4000, "25", 320, 240}, {"vorbis", 2, 128, 44100}, false, 10, 45, 97, 110},
    // clang-format on
};

INSTANTIATE_TEST_SUITE_P(Profiles, ConvertSplitSize, testing::ValuesIn(kSizeCases),
                         [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

// A frame-rate change with a split, by time or by size: the source's rate,
// its label in the clip's name, and the rate of the output's pictures.
struct RateCase {
    const char* name;
    const char* sourceRate;  // ffmpeg's text
    const char* sourceLabel;
    const char* targetRate;  // the job's text
    double rate;             // pictures per second of the output
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.name;
}

enum class SplitBy { Time, Size };

void PrintTo(SplitBy by, std::ostream* os)
{
    *os << (by == SplitBy::Time ? "by time" : "by size");
}

const RateCase kRateCases[] = {
    // clang-format off
    {"From25To15", "25", "25", "15", 15},
    {"From30To25", "30", "30", "25", 25},
    {"From2997To25", "30000/1001", "29.97", "25", 25},
    {"From24To30", "24", "24", "30", 30},
    {"From25To25", "25", "25", "25", 25},
    // clang-format on
};

class ConvertSplitRate : public testing::TestWithParam<std::tuple<RateCase, SplitBy>> {};

TEST_P(ConvertSplitRate, EveryPartHoldsThePicturesOfItsOwnTime)
{
    const RateCase& c = std::get<0>(GetParam());
    const SplitBy by = std::get<1>(GetParam());
    const int seconds = 10;
    const std::string clip = NoisyClip(seconds, c.sourceRate, c.sourceLabel);
    const qxtest::PlayResult source = qxtest::Play(clip);
    ASSERT_TRUE(source.ran && source.First("video") && source.First("audio"))
        << "the source does not play: " << source.errors;
    // The parts count from the input's start, also where its first picture
    // comes a little later (the sound's encoder delay in front of it).
    const double sourceLength = source.First("video")->end;
    // The source's own sound runs on past its pictures by its encoder's
    // last frame; so does the rest of it in the last part.
    const double sourceOverhang = std::max(0.0, source.First("audio")->end - source.First("video")->end);

    qxtest::TempDir dir;
    ConvertJob job = MakeJob(clip, dir.File("clip.mp4"), "mp4", "h264", "aac");
    job.video = VideoOptions{"h264", 2000, c.targetRate, 320, 240};
    job.audio = AudioOptions{"aac", 2, 128, 44100};
    if (by == SplitBy::Time)
        job.splitDuration = 2000000;
    else
        job.splitSize = 1 << 20;  // 1 MB: two full parts and the rest
    const std::string logFile = dir.File("log.txt");
    CFFmpeg engine;
    engine.logPath = logFile.c_str();
    ASSERT_EQ(0, RunConvert(engine, job)) << ReadAll(logFile);

    const auto parts = Parts(dir, "clip", ".mp4");
    if (by == SplitBy::Time)
        ASSERT_EQ(5u, parts.size());
    else
        ASSERT_GE(parts.size(), 3u);
    const double picture = 1 / c.rate;
    const double kAudioFrame = 1024.0 / 44100;  // AAC
    int pictures = 0;
    double length = 0;
    std::ostringstream seen;
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i]);
        const qxtest::PlayResult play = qxtest::Play(parts[i]);
        ASSERT_TRUE(play.ran) << play.errors;
        const qxtest::PlayedStream* video = play.First("video");
        const qxtest::PlayedStream* audio = play.First("audio");
        ASSERT_TRUE(video && audio) << play.errors;
        const double videoLength = video->end - video->start;
        const double audioLength = audio->end - audio->start;
        seen << " " << video->frames << " pictures, " << videoLength << " s of pictures, " << audioLength
             << " s of sound;";
        const bool last = i + 1 == parts.size();
        if (by == SplitBy::Time && !last) {
            EXPECT_EQ(std::lrint(2 * c.rate), video->frames);
            EXPECT_NEAR(2.0, videoLength, 0.002);
        }
        // Pictures and sound end together, within a picture and the silence
        // that fills the audio encoder's last frame; and the pictures follow
        // one another without a gap.
        EXPECT_NEAR(audio->end, video->end, picture + kAudioFrame + (last ? sourceOverhang : 0));
        EXPECT_EQ(std::lrint(videoLength * c.rate), video->frames);
        pictures += video->frames;
        length += videoLength;
    }
    RecordProperty("parts", seen.str());
    EXPECT_NEAR(sourceLength, length, picture + 0.002) << "parts:" << seen.str();
    EXPECT_NEAR(sourceLength * c.rate, pictures, 1.0) << "parts:" << seen.str();
}

INSTANTIATE_TEST_SUITE_P(Rates, ConvertSplitRate,
                         testing::Combine(testing::ValuesIn(kRateCases), testing::Values(SplitBy::Time, SplitBy::Size)),
                         [](const testing::TestParamInfo<std::tuple<RateCase, SplitBy>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == SplitBy::Time ? "ByTime" : "BySize");
                         });

}  // namespace
