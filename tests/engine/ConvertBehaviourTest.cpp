// What a conversion does beyond its values: aspect pad and crop, split parts
// by time and size, stops, progress, result codes, the log, constant frame
// rates, keep-source values, subtitles and the choice of streams.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "EngineTestUtil.h"
#include "engine/CFFmpeg.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using enginetest::FrameRate;
using enginetest::MakeJob;
using enginetest::RunConvert;

namespace {

// Builds an MP4 job with H.264 video at 800 kbps and AAC audio at 96 kbps, from a named test clip
// into `out`; tests change the other fields after this.
ConvertJob Mp4Job(const std::string& clip, const std::string& out)
{
    ConvertJob job = MakeJob(qxtest::Clip(clip), out, "mp4", "h264", "mpeg4aac");
    job.video.bitrateKbps = 800;
    job.audio.bitrateKbps = 96;
    return job;
}

// Mean brightness of a block of a packed RGB picture.
double Brightness(const std::vector<unsigned char>& rgb, int width, int x0, int y0, int w, int h)
{
    // Adds the R, G and B bytes of every pixel in the block; a row is `width * 3` bytes, so pixel
    // (x, y) starts at byte (y * width + x) * 3.
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c)
                sum += rgb[(static_cast<size_t>(y) * width + x) * 3 + c];
    // Averages over all three channels: a 640 by 56 block has 640 * 56 * 3 = 107520 values.
    return sum / (w * h * 3);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(ConvertAspect, PadPutsBlackBarsAndCropFillsTheFrame)
{
    // A 640x360 picture fitted into 640x480 keeps 360 rows, which leaves 120 rows for bars, 60 at
    // the top and 60 at the bottom.
    qxtest::TempDir dir;
    // A 16:9 input into a 4:3 frame.
    ConvertJob pad = Mp4Job("h264_aac_640x360_25.mp4", dir.File("pad.mp4"));
    pad.video.width = 640;
    pad.video.height = 480;
    // aspectMode 1 is the pad case and 2 the crop case here; the crop job is copied from the pad
    // job, so the two differ only in mode and path.
    pad.aspectMode = 1;
    ConvertJob crop = pad;
    crop.outputPath = dir.File("crop.mp4");
    crop.aspectMode = 2;
    CFFmpeg engine;
    ASSERT_EQ(0, RunConvert(engine, pad));
    ASSERT_EQ(0, RunConvert(engine, crop));

    // Pad and crop both give the full 640x480 frame the job asks for; only keep mode, below,
    // changes the size.
    for (const ConvertJob* job : {&pad, &crop}) {
        auto probe = qxtest::Probe(job->outputPath);
        ASSERT_TRUE(probe.ok);
        const auto* v = probe.First("video");
        ASSERT_TRUE(v);
        EXPECT_EQ(640, v->Int("width"));
        EXPECT_EQ(480, v->Int("height"));
    }

    // Keep mode fits the picture into the frame at its own proportions and
    // says so: square pixels, 16:9.
    ConvertJob keep = pad;
    // Keep mode leaves the job's 640x480 request unmet: the output is 640x360 with a 16:9 display
    // ratio.
    keep.outputPath = dir.File("keep.mp4");
    keep.aspectMode = 0;
    ASSERT_EQ(0, RunConvert(engine, keep));
    auto probe = qxtest::Probe(keep.outputPath);
    const auto* kv = probe.First("video");
    ASSERT_TRUE(kv);
    EXPECT_EQ(640, kv->Int("width"));
    EXPECT_EQ(360, kv->Int("height"));
    EXPECT_EQ("16:9", kv->Get("display_aspect_ratio"));

    std::vector<unsigned char> rgb;
    ASSERT_TRUE(qxtest::GrabFrameRgb(pad.outputPath, 1.0, 640, 480, &rgb));
    // These blocks sit inside the 60-row bars: rows 0 to 55 and 424 to 479, with a few rows of
    // margin at the inner edge of each bar.
    EXPECT_LT(Brightness(rgb, 640, 0, 0, 640, 56), 20);    // top bar
    EXPECT_LT(Brightness(rgb, 640, 0, 424, 640, 56), 20);  // bottom bar
    // Rows 70 to 409 lie wholly inside the picture, which spans rows 60 to 419 when padded.
    EXPECT_GT(Brightness(rgb, 640, 0, 70, 640, 340), 40);  // the picture
    ASSERT_TRUE(qxtest::GrabFrameRgb(crop.outputPath, 1.0, 640, 480, &rgb));
    // A crop has no bars, so the same top and bottom blocks must hold picture and be brighter than
    // the bar limit.
    EXPECT_GT(Brightness(rgb, 640, 0, 0, 640, 56), 20);
    EXPECT_GT(Brightness(rgb, 640, 0, 424, 640, 56), 20);
}

TEST(ConvertSplit, PartsByTimeAddUpToTheInput)
{
    // At any thread count: frames inside the decoders and encoders do not
    // move the parts' ends.
    for (int threads : {1, 8, 0}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        qxtest::TempDir dir;
        ConvertJob job = Mp4Job("h264_aac_1280x720_10s.mp4", dir.File("clip.mp4"));
        job.video.width = 320;
        job.video.height = 180;
        // splitDuration is 4000000 for 4 s parts, so the 10 s clip gives parts of 4, 4 and 2 s.
        job.splitDuration = 4000000;
        CFFmpeg engine;
        // Thread counts 1 and 8, and 0 as well, run the same checks; each run uses a new engine
        // and a new directory.
        engine.SetThreadCount(threads);
        ASSERT_EQ(0, RunConvert(engine, job));
        // For this 10 s clip both progress counts end at 10 once the conversion has finished.
        int beat = 0, done = 0, total = 0;
        engine.GetProgress(beat, done, total);
        EXPECT_EQ(10, total);
        EXPECT_EQ(10, done);

        // Split output is written only as numbered parts, `clip--1.mp4` and up; the path named in
        // the job is never created.
        EXPECT_FALSE(qxtest::FileExists(dir.File("clip.mp4")));
        double sum = 0;
        for (int n = 1; n <= 3; ++n) {
            auto probe = qxtest::Probe(dir.File("clip--" + std::to_string(n) + ".mp4"));
            ASSERT_TRUE(probe.ok) << n;
            ASSERT_TRUE(probe.First("video") && probe.First("audio"));
            // The last part is whatever is left over, 2 s here, so only the full parts are held to
            // the 4 s length.
            if (n < 3) {
                EXPECT_NEAR(4.0, probe.Duration(), 0.05) << n;
            }
            sum += probe.Duration();
        }
        EXPECT_FALSE(qxtest::FileExists(dir.File("clip--4.mp4")));
        // The durations must add up to the input's 10 s, so no time is lost or repeated at a cut.
        EXPECT_NEAR(10.0, sum, 0.1);
    }
}

TEST(ConvertSplit, PartsBySizeEndJustPastTheLimit)
{
    // What the encoders still hold counts towards the size, so that with
    // many threads a part does not run far past its limit either.
    for (int threads : {1, 8, 0}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        qxtest::TempDir dir;
        ConvertJob job = Mp4Job("h264_aac_1280x720_10s.mp4", dir.File("clip.mp4"));
        job.video.width = 320;
        job.video.height = 180;
        job.video.bitrateKbps = 400;
        // The limit is 204800 bytes; the upper bound below is 204800 * 13 / 10 = 266240 bytes, 30
        // percent past the limit.
        job.splitSize = 200 * 1024;
        CFFmpeg engine;
        engine.SetThreadCount(threads);
        ASSERT_EQ(0, RunConvert(engine, job));
        double sum = 0;
        int parts = 0;
        // The parts are counted until the first missing number, since size decides how many parts
        // there are.
        for (int n = 1; qxtest::FileExists(dir.File("clip--" + std::to_string(n) + ".mp4")); ++n) {
            std::string part = dir.File("clip--" + std::to_string(n) + ".mp4");
            auto probe = qxtest::Probe(part);
            ASSERT_TRUE(probe.ok) << part;
            sum += probe.Duration();
            ++parts;
            // The last part can end below the limit, so only parts followed by another are checked
            // for size.
            if (qxtest::FileExists(dir.File("clip--" + std::to_string(n + 1) + ".mp4"))) {
                EXPECT_GT(qxtest::FileSize(part), job.splitSize) << part;
                EXPECT_LT(qxtest::FileSize(part), job.splitSize * 13 / 10) << part;
            }
        }
        // At 400 kbps for 10 s, about 500 KB, the clip cannot fit in a single 200 KB part.
        EXPECT_GE(parts, 2);
        EXPECT_NEAR(10.0, sum, 0.15);
    }
}

TEST(ConvertStop, StopFromAnotherThreadGivesAPlayableOutput)
{
    qxtest::TempDir dir;
    ConvertJob job = Mp4Job("h264_aac_1280x720_10s.mp4", dir.File("out.mp4"));
    CFFmpeg engine;
    engine.ResetOptions();
    engine.RegisterAll();
    // -100 means the converter thread has not returned yet; the wait loop below also ends if the
    // conversion finishes before any stop.
    std::atomic<int> result{-100};
    std::thread converter([&] { result = engine.Convert(job); });
    int beat = 0, done = 0, total = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls progress every 5 ms until 2 units are done, with a 60 s limit in case progress never
    // gets that far.
    while (done < 2 && result == -100 && std::chrono::steady_clock::now() < until) {
        engine.GetProgress(beat, done, total);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The stop comes from this thread while Convert runs on the other; join waits for the
    // conversion to end before its output is checked.
    engine.RequestStop();
    converter.join();
    // A stopped conversion returns 1, yet the total still reports the full 10 units of the input.
    EXPECT_EQ(1, result);
    EXPECT_EQ(10, total);
    auto probe = qxtest::Probe(job.outputPath);
    ASSERT_TRUE(probe.ok);
    // The output must be longer than the 2 units waited for and shorter than the whole clip, and
    // its frame at 1 s must still decode.
    EXPECT_GT(probe.Duration(), 1.5);
    EXPECT_LT(probe.Duration(), 9.5);
    std::vector<unsigned char> rgb;
    EXPECT_TRUE(qxtest::GrabFrameRgb(job.outputPath, 1.0, 1280, 720, &rgb));
}

TEST(ConvertStop, AStopDuringTheSecondPartEndsItProperly)
{
    for (int threads : {1, 8, 0}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        qxtest::TempDir dir;
        ConvertJob job = Mp4Job("h264_aac_1280x720_10s.mp4", dir.File("clip.mp4"));
        job.video.width = 320;
        job.video.height = 180;
        job.splitDuration = 4000000;
        CFFmpeg engine;
        engine.SetThreadCount(threads);
        // The hook runs inside the conversion; it stops once progress reaches 6 units, which with
        // 4 s parts falls 2 s into the second part.
        engine.SetSafePointHook([&] {
            int beat = 0, done = 0, total = 0;
            engine.GetProgress(beat, done, total);
            if (done >= 6)
                engine.RequestStop();
        });
        EXPECT_EQ(1, RunConvert(engine, job));
        auto second = qxtest::Probe(dir.File("clip--2.mp4"));
        ASSERT_TRUE(second.ok);
        // The second part covers 4 s to about 6 s, so it ends near 2 s long, and no third part is
        // started.
        EXPECT_NEAR(2.0, second.Duration(), 0.3);
        EXPECT_FALSE(qxtest::FileExists(dir.File("clip--3.mp4")));
    }
}

TEST(ConvertStop, SafePointRunsOncePerPacketAndAStopEndsAfterThePacketInHand)
{
    qxtest::TempDir dir;
    ConvertJob job = Mp4Job("h264_aac_640x360_25.mp4", dir.File("out.mp4"));
    CFFmpeg engine;
    int calls = 0;
    // The stop is asked for inside the 40th call; exactly 40 calls means the packet at hand is
    // finished and no further packet reaches the hook.
    engine.SetSafePointHook([&] {
        if (++calls == 40)
            engine.RequestStop();
    });
    EXPECT_EQ(1, RunConvert(engine, job));
    EXPECT_EQ(40, calls);
    EXPECT_TRUE(qxtest::Probe(job.outputPath).ok);

    // A stop requested before the conversion ends it after its first packet.
    calls = 0;
    engine.SetSafePointHook([&] { ++calls; });
    engine.ResetOptions();
    // ResetOptions comes first and RequestStop last, so the stop is set just before Convert is
    // called directly.
    engine.RequestStop();
    EXPECT_EQ(1, engine.Convert(job));
    EXPECT_EQ(1, calls);
}

TEST(ConvertProgress, BeforeAnyConversionReportsNothingButTheHeartbeat)
{
    CFFmpeg engine;
    engine.ResetOptions();
    // Starts from values that differ from the expected ones, so the test shows GetProgress writes
    // each of the three.
    int beat = 7, done = -1, total = -1;
    engine.GetProgress(beat, done, total);
    // The heartbeat goes up by one on each call, from 7 to 8, even when no conversion has run.
    EXPECT_EQ(8, beat);
    EXPECT_EQ(0, done);
    EXPECT_EQ(0, total);
    EXPECT_EQ(TRANSCODER_FFMPEG, engine.kind);
    EXPECT_EQ(nullptr, engine.logPath);
}

TEST(ConvertFailures, ResultCodes)
{
    qxtest::TempDir dir;
    // Writes plain text under a .mp4 name, so the open fails on the content rather than on a
    // missing file.
    std::ofstream(dir.File("garbage.mp4")) << "this is not a media file at all";
    struct Case {
        const char* name;
        std::string source;
        const char* container;
        const char* video;
        const char* audio;
        int width, height;
        const char* rate;
        // Width and height of -1 and rate "-1" leave those job values as MakeJob set them; each
        // case gives the code it must return.
        int result;
    } cases[] = {
        {"missing input", dir.File("missing.mp4"), "mp4", "h264", "mpeg4aac", -1, -1, "-1", -1},
        {"not a media file", dir.File("garbage.mp4"), "mp4", "h264", "mpeg4aac", -1, -1, "-1", -1},
        {"audio-only input, video profile", qxtest::Clip("audio_only.mp3"), "mp4", "h264", "mpeg4aac", -1, -1, "-1",
         15},
        {"container MKV", qxtest::Clip("h264_aac_640x360_25.mp4"), "MKV", "h264", "mpeg4aac", -1, -1, "-1", 2},
        {"odd size", qxtest::Clip("h264_aac_640x360_25.mp4"), "mp4", "h264", "mpeg4aac", 321, 240, "-1", -1},
        {"frame rate auto", qxtest::Clip("h264_aac_640x360_25.mp4"), "mp4", "h264", "mpeg4aac", -1, -1, "auto", -1},
        {"negative frame rate", qxtest::Clip("h264_aac_640x360_25.mp4"), "mpg", "mpeg2", "mp2", -1, -1, "-5", 12},
        {"no AMR-NB encoder", qxtest::Clip("h264_aac_640x360_25.mp4"), "3gp", "h263", "amr_nb", 176, 144, "-1", 2},
        {"unknown video encoder", qxtest::Clip("h264_aac_640x360_25.mp4"), "mp4", "nosuchcodec", "mpeg4aac", -1, -1,
         "-1", 11},
        {"encoder refuses size", qxtest::Clip("h264_aac_640x360_25.mp4"), "3gp", "h263", "mpeg4aac", 640, 360, "-1",
         12},
        {"DV norm unknown", qxtest::Clip("vp8_vorbis_426x240.webm"), "dv", "dvvideo", "pcm_s16le", -1, -1, "-1", 2},
    };
    // One engine runs every case in turn, so a failed run must leave it able to run the next one.
    CFFmpeg engine;
    for (const Case& c : cases) {
        ConvertJob job = MakeJob(c.source, dir.File(std::string("out.") + c.container), c.container, c.video, c.audio);
        job.video.width = c.width;
        job.video.height = c.height;
        job.video.frameRateText = c.rate;
        EXPECT_EQ(c.result, RunConvert(engine, job)) << c.name;
    }
    // An audio-only input into an audio profile converts.
    ConvertJob audio = MakeJob(qxtest::Clip("audio_only.mp3"), dir.File("a.mp3"), "mp3", "N/A", "mp3");
    EXPECT_EQ(0, RunConvert(engine, audio));
}

TEST(ConvertLog, EveryLogLineOfTheConversionGoesToTheFile)
{
    qxtest::TempDir dir;
    const std::string logFile = dir.File("conversion.txt");
    // The file already holds a header line; the check below needs it still at offset 0, so the
    // engine adds to the file rather than replacing it.
    std::ofstream(logFile) << "==================Converting Start";
    CFFmpeg engine;
    // logPath points into logFile's buffer, so logFile must outlive every use of the engine in
    // this test.
    engine.logPath = logFile.c_str();
    ConvertJob job = Mp4Job("h264_aac_640x360_25.mp4", dir.File("out.mp4"));
    ASSERT_EQ(0, RunConvert(engine, job));
    // This line is logged after RunConvert has returned, and it must not reach the file: only
    // lines logged during a conversion go there.
    av_log(nullptr, AV_LOG_ERROR, "after the conversion\n");

    std::string text = ReadAll(logFile);
    EXPECT_EQ(0u, text.find("==================Converting Start"));
    EXPECT_NE(std::string::npos, text.find("Input #0"));
    EXPECT_NE(std::string::npos, text.find("Output #0"));
    EXPECT_EQ(std::string::npos, text.find("after the conversion"));

    // The engine's own lines go there too.
    ConvertJob amr = MakeJob(job.sourcePath, dir.File("out.3gp"), "3gp", "h263", "amr_nb");
    amr.video.width = 176;
    amr.video.height = 144;
    // The 3gp job with AMR-NB audio returns 2, and the engine's own error line for it lands in the
    // same file.
    EXPECT_EQ(2, RunConvert(engine, amr));
    text = ReadAll(logFile);
    EXPECT_NE(std::string::npos, text.find("Error, Can not get audio encode. \n"));

    // Without a path no file is written.
    CFFmpeg quiet;
    ConvertJob second = Mp4Job("h264_aac_640x360_25.mp4", dir.File("out2.mp4"));
    ASSERT_EQ(0, RunConvert(quiet, second));
    // The engine with no logPath leaves the file exactly as the previous step left it.
    EXPECT_EQ(text, ReadAll(logFile));
}

TEST(ConvertFrameRate, FixedRateMuxersRepeatAndDropPictures)
{
    qxtest::TempDir dir;
    // A 3 s clip at 60 pictures a second, made for this test, so that converting to 30 must drop
    // pictures.
    std::string clip60 = qxtest::CustomClip(
        "h264_60fps_320x240.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=60:duration=3", "-c:v", "libx264",
                                   "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    struct Case {
        std::string source;
        int frames;
    } cases[] = {{qxtest::Clip("h264_aac_640x360_25.mp4"), 90}, {clip60, 90}};
    CFFmpeg engine;
    for (const Case& c : cases) {
        ConvertJob job = MakeJob(c.source, dir.File("out.avi"), "avi", "xvid", "mp3");
        // At 30 pictures a second, 3 s makes 90 frames; the 25 fps source must repeat pictures to
        // get there and the 60 fps one must drop them.
        job.video.frameRateText = "30";
        ASSERT_EQ(0, RunConvert(engine, job));
        auto probe = qxtest::Probe(job.outputPath);
        const auto* v = probe.First("video");
        ASSERT_TRUE(v);
        EXPECT_NEAR(30.0, FrameRate(*v), 0.01);
        EXPECT_NEAR(c.frames, v->Int("nb_frames"), 2) << c.source;
    }

    // A muxer with variable frame rates keeps every picture at its time.
    ConvertJob job = MakeJob(qxtest::Clip("h264_aac_640x360_25.mp4"), dir.File("out.mkv"), "mkv", "h264", "mp3");
    job.video.frameRateText = "30";
    ASSERT_EQ(0, RunConvert(engine, job));
    std::string frames;
    ASSERT_EQ(0, qxtest::RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames",
                                     "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", job.outputPath},
                                    &frames));
    // Frames are counted by decoding them, because nb_frames from the stream header is not used
    // for this file.
    EXPECT_EQ(75, std::atoi(frames.c_str()));
}

