// Why a conversion failed: every failure ends the conversion's log with one
// plain sentence that names the file or folder concerned and the system's
// own reason, and the engine tells which output files it created and which
// one it left unfinished.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "EngineTestUtil.h"
#include "engine/CFFmpeg.h"
#include "engine/FailureReason.h"
#include "support/Probe.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using enginetest::MakeJob;
using enginetest::ReadAll;
using enginetest::RunConvert;

namespace {

// The last line of a text that ends with a line break, without the break.
std::string LastLine(const std::string& text)
{
    if (text.size() < 2 || text.back() != '\n')
        return {};
    const std::size_t end = text.size() - 1;
    const std::size_t brk = text.rfind('\n', end - 1);
    const std::size_t start = brk == std::string::npos ? 0 : brk + 1;
    return text.substr(start, end - start);
}

ConvertJob SmallJob(const std::string& source, const std::string& output)
{
    ConvertJob job = MakeJob(source, output, "mp4", "mpeg4", "mpeg4aac");
    job.video.bitrateKbps = 800;
    job.video.width = 320;
    job.video.height = 180;
    job.audio.bitrateKbps = 96;
    return job;
}

// A job that writes fast: full size at a high bit rate.
ConvertJob BigJob(const std::string& output)
{
    ConvertJob job = MakeJob(qxtest::Clip("h264_aac_1280x720_10s.mp4"), output, "mp4", "mpeg4", "mpeg4aac");
    job.video.bitrateKbps = 8000;
    return job;
}

struct Outcome {
    int result = 0;
    std::string reason;
    std::string log;
    std::vector<std::string> created;
    std::string unfinished;
    bool kept = false;
};

Outcome ConvertOnce(const ConvertJob& job, const std::string& logPath)
{
    std::filesystem::remove(logPath);
    CFFmpeg engine;
    engine.logPath = logPath.c_str();
    Outcome o;
    o.result = RunConvert(engine, job);
    o.reason = engine.FailureReason();
    o.log = ReadAll(logPath);
    o.created = engine.CreatedOutputs();
    o.unfinished = engine.UnfinishedOutput();
    o.kept = engine.OutputKept();
    return o;
}

}  // namespace

