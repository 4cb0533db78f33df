// Sources that are not what they seem: a named pipe, a socket, a device or a
// folder in place of a video, and MP4, Matroska and WebM files cut off a few
// seconds before their end. The engine must neither wait for ever on them nor pass them off
// as converted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "EngineTestUtil.h"
#include "engine/CFFmpeg.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

using enginetest::MakeJob;
using enginetest::ReadAll;
using enginetest::RunConvert;
using enginetest::WriteAll;

namespace {

// Far beyond what opening and refusing a source takes, even on a loaded
// machine; an engine waiting for a writer would wait for ever.
constexpr auto kBound = std::chrono::seconds(60);

// Runs `call` on a thread of its own; false when it had not returned within
// the bound. An engine caught waiting on the pipe is then set free by a
// writer that comes and goes, so that the test program still ends.
bool ReturnsWithinBound(const std::function<void()>& call, const std::string& pipe)
{
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    const bool returned = done.wait_for(kBound) == std::future_status::ready;
    if (!returned) {
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    thread.join();
    return returned;
}

// A listening local socket at `path`, closed with this object.
class LocalSocket {
public:
    explicit LocalSocket(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            ::listen(m_fd, 1);
    }
    ~LocalSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

private:
    int m_fd;
};

class InputKind : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, ::mkfifo(Pipe().c_str(), 0600));
        std::filesystem::create_symlink(Pipe(), dir.File("link to pipe.mp4"));
        std::filesystem::create_directory(dir.File("folder.mp4"));
    }
    std::string Pipe() const { return dir.File("pipe.mp4"); }

    qxtest::TempDir dir;
};

}  // namespace

// Neither a conversion nor a look at the media information waits for a
// writer, a peer or a device; a conversion fails as a source that cannot be
// opened does, and writes nothing.
TEST_F(InputKind, SourceThatIsNotARegularFileIsRefusedAtOnce)
{
    const std::string socketPath = dir.File("socket.mp4");
    LocalSocket socket(socketPath);
    struct stat st;
    ASSERT_EQ(0, ::stat(socketPath.c_str(), &st));
    ASSERT_TRUE(S_ISSOCK(st.st_mode));

    for (const std::string& source :
         {Pipe(), dir.File("link to pipe.mp4"), socketPath, std::string("/dev/null"), dir.File("folder.mp4")}) {
        SCOPED_TRACE(source);
        const std::string output = dir.File("out.mp4");
        CFFmpeg engine;
        int result = 0;
        ASSERT_TRUE(ReturnsWithinBound(
            [&] { result = RunConvert(engine, MakeJob(source, output, "mp4", "mpeg4", "mpeg4aac")); }, Pipe()));
        EXPECT_EQ(-1, result);
        EXPECT_FALSE(qxtest::FileExists(output));

        MediaInfo info;
        info.container = "untouched";
        int filled = 1;
        ASSERT_TRUE(ReturnsWithinBound([&] { filled = engine.GetMediaInfo(source, info); }, Pipe()));
        EXPECT_EQ(0, filled);
        EXPECT_EQ("untouched", info.container);
    }
}

// A regular file reached through a link still converts.
TEST_F(InputKind, LinkToARegularFileConverts)
{
    const std::string link = dir.File("link to clip.mp4");
    std::filesystem::create_symlink(qxtest::Clip("h264_aac_640x360_25.mp4"), link);
    CFFmpeg engine;
    EXPECT_EQ(0, RunConvert(engine, MakeJob(link, dir.File("out.mp4"), "mp4", "mpeg4", "mpeg4aac")));
    MediaInfo info;
    EXPECT_EQ(1, engine.GetMediaInfo(link, info));
    EXPECT_EQ(640, info.width);
}

