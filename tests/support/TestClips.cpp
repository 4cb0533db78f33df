// The ffmpeg arguments of each named clip, and making a clip once into the
// cache (written under a private name, then renamed into place).
#include "TestClips.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unistd.h>

#include "Probe.h"
#include "TempDir.h"

namespace qxtest {
namespace {

using Args = std::vector<std::string>;

Args Video(const std::string& size, const std::string& rate, double seconds)
{
    // The duration is written with six decimals: Video("640x360", "25", 3) gives
    // "testsrc2=size=640x360:rate=25:duration=3.000000".
    return {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + rate + ":duration=" + std::to_string(seconds)};
}

Args Tone(int rate, const std::string& layout, double seconds, int freq = 440)
{
    // aformat fixes the channel layout, so the same sine source can give mono, stereo or 5.1.
    return {"-f", "lavfi", "-i",
            "sine=frequency=" + std::to_string(freq) + ":sample_rate=" + std::to_string(rate) +
                ":duration=" + std::to_string(seconds) + ",aformat=channel_layouts=" + layout};
}

Args Join(std::initializer_list<Args> parts)
{
    // Parts are kept in order, which fixes the input numbers that "-map 0:v -map 1:a -map 2:a"
    // refer to in the two-audio clip.
    Args all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::map<std::string, Args>& NamedClips()
{
    // A function-local static, built once on first use.
    static const std::map<std::string, Args> clips = {
        // clang-format off
        {"h264_aac_640x360_25.mp4",
         Join({Video("640x360", "25", 3), Tone(44100, "stereo", 3),
               {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k"}})},
        {"mpeg4_mp3_320x240_ntsc.avi",
         Join({Video("320x240", "30000/1001", 3), Tone(48000, "mono", 3),
               {"-c:v", "mpeg4", "-q:v", "4", "-c:a", "libmp3lame", "-b:a", "64k"}})},
        {"mpeg2_ac3_720x576_51.mpg",
         Join({Video("720x576", "25", 2), Tone(48000, "5.1", 2),
               {"-c:v", "mpeg2video", "-b:v", "2000k", "-aspect", "16:9", "-c:a", "ac3", "-b:a", "384k", "-f", "mpeg"}})},
        {"vp8_vorbis_426x240.webm",
         Join({Video("426x240", "24", 3), Tone(48000, "stereo", 3),
               {"-c:v", "libvpx", "-b:v", "300k", "-deadline", "realtime", "-c:a", "libvorbis"}})},
        {"h264_two_audio.mkv",
         Join({Video("320x180", "25", 3), Tone(44100, "stereo", 3, 440), Tone(44100, "stereo", 3, 880),
               {"-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v", "libx264", "-preset", "ultrafast",
                "-pix_fmt", "yuv420p", "-c:a", "aac"}})},
        {"audio_only.mp3", Join({Tone(44100, "stereo", 3), {"-c:a", "libmp3lame", "-b:a", "128k"}})},
        {"h264_aac_1280x720_10s.mp4",
         Join({Video("1280x720", "25", 10), Tone(44100, "stereo", 10),
               {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"}})},
        {"video_only_320x240.mp4",
         Join({Video("320x240", "25", 3), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}})},
        // One second of pictures in the formats devices do not play.
        {"h264_yuv444p_176x144_1s.mp4",
         Join({Video("176x144", "25", 1), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p"}})},
        {"h264_yuv422p_176x144_1s.mp4",
         Join({Video("176x144", "25", 1), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv422p"}})},
        {"h264_yuv420p10_176x144_1s.mp4",
         Join({Video("176x144", "25", 1), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le"}})},
        {"ffv1_yuva420p_176x144_1s.mkv",
         Join({Video("176x144", "25", 1), {"-c:v", "ffv1", "-pix_fmt", "yuva420p"}})},
        {"mjpeg_yuvj420p_176x144_1s.avi",
         Join({Video("176x144", "25", 1), {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"}})},
    };
    // clang-format on
    return clips;
}

std::string CacheDir()
{
    // create_directories throws if the folder cannot be made, and does nothing if it already
    // exists.
    std::string dir = QX_TEST_CACHE_DIR;
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Make(const std::string& name, const Args& args)
{
    std::string path = CacheDir() + "/" + name;
    // Only the name is checked, so a cached clip is reused even if its arguments have changed
    // since it was made.
    if (FileExists(path))
        return path;
    // Write under a private name, then rename: other test programs may be
    // making the same clip at the same moment.
    std::string tmp = CacheDir() + "/.tmp-" + std::to_string(getpid()) + "-" + name;
    // "-y" overwrites a leftover temporary file of the same name, and "-nostdin" keeps ffmpeg from
    // reading the terminal.
    Args argv = {"ffmpeg", "-v", "error", "-y", "-nostdin"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The output comes last; ffmpeg picks the container from its extension unless "-f" was given,
    // as for the .mpg clip.
    argv.push_back(tmp);
    if (RunProgram(argv) != 0) {
        std::filesystem::remove(tmp);
        throw std::runtime_error("could not make test clip " + name);
    }
    // When two programs make the same clip, the later rename simply puts its own copy in place.
    std::filesystem::rename(tmp, path);
    return path;
}

}  // namespace

std::string Clip(const std::string& name)
{
    // An unknown name throws std::invalid_argument instead of making anything.
    auto it = NamedClips().find(name);
    if (it == NamedClips().end())
        throw std::invalid_argument("no such test clip: " + name);
    return Make(name, it->second);
}

std::string CustomClip(const std::string& name, const std::vector<std::string>& ffmpegArgs)
{
    // Named and custom clips share one cache folder and are told apart only by name.
    return Make(name, ffmpegArgs);
}

}  // namespace qxtest
