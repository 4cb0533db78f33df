// The table of device video targets and unplayable sources, and the job of
// one target.
#include "DeviceFormatCases.h"

#include "Probe.h"

#include <gtest/gtest.h>

namespace qxtest {

const std::vector<PictureSource>& UnplayableSources()
{
    static const std::vector<PictureSource> sources = {
        {"Yuv444p", "h264_yuv444p_176x144_1s.mp4", "yuv444p", true},
        {"Yuv422p", "h264_yuv422p_176x144_1s.mp4", "yuv422p", true},
        {"Yuv420p10", "h264_yuv420p10_176x144_1s.mp4", "yuv420p10le", true},
        {"Yuva420p", "ffv1_yuva420p_176x144_1s.mkv", "yuva420p", false},
        {"Yuvj420p", "mjpeg_yuvj420p_176x144_1s.avi", "yuvj420p", false},
    };
    return sources;
}

const std::vector<VideoTarget>& DeviceVideoTargets()
{
    // Each codec key of the shipped profiles at its smallest profile size,
    // the keep-source jobs of the "Original" profiles (generic rules) and of
    // the HD "Original" profiles (MPEG rules, which keep the source's size),
    // the DV preset's NTSC format, the alias table's other video encoders,
    // and Motion JPEG, whose 4:2:0 is full-range.
    static const std::vector<VideoTarget> targets = {
        // clang-format off
        {"Mp4H264", "out.mp4", "mp4", "h264", 320, 240, "25", 0, 0, true, "h264", "yuv420p"},
        {"Mp4H264KeepSource", "out.mp4", "mp4", "h264", -1, -1, "-1", 1, 0, true, "h264", "yuv420p"},
        {"Mp4Xvid", "out.mp4", "mp4", "xvid", 320, 240, "25", 0, 0, true, "mpeg4", "yuv420p"},
        {"ThreeGpH263", "out.3gp", "3gp", "h263", 176, 144, "15", 0, 0, true, "h263", "yuv420p"},
        {"FlvFlv", "out.flv", "flv", "flv", 320, 240, "25", 0, 0, true, "flv1", "yuv420p"},
        {"WmvWmv2", "out.wmv", "wmv", "wmv2", 320, 240, "25", 0, 0, true, "wmv2", "yuv420p"},
        {"OgvTheora", "out.ogv", "ogv", "theora", 320, 240, "25", 0, 0, true, "theora", "yuv420p"},
        {"WebmLibvpx", "out.webm", "webm", "libvpx", 320, 240, "25", 0, 0, true, "vp8", "yuv420p"},
        {"MpgMpeg1", "out.mpg", "mpg", "mpeg1", 352, 288, "25", 0, 0, true, "mpeg1video", "yuv420p"},
        {"VobMpeg2", "out.vob", "vob", "mpeg2", 352, 288, "25", 0, 0, true, "mpeg2video", "yuv420p"},
        {"TsMpeg2HdOriginal", "out.ts", "ts", "mpeg2", 1280, 720, "25", 1, 1, true, "mpeg2video", "yuv420p"},
        {"DvPal", "out.dv", "dv", "dvvideo", 720, 576, "25", 0, 0, true, "dvvideo", "yuv420p"},
        {"DvNtsc", "out.dv", "dv", "dvvideo", -1, -1, "29.97", 0, 0, false, "dvvideo", "yuv411p"},
        {"AviMsmpeg4", "out.avi", "avi", "msmpegv4", 176, 144, "25", 0, 0, false, "msmpeg4v3", "yuv420p"},
        {"WmvWmv1", "out.wmv", "wmv", "wmv1", 176, 144, "25", 0, 0, false, "wmv1", "yuv420p"},
        {"RmRealVideo10", "out.rm", "rm", "realvideo10", 176, 144, "25", 0, 0, false, "rv10", "yuv420p"},
        {"RmRealVideo20", "out.rm", "rm", "realvideo20", 176, 144, "25", 0, 0, false, "rv20", "yuv420p"},
        {"AviMjpeg", "out.avi", "avi", "mjpeg", 176, 144, "25", 0, 0, false, "mjpeg", "yuvj420p"},
        // clang-format on
    };
    return targets;
}

ConvertJob DeviceJob(const VideoTarget& target, const std::string& source, const std::string& output)
{
    ConvertJob job;
    job.sourcePath = source;
    job.outputPath = output;
    job.containerKey = target.container;
    job.extensionKey = target.container;
    job.video.codecKey = target.videoKey;
    job.video.width = target.width;
    job.video.height = target.height;
    job.video.frameRateText = target.frameRate;
    job.audio.codecKey = "N/A";
    job.keepSource = target.keepSource;
    job.reconcileVariant = target.reconcileVariant;
    job.splitDuration = -1;
    job.splitSize = 0;
    return job;
}

void ExpectDeviceFormat(const VideoTarget& target, const std::string& output)
{
    const auto out = Probe(output);
    ASSERT_TRUE(out.ok) << output;
    const auto* v = out.First("video");
    ASSERT_TRUE(v) << output;
    EXPECT_EQ(target.codec, v->Codec());
    EXPECT_EQ(target.pixFmt, v->Get("pix_fmt")) << "profile " << v->Get("profile");
}

}  // namespace qxtest