// One failure of each kind the engine reports, each with the words its
// sentence must hold.
TEST(FailureReason, EveryFailureEndsTheLogWithItsReason)
{
    qxtest::TempDir dir;
    const std::string log = dir.File("log.txt");
    const std::string clip = qxtest::Clip("h264_aac_640x360_25.mp4");

    struct Case {
        std::string name;
        std::function<ConvertJob()> job;
        int result;
        std::vector<std::string> words;
        bool writesOutput = false;  // the failure comes after the output was created
    };
    std::vector<Case> cases;

    const std::string garbage = dir.File("garbage.mp4");
    std::ofstream(garbage) << "this is not a video file at all, just words";
    cases.push_back({"garbage input",
                     [&] { return SmallJob(garbage, dir.File("g.mp4")); },
                     -1,
                     {"could not open the input file", garbage, "Invalid data found when processing input"}});

    const std::string missing = dir.File("missing.mp4");
    cases.push_back({"missing input",
                     [&] { return SmallJob(missing, dir.File("m.mp4")); },
                     -1,
                     {"input file", missing, "No such file or directory"}});

    const std::string folderSource = dir.File("a folder.mp4");
    std::filesystem::create_directory(folderSource);
    cases.push_back({"folder as input",
                     [&] { return SmallJob(folderSource, dir.File("f.mp4")); },
                     -1,
                     {"input file", folderSource}});

    const std::string noFolder = dir.File("no such folder");
    // clang-format off
    cases.push_back({"missing output folder", [&] { return SmallJob(clip, noFolder + "/out.mp4"); }, 2,
                     {"could not create the output file \"out.mp4\"", "\"" + noFolder + "\"",
                      "No such file or directory"}});
    // clang-format on

    // A folder that refuses writing: a read-only disk for root (whom no
    // permission bits stop), a folder without write permission otherwise.
    std::unique_ptr<qxtest::SmallDisk> readOnly;
    std::string closedFolder, closedReason;
    if (geteuid() == 0) {
        readOnly = std::make_unique<qxtest::SmallDisk>(1 << 20, qxtest::SmallDisk::Mode::ReadOnly);
        closedFolder = readOnly->Path();
        closedReason = "Read-only file system";
    } else {
        closedFolder = dir.File("closed");
        std::filesystem::create_directory(closedFolder);
        chmod(closedFolder.c_str(), 0555);
        closedReason = "Permission denied";
    }
    if (!readOnly || readOnly->Ready()) {
        cases.push_back({"output folder not writable",
                         [&] { return SmallJob(clip, closedFolder + "/out.mp4"); },
                         2,
                         {"could not create the output file \"out.mp4\"", "\"" + closedFolder + "\"", closedReason}});
    } else {
        ADD_FAILURE() << "no read-only disk: " << readOnly->Problem();
    }

    // clang-format off
    cases.push_back({"no video stream", [&] { return SmallJob(qxtest::Clip("audio_only.mp3"), dir.File("a.mp4")); },
                     15, {"has no video stream", qxtest::Clip("audio_only.mp3")}});
    // clang-format on

    cases.push_back({"odd frame size",
                     [&] {
                         ConvertJob job = SmallJob(clip, dir.File("odd.mp4"));
                         job.video.width = 321;
                         return job;
                     },
                     -1,
                     {"321x180", "odd"}});

    // clang-format off
    cases.push_back({"unknown encoder",
                     [&] { return MakeJob(clip, dir.File("enc.mp4"), "mp4", "no_such_encoder", "mpeg4aac"); }, 11,
                     {"video encoder", "no_such_encoder", "not available"}, true});
    // clang-format on

    cases.push_back({"encoder refuses its settings",
                     [&] {
                         // H.263 has five picture sizes, and 320x180 is none of them.
                         ConvertJob job = MakeJob(clip, dir.File("h263.avi"), "avi", "h263", "mp3");
                         job.video.width = 320;
                         job.video.height = 180;
                         return job;
                     },
                     12,
                     {"video encoder \"h263\"", "refuses its settings", "Invalid argument"},
                     true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvertJob job = c.job();
        const Outcome o = ConvertOnce(job, log);
        EXPECT_EQ(c.result, o.result);
        ASSERT_FALSE(o.reason.empty());
        EXPECT_EQ(0u, o.reason.rfind("Conversion failed: ", 0)) << o.reason;
        for (const std::string& word : c.words)
            EXPECT_NE(std::string::npos, o.reason.find(word)) << "\"" << word << "\" not in: " << o.reason;
        // The sentence is the log's last line.
        EXPECT_EQ(o.reason, LastLine(o.log)) << o.log;
        EXPECT_FALSE(o.kept);
        if (c.writesOutput)
            EXPECT_EQ(std::vector<std::string>{job.outputPath}, o.created);
        else
            EXPECT_TRUE(o.created.empty());
    }
}

namespace {

// A Matroska file whose fourth cluster starts again at 0: the packets of a
// copied stream go back in time there, which every muxer refuses.
std::string ClipGoingBackInTime(const qxtest::TempDir& dir)
{
    const std::string clip = qxtest::CustomClip(
        "mpeg4_160x120_6s_clusters.mkv", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=6", "-c:v",
                                          "mpeg4", "-g", "25", "-write_crc32", "0"});
    std::string bytes = ReadAll(clip);
    // An EBML number: its length is told by the first set bit.
    auto number = [&](std::size_t at, std::size_t* length) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        std::size_t n = 1;
        while (n <= 8 && !(first & (0x80u >> (n - 1))))
            ++n;
        uint64_t value = first & ((0x80u >> (n - 1)) - 1);
        for (std::size_t k = 1; k < n; ++k)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
        *length = n;
        return value;
    };
    const std::string clusterId("\x1F\x43\xB6\x75", 4);
    std::size_t at = 0;
    for (int cluster = 0; cluster < 4; ++cluster) {
        at = bytes.find(clusterId, at + 1);
        if (at == std::string::npos)
            return {};
    }
    std::size_t sizeLength = 0;
    number(at + 4, &sizeLength);
    const std::size_t timecode = at + 4 + sizeLength;  // the cluster's first element
    if (static_cast<unsigned char>(bytes[timecode]) != 0xE7)
        return {};
    std::size_t valueLength = 0;
    const uint64_t size = number(timecode + 1, &valueLength);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(timecode + 1 + valueLength), size, '\0');
    const std::string path = dir.File("back in time.mkv");
    enginetest::WriteAll(path, bytes);
    return path;
}

}  // namespace