// An MP4 whose index, at the front, lists every sample is cut off whenever
// reading ends before the samples it lists, however little is missing; the
// tolerance for a slightly wrong stated duration does not cover it.
TEST(InputCutOff, Mp4MissingItsLastSecondsIsCutOff)
{
    const std::string whole = qxtest::CustomClip(
        "faststart_320x240_24s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=24", "-f", "lavfi", "-i", "sine=duration=24",
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"});
    const std::string bytes = ReadAll(whole);
    qxtest::TempDir dir;

    struct Case {
        int percent;  // of the file's bytes kept
        int result;
    };
    for (const Case& c : {Case{100, 0}, Case{98, 2}, Case{96, 2}, Case{90, 2}}) {
        SCOPED_TRACE(c.percent);
        const std::string source = dir.File("cut" + std::to_string(c.percent) + ".mp4");
        WriteAll(source, bytes.substr(0, bytes.size() * c.percent / 100));
        const std::string log = dir.File("log" + std::to_string(c.percent) + ".txt");
        CFFmpeg engine;
        engine.logPath = log.c_str();
        const ConvertJob job = MakeJob(source, dir.File("out.mp4"), "mp4", "mpeg4", "mpeg4aac");
        EXPECT_EQ(c.result, RunConvert(engine, job));
        int beat = 0, done = 0, total = 0;
        engine.GetProgress(beat, done, total);
        EXPECT_EQ(24, total);
        const std::string text = ReadAll(log);
        if (c.result == 0) {
            EXPECT_EQ(24, done);
            EXPECT_EQ(std::string::npos, text.find("cut off")) << text;
        } else {
            EXPECT_LT(done, 24);
            EXPECT_NE(std::string::npos, text.find("the file is cut off")) << text;
        }
    }
}

// Matroska and WebM state the size of every element: a file that ends
// before the bytes its Segment states, or (written live, the Segment's size
// unknown) before those its last Cluster states, is cut off however little
// is missing, as an indexed MP4 is. MPEG-TS states no length: a few percent
// missing there still converts, as the stated duration's tolerance allows.
TEST(InputCutOff, MatroskaAndWebmEndingInsideAnElementAreCutOff)
{
    const std::vector<std::string> source = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=15:duration=24",
                                             "-f", "lavfi", "-i", "sine=duration=24"};
    auto with = [&source](std::initializer_list<std::string> encoding) {
        std::vector<std::string> args = source;
        args.insert(args.end(), encoding);
        return args;
    };
    const std::string mkv =
        qxtest::CustomClip("h264_aac_160x120_24s.mkv",
                           with({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"}));
    // Written as a live stream: the Segment's size is unknown, each Cluster
    // states its own.
    const std::string liveMkv = qxtest::CustomClip(
        "h264_aac_160x120_24s_live.mkv",
        with({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-live", "1"}));
    const std::string webm =
        qxtest::CustomClip("vp8_vorbis_160x120_24s.webm",
                           with({"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "16", "-c:a", "libvorbis"}));
    const std::string liveWebm = qxtest::CustomClip(
        "vp8_vorbis_160x120_24s_live.webm",
        with({"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "16", "-c:a", "libvorbis", "-live", "1"}));
    const std::string ts = qxtest::CustomClip(
        "h264_aac_160x120_24s.ts",
        with({"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "mpegts"}));
    qxtest::TempDir dir;

    struct Case {
        std::string clip;
        int cutResult;  // with 96 % of its bytes; the whole file converts
    };
    const Case cases[] = {
        {mkv, 2}, {liveMkv, 2}, {webm, 2}, {liveWebm, 2}, {ts, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string bytes = ReadAll(c.clip);
        ASSERT_FALSE(bytes.empty()) << c.clip;
        for (const int percent : {100, 96}) {
            SCOPED_TRACE(std::filesystem::path(c.clip).filename().string() + " " + std::to_string(percent) + " %");
            const int result = percent == 100 ? 0 : c.cutResult;
            const std::string name = std::to_string(++n);
            const std::string input = dir.File("source" + name + std::filesystem::path(c.clip).extension().string());
            WriteAll(input, bytes.substr(0, bytes.size() * percent / 100));
            const std::string log = dir.File("log" + name + ".txt");
            CFFmpeg engine;
            engine.logPath = log.c_str();
            const ConvertJob job = MakeJob(input, dir.File("out" + name + ".mp4"), "mp4", "mpeg4", "mpeg4aac");
            EXPECT_EQ(result, RunConvert(engine, job));
            int beat = 0, done = 0, total = 0;
            engine.GetProgress(beat, done, total);
            const std::string text = ReadAll(log);
            if (result == 0) {
                // A finished conversion reports its total; a live recording
                // states none.
                if (total > 0) {
                    EXPECT_EQ(total, done);
                }
                if (percent == 100) {
                    EXPECT_EQ(24, done);
                }
                EXPECT_EQ(std::string::npos, text.find("cut off")) << text;
            } else {
                // The progress stays where the input ended, the log says why,
                // and what could be read is written out and kept.
                EXPECT_LT(done, 24);
                EXPECT_NE(std::string::npos, text.find("the file is cut off")) << text;
                EXPECT_NE(std::string::npos, engine.FailureReason().find("(it is cut off)")) << engine.FailureReason();
                EXPECT_TRUE(engine.OutputKept());
                EXPECT_GT(qxtest::Probe(job.outputPath).Duration(), 20.0);
            }
        }
    }
}
