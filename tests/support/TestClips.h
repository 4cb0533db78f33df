#pragma once
#include <string>
#include <vector>

namespace qxtest {

// Short synthetic clips (test pattern and tone) made with the ffmpeg command
// on first use and kept in the build tree's clip cache. Safe to call from
// several test programs at once.
//
// Named clips:
//   "h264_aac_640x360_25.mp4"    3 s, 16:9, 25 fps, AAC stereo 44.1 kHz
//   "mpeg4_mp3_320x240_ntsc.avi" 3 s, 4:3, 30000/1001 fps, MP3 mono 48 kHz
//   "mpeg2_ac3_720x576_51.mpg"   2 s, 16:9 DAR, 25 fps, AC-3 5.1 48 kHz
//   "vp8_vorbis_426x240.webm"    3 s, 24 fps, Vorbis stereo 48 kHz
//   "h264_two_audio.mkv"         3 s, 320x180, two AAC stereo streams
//   "audio_only.mp3"             3 s, MP3 stereo 44.1 kHz, no video
//   "h264_aac_1280x720_10s.mp4"  10 s, 16:9, 25 fps, for stop and split tests
//   "video_only_320x240.mp4"     3 s, no audio
//   1 s, 176x144, 25 fps, no audio, in picture formats devices do not play:
//   "h264_yuv444p_176x144_1s.mp4"   H.264 High 4:4:4 Predictive, yuv444p
//   "h264_yuv422p_176x144_1s.mp4"   H.264 High 4:2:2, yuv422p
//   "h264_yuv420p10_176x144_1s.mp4" H.264 High 10, yuv420p10le
//   "ffv1_yuva420p_176x144_1s.mkv"  FFV1 with an alpha plane, yuva420p
//   "mjpeg_yuvj420p_176x144_1s.avi" Motion JPEG, full-range yuvj420p
std::string Clip(const std::string& name);

// Makes (once) a clip from the given ffmpeg arguments (inputs and encoding
// options, without the output path) and returns its path in the cache.
std::string CustomClip(const std::string& name, const std::vector<std::string>& ffmpegArgs);

}  // namespace qxtest
