// The service's FFmpeg engine comes from the transcoder module, loaded the
// first time media information is asked for; without the module the service
// knows nothing of a file and goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ServiceFixture.h"
#include "common/JobCodes.h"
#include "support/TestClips.h"

using namespace qxtest;

namespace {

// True when an FFmpeg library is mapped into this process.
bool FFmpegMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libavformat.so") != std::string::npos || line.find("/libavcodec.so") != std::string::npos)
            return true;
    }
    return false;
}

class TranscoderModuleTest : public ServiceTest {};

TEST_F(TranscoderModuleTest, FirstUseLoadsTheModuleAndReadsTheClip)
{
    const std::string clip = Clip("h264_aac_640x360_25.mp4");
    MakeService(3, BinDir(), true);
    CConvertService& s = *m_service;
    TranscoderRegistry& t = s.Transcoders();
    // Nothing of FFmpeg is in the program until media information is asked for.
    EXPECT_FALSE(t.ModuleLoaded());
    EXPECT_FALSE(FFmpegMapped());

    CTranscoder* engine = t.Transcoder();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(t.ModuleLoaded());
    EXPECT_TRUE(FFmpegMapped());
    EXPECT_EQ(t.Transcoder(), engine);  // made once
    EXPECT_EQ(engine->RegisterAll(), 1);
    MediaInfo info;
    ASSERT_EQ(engine->GetMediaInfo(clip, info), 1);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 360);
    EXPECT_EQ(info.videoCodec, "h264");
    EXPECT_EQ(info.audioCodec, "aac");
    EXPECT_EQ(info.duration, "00:00:03");  // the 3 s clip
    MediaInfo missing;
    EXPECT_EQ(engine->GetMediaInfo(m_out.File("none.mp4"), missing), 0);
    s.ShutdownService();
    EXPECT_EQ(t.Transcoder(), nullptr);
}

// The map's first operation makes the engine as well, so callers see the
// FFmpeg kind registered from InitService on, whichever they ask first.
TEST_F(TranscoderModuleTest, MapOperationsSeeTheEngineFromTheStart)
{
    MakeService(3, BinDir(), false);
    CConvertService& s = *m_service;
    TranscoderRegistry& t = s.Transcoders();
    EXPECT_FALSE(t.ModuleLoaded());
    EXPECT_FALSE(t.AddTranscoder(TRANSCODER_FFMPEG, reinterpret_cast<CTranscoder*>(&s)));  // kind already there
    EXPECT_TRUE(t.ModuleLoaded());
    EXPECT_TRUE(t.HasTranscoder(TRANSCODER_FFMPEG));
    EXPECT_EQ(t.RegisterAllTranscoders(), 1);
}

TEST_F(TranscoderModuleTest, ShutdownBeforeFirstUseLoadsNothing)
{
    MakeService(3, BinDir(), true);
    CConvertService& s = *m_service;
    TranscoderRegistry& t = s.Transcoders();
    s.ShutdownService();
    EXPECT_EQ(t.Transcoder(), nullptr);
    EXPECT_FALSE(t.HasTranscoder(TRANSCODER_FFMPEG));
    EXPECT_FALSE(t.ModuleLoaded());
    EXPECT_FALSE(FFmpegMapped());
}

// Without the module (a folder that lacks it, or a folder that is no
// absolute path) the service has no engine, says why on stderr, and tries
// once only; everything else goes on.
TEST_F(TranscoderModuleTest, WithoutTheModuleNothingIsKnown)
{
    TempDir empty;
    struct Case {
        std::string folder;
        std::string reason;  // a part of the line on stderr
    } cases[] = {
        {empty.Path(), empty.Path() + "/libqx_transcoder.so"},
        {"bin", "not absolute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        MakeService(3, c.folder, true);
        CConvertService& s = *m_service;
        TranscoderRegistry& t = s.Transcoders();
        testing::internal::CaptureStderr();
        EXPECT_EQ(t.Transcoder(), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("no media information"), std::string::npos) << said;

        testing::internal::CaptureStderr();
        EXPECT_EQ(t.Transcoder(), nullptr);
        EXPECT_FALSE(t.HasTranscoder(TRANSCODER_FFMPEG));
        EXPECT_EQ(t.RegisterAllTranscoders(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // not tried again
        EXPECT_FALSE(t.ModuleLoaded());
        EXPECT_FALSE(FFmpegMapped());
        // The service still works: a command is queued and the threads end.
        EXPECT_EQ(Push(JobCommand_Start, {}), 1);
        s.ShutdownService();
        m_service.reset();
    }
}

}  // namespace