TEST(ConvertKeepSource, InputValuesWinWhereKnown)
{
    qxtest::TempDir dir;
    ConvertJob job = MakeJob(qxtest::Clip("vp8_vorbis_426x240.webm"), dir.File("out.mkv"), "mkv", "h264", "mp3");
    // With keepSource set, the job's 22050 Hz loses to the input's 48000 Hz, but the job's single
    // channel still holds.
    job.keepSource = 1;
    job.audio.sampleRateHz = 22050;
    job.audio.channels = 1;
    CFFmpeg engine;
    ASSERT_EQ(0, RunConvert(engine, job));
    auto probe = qxtest::Probe(job.outputPath);
    const auto* a = probe.First("audio");
    ASSERT_TRUE(a);
    EXPECT_EQ(48000, a->Int("sample_rate"));  // the input's
    EXPECT_EQ(1, a->Int("channels"));         // channels always follow the job
    const auto* v = probe.First("video");
    ASSERT_TRUE(v);
    // The width comes from the 426x240 input as well, since the job names none of its own.
    EXPECT_EQ(426, v->Int("width"));
}

TEST(ConvertSubtitles, TextSubtitlesFollowIntoTheOutput)
{
    qxtest::TempDir dir;
    const std::string srt = dir.File("subs.srt");
    // Two cues, at 0.5 s and 2.0 s, leave long gaps with no subtitle packets in the 3 s clip.
    std::ofstream(srt) << "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n2\n00:00:02,000 --> 00:00:02,800\nWorld\n";
    // clang-format off
    std::string clip = qxtest::CustomClip(
        "h264_aac_subtitles.mkv",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=3", "-i", srt, "-map", "0:v", "-map", "1:a", "-map", "2:s",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "srt"});
    // clang-format on
    struct Case {
        const char* file;
        const char* container;
        const char* codec;
    } cases[] = {{"out.mkv", "mkv", "ass"}, {"out.webm", "webm", "webvtt"}};
    CFFmpeg engine;
    for (const Case& c : cases) {
        // The WebM case takes VP8 and Vorbis, and the Matroska case H.264 and AAC.
        ConvertJob job =
            MakeJob(clip, dir.File(c.file), c.container, c.container == std::string("mkv") ? "h264" : "libvpx",
                    c.container == std::string("mkv") ? "mpeg4aac" : "vorbis");
        ASSERT_EQ(0, RunConvert(engine, job)) << c.file;
        auto probe = qxtest::Probe(job.outputPath);
        const auto* s = probe.First("subtitle");
        ASSERT_TRUE(s) << c.file;
        EXPECT_EQ(c.codec, s->Codec());
    }
    // Sparse subtitles do not hold back a split.
    for (int threads : {1, 8, 0}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        qxtest::TempDir splitDir;
        ConvertJob split = MakeJob(clip, splitDir.File("split.mkv"), "mkv", "h264", "mpeg4aac");
        // 2 s parts of the 3 s clip give parts of 2 s and 1 s; the gaps between cues must not
        // delay the first cut.
        split.splitDuration = 2000000;
        engine.SetThreadCount(threads);
        ASSERT_EQ(0, RunConvert(engine, split));
        auto first = qxtest::Probe(splitDir.File("split--1.mkv"));
        auto second = qxtest::Probe(splitDir.File("split--2.mkv"));
        ASSERT_TRUE(first.ok && second.ok);
        EXPECT_NEAR(2.0, first.Duration(), 0.2);
        EXPECT_NEAR(3.0, first.Duration() + second.Duration(), 0.3);
        EXPECT_FALSE(qxtest::FileExists(splitDir.File("split--3.mkv")));
    }
    // The engine is used again below, so the thread count goes back to 1 after the loop.
    engine.SetThreadCount(1);

    // Containers without subtitles leave them out.
    for (const char* container : {"avi", "mp4"}) {
        ConvertJob job = MakeJob(clip, dir.File(std::string("out.") + container), container, "xvid", "mp3");
        ASSERT_EQ(0, RunConvert(engine, job));
        EXPECT_EQ(0, qxtest::Probe(job.outputPath).Count("subtitle"));
    }
}

TEST(ConvertStreams, OneStreamPerKindAndOnlyKindsTheInputHas)
{
    qxtest::TempDir dir;
    CFFmpeg engine;
    // The input has two audio streams, but only one audio stream reaches the output.
    ConvertJob two = Mp4Job("h264_two_audio.mkv", dir.File("two.mp4"));
    ASSERT_EQ(0, RunConvert(engine, two));
    auto probe = qxtest::Probe(two.outputPath);
    EXPECT_EQ(1, probe.Count("video"));
    EXPECT_EQ(1, probe.Count("audio"));

    // A video-only input gives an output with no audio stream, even though the job names AAC.
    ConvertJob silent = Mp4Job("video_only_320x240.mp4", dir.File("silent.mp4"));
    ASSERT_EQ(0, RunConvert(engine, silent));
    probe = qxtest::Probe(silent.outputPath);
    EXPECT_EQ(1, probe.Count("video"));
    EXPECT_EQ(0, probe.Count("audio"));

    // Copied streams keep their codecs and timing in another container.
    ConvertJob copy = MakeJob(qxtest::Clip("mpeg4_mp3_320x240_ntsc.avi"), dir.File("copy.mkv"), "mkv", "copy", "copy");
    ASSERT_EQ(0, RunConvert(engine, copy));
    probe = qxtest::Probe(copy.outputPath);
    ASSERT_TRUE(probe.First("video") && probe.First("audio"));
    EXPECT_EQ("mpeg4", probe.First("video")->Codec());
    EXPECT_EQ("mp3", probe.First("audio")->Codec());
    EXPECT_NEAR(3.0, probe.Duration(), 0.1);
}