// A muxer that refuses what it is given is named as the format's refusal,
// with the output file: the disk took every write and is not blamed.
TEST(FailureReason, MuxerRefusalNamesTheFormatNotTheDisk)
{
    qxtest::TempDir dir;
    const std::string backInTime = ClipGoingBackInTime(dir);
    ASSERT_FALSE(backInTime.empty()) << "no fourth cluster with a timecode in the clip";
    struct Case {
        std::string name;
        ConvertJob job;
        int result;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"a packet going back in time",
         MakeJob(backInTime, dir.File("copied.mkv"), "mkv", "copy", "N/A"),
         2,
         {"the output format \"matroska\"", "refused a packet of stream 0", "\"copied.mkv\"", "Invalid argument"}},
        // FLV holds no VP8: its muxer refuses the streams before anything is written.
        {"streams the format cannot hold",
         MakeJob(qxtest::Clip("vp8_vorbis_426x240.webm"), dir.File("vp8.flv"), "flv", "copy", "N/A"),
         -1,
         {"the output format \"flv\"", "refused the streams", "\"vp8.flv\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = ConvertOnce(c.job, dir.File("log.txt"));
        EXPECT_EQ(c.result, o.result);
        EXPECT_EQ(o.reason, LastLine(o.log)) << o.log;
        for (const std::string& word : c.words)
            EXPECT_NE(std::string::npos, o.reason.find(word)) << "\"" << word << "\" not in: " << o.reason;
        EXPECT_EQ(std::string::npos, o.reason.find("could not write")) << o.reason;
        EXPECT_EQ(std::string::npos, o.reason.find(dir.Path() + "\"")) << "names the folder: " << o.reason;
        EXPECT_FALSE(o.kept);
    }
}

// A disk that fills up: the log's last line says so and names the folder;
// the half-written file is the one the engine reports unfinished.
TEST(FailureReason, FullDiskIsNamedWithItsFolder)
{
    qxtest::SmallDisk disk(256 * 1024);
    if (!disk.Ready())
        GTEST_SKIP() << disk.Problem();
    qxtest::TempDir dir;
    const ConvertJob job = BigJob(disk.File("big.mp4"));
    const Outcome o = ConvertOnce(job, dir.File("log.txt"));
    EXPECT_EQ(2, o.result);
    EXPECT_EQ(o.reason, LastLine(o.log)) << o.log;
    EXPECT_NE(std::string::npos, o.reason.find("could not write the output file \"big.mp4\"")) << o.reason;
    EXPECT_NE(std::string::npos, o.reason.find("\"" + disk.Path() + "\"")) << o.reason;
    EXPECT_NE(std::string::npos, o.reason.find("No space left on device")) << o.reason;
    EXPECT_EQ(std::vector<std::string>{job.outputPath}, o.created);
    EXPECT_EQ(job.outputPath, o.unfinished);
    EXPECT_FALSE(o.kept);
}

// Conversions that do not fail: no sentence, every file created listed and
// none left unfinished; split parts are listed in order.
TEST(FailureReason, FinishedConversionsListTheirFilesAndNoReason)
{
    qxtest::TempDir dir;
    const std::string log = dir.File("log.txt");
    const std::string clip = qxtest::Clip("h264_aac_640x360_25.mp4");

    const Outcome whole = ConvertOnce(SmallJob(clip, dir.File("whole.mp4")), log);
    EXPECT_EQ(0, whole.result);
    EXPECT_TRUE(whole.reason.empty());
    EXPECT_EQ(std::string::npos, whole.log.find("Conversion failed"));
    EXPECT_EQ(std::vector<std::string>{dir.File("whole.mp4")}, whole.created);
    EXPECT_TRUE(whole.unfinished.empty());

    ConvertJob split = SmallJob(clip, dir.File("split.mp4"));
    split.splitDuration = 1000000;
    const Outcome parts = ConvertOnce(split, log);
    EXPECT_EQ(0, parts.result);
    EXPECT_EQ((std::vector<std::string>{dir.File("split--1.mp4"), dir.File("split--2.mp4"), dir.File("split--3.mp4")}),
              parts.created);
    EXPECT_TRUE(parts.unfinished.empty());
}

// An input cut off in the middle: what could be read is written out
// properly and kept, and the sentence says so.
TEST(FailureReason, CutOffInputKeepsItsOutputAndSaysSo)
{
    const std::string whole = qxtest::CustomClip(
        "faststart_320x240_8s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=8", "-f", "lavfi", "-i", "sine=duration=8",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"});
    qxtest::TempDir dir;
    const std::string bytes = ReadAll(whole);
    const std::string cut = dir.File("cut.mp4");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    const ConvertJob job = SmallJob(cut, dir.File("out.mp4"));
    const Outcome o = ConvertOnce(job, dir.File("log.txt"));
    EXPECT_EQ(2, o.result);
    EXPECT_TRUE(o.kept);
    EXPECT_EQ(o.reason, LastLine(o.log)) << o.log;
    for (const std::string& word : {std::string("cut off"), cut, job.outputPath, std::string("kept")})
        EXPECT_NE(std::string::npos, o.reason.find(word)) << "\"" << word << "\" not in: " << o.reason;
    EXPECT_TRUE(o.unfinished.empty());
    EXPECT_GT(qxtest::Probe(job.outputPath).Duration(), 1.0);
}

// A step that gives no reason of its own gets its code's sentence; for the
// input's code it says what the file system knows of the source.
TEST(FailureReason, InputFailureWithoutAReasonSaysWhatTheSourceIs)
{
    qxtest::TempDir dir;
    ConvertJob job = SmallJob(dir.Path(), dir.File("out.mp4"));
    std::string reason = DefaultFailureReason(0, job);
    EXPECT_NE(std::string::npos, reason.find("\"" + dir.Path() + "\"")) << reason;
    EXPECT_NE(std::string::npos, reason.find("it is not a regular file")) << reason;
    job.sourcePath = dir.File("gone.mp4");
    reason = DefaultFailureReason(0, job);
    EXPECT_NE(std::string::npos, reason.find("No such file or directory")) << reason;
}
