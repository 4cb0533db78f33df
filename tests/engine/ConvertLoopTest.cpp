// The packet loop: split parts of inputs with more than one stream of a kind
// and of copied streams whose key frames lie far apart; stops amid packets
// that fail to decode.
#include <gtest/gtest.h>

#include <fstream>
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

// The flags of every packet of the first stream of a kind ("v", "a"), in
// file order ("K__", "___", ...).
std::vector<std::string> PacketFlags(const std::string& path, const char* kind)
{
    std::string out;
    if (qxtest::RunProgram({"ffprobe", "-v", "error", "-select_streams", std::string(kind) + ":0", "-show_entries",
                            "packet=flags", "-of", "csv=p=0", path},
                           &out) != 0)
        return {};
    std::vector<std::string> flags;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            flags.push_back(line);
    }
    return flags;
}

std::vector<std::string> Parts(const qxtest::TempDir& dir, const std::string& stem, const std::string& ext)
{
    std::vector<std::string> parts;
    for (int n = 1; qxtest::FileExists(dir.File(stem + "--" + std::to_string(n) + ext)); ++n)
        parts.push_back(dir.File(stem + "--" + std::to_string(n) + ext));
    return parts;
}

}  // namespace

TEST(ConvertSplit, EveryPartTakesTheSameStreamsAsTheFirst)
{
    // clang-format off
    const std::string clip = qxtest::CustomClip(
        "mpeg4_two_audio_20s.mkv",
        {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=20", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=20", "-f", "lavfi", "-i",
         "sine=frequency=880:sample_rate=44100:duration=20", "-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v",
         "mpeg4", "-c:a", "aac"});
    // clang-format on
    for (int threads : {1, 8, 0}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        qxtest::TempDir dir;
        ConvertJob job = MakeJob(clip, dir.File("clip.mp4"), "mp4", "mpeg4", "mpeg4aac");
        job.splitDuration = 6000000;
        CFFmpeg engine;
        engine.SetThreadCount(threads);
        ASSERT_EQ(0, RunConvert(engine, job));

        const auto parts = Parts(dir, "clip", ".mp4");
        ASSERT_EQ(4u, parts.size());
        double sum = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            auto probe = qxtest::Probe(parts[i]);
            ASSERT_TRUE(probe.ok) << parts[i];
            EXPECT_EQ(1, probe.Count("video")) << parts[i];
            EXPECT_EQ(1, probe.Count("audio")) << parts[i];
            if (i + 1 < parts.size()) {
                EXPECT_NEAR(6.0, probe.Duration(), 0.05) << parts[i];
            }
            sum += probe.Duration();
        }
        EXPECT_NEAR(20.0, sum, 0.1);
    }
}

TEST(ConvertSplit, CopiedPartsEndAtKeyFramesAndLoseNoPacket)
{
    // Key frames every 10 s, and every 4 s with reordered (B) pictures; the
    // parts are asked for every 6 s.
    const std::vector<std::string> av = {"-f",   "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=30",
                                         "-f",   "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=30",
                                         "-c:a", "aac"};
    std::vector<std::string> mpeg4 = av, h264 = av;
    mpeg4.insert(mpeg4.end(), {"-c:v", "mpeg4", "-g", "250"});
    h264.insert(h264.end(),
                {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-g", "100", "-pix_fmt", "yuv420p"});
    struct Case {
        std::string clip;
        const char* container;
        double longest;  // a part's limit up to the next key frame
    } cases[] = {{qxtest::CustomClip("mpeg4_gop250_30s.mkv", mpeg4), "mkv", 10.2},
                 {qxtest::CustomClip("h264_bframes_gop100_30s.mkv", h264), "mp4", 8.2}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const auto inputVideo = PacketFlags(c.clip, "v");
        const auto inputAudio = PacketFlags(c.clip, "a");
        ASSERT_EQ(750u, inputVideo.size());

        qxtest::TempDir dir;
        const std::string ext = std::string(".") + c.container;
        ConvertJob job = MakeJob(c.clip, dir.File("copy" + ext), c.container, "copy", "copy");
        job.splitDuration = 6000000;
        CFFmpeg engine;
        ASSERT_EQ(0, RunConvert(engine, job));

        const auto parts = Parts(dir, "copy", ext);
        ASSERT_GE(parts.size(), 2u);
        size_t video = 0, audio = 0;
        double sum = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto v = PacketFlags(parts[i], "v");
            ASSERT_FALSE(v.empty()) << parts[i];
            EXPECT_EQ('K', v.front()[0]) << parts[i];
            video += v.size();
            audio += PacketFlags(parts[i], "a").size();
            auto probe = qxtest::Probe(parts[i]);
            ASSERT_TRUE(probe.ok) << parts[i];
            if (i + 1 < parts.size()) {
                EXPECT_GE(probe.Duration(), 5.9) << parts[i];
                EXPECT_LE(probe.Duration(), c.longest) << parts[i];
            }
            sum += probe.Duration();
        }
        EXPECT_EQ(inputVideo.size(), video);
        EXPECT_EQ(inputAudio.size(), audio);
        EXPECT_NEAR(30.0, sum, 0.3);
    }
}

TEST(ConvertStop, AStopEndsTheLoopAlsoAfterAPacketThatFailedToDecode)
{
    // One second of good pictures, then two seconds of garbage to the decoder.
    const std::vector<std::string> source = {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-c:v", "mjpeg"};
    std::vector<std::string> good = source, bad = source;
    good.insert(good.end(), {"-t", "1"});
    bad.insert(bad.end(), {"-t", "2", "-bsf:v", "noise=amount=1"});
    qxtest::TempDir dir;
    const std::string list = dir.File("list.txt");
    std::ofstream(list) << "file '" << qxtest::CustomClip("mjpeg_good_1s.mkv", good) << "'\nfile '"
                        << qxtest::CustomClip("mjpeg_undecodable_2s.mkv", bad) << "'\n";
    const std::string clip =
        qxtest::CustomClip("mjpeg_good_then_undecodable.mkv", {"-f", "concat", "-safe", "0", "-i", list, "-c", "copy"});

    ConvertJob job = MakeJob(clip, dir.File("out.mp4"), "mp4", "mpeg4", "mpeg4aac");
    CFFmpeg engine;
    int calls = 0;
    engine.SetSafePointHook([&] {
        if (++calls == 40)  // a packet of the garbage
            engine.RequestStop();
    });
    EXPECT_EQ(1, RunConvert(engine, job));
    EXPECT_EQ(40, calls);
    auto probe = qxtest::Probe(job.outputPath);
    ASSERT_TRUE(probe.ok);
    EXPECT_NEAR(1.0, probe.Duration(), 0.1);
}

TEST(ConvertFailures, AReadErrorAmidTheInputFailsTheConversion)
{
    // The input's bytes are followed by a directory: every packet is read,
    // then the read fails (EISDIR) where a plain file would end.
    qxtest::TempDir dir;
    const std::string clip = qxtest::Clip("mpeg2_ac3_720x576_51.mpg");
    ConvertJob job = MakeJob("concat:" + clip + "|" + dir.Path(), dir.File("out.mpg"), "mpg", "mpeg2", "mp2");
    CFFmpeg engine;
    EXPECT_EQ(2, RunConvert(engine, job));  // a failure the engine adds: code 1

    // The same bytes from the file alone convert.
    job.sourcePath = clip;
    EXPECT_EQ(0, RunConvert(engine, job));
}
