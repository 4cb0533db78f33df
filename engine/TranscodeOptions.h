#pragma once
#include <climits>
#include <cstdint>
#include <string>

// A fraction, as FFmpeg keeps frame rates.
struct Rational {
    int num = 0;
    int den = 0;
};

// Every setting of one single-input, single-output conversion. A default
// constructed block holds every default; the job, the input and the
// pipeline then change it.
struct TranscodeOptions {
    // Output container: the muxer name set from the container key; empty
    // means the muxer is guessed from the output file's name.
    std::string formatName;

    // Video.
    int frameWidth = 0;  // encoder picture size
    int frameHeight = 0;
    float frameAspectRatio = 0;  // display aspect; 0 none
    float sourcePixelRatio = 0;  // input width / height
    float targetPixelRatio = 0;  // job width / height
    int targetWidth = 0;         // the job's size before pad or crop
    int targetHeight = 0;
    int pixelFormat = -1;        // AVPixelFormat the target names; -1 none (8-bit 4:2:0)
    Rational frameRate;          // 0/0 none
    std::string videoCodecName;  // encoder name; empty: guess from the muxer
    bool videoStreamCopy = false;
    int videoDisabled = 0;
    int64_t videoBitRate = 0;  // bit/s

    // Audio.
    std::string audioCodecName;
    bool audioStreamCopy = false;
    int audioDisabled = 0;
    int audioSampleRate = 44100;
    int audioChannels = 1;
    float audioBitRate = 64000;       // bit/s
    float audioQScale = -99999;       // none
    int audioSampleFormat = -1;       // AVSampleFormat; -1 none
    uint64_t audioChannelLayout = 0;  // channel mask; 0 none

    int subtitleDisabled = 0;

    // Pad or crop.
    std::string videoFilter;  // filter graph text; empty none
    int padTop = 0, padBottom = 0, padLeft = 0, padRight = 0;
    int cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;

    // Split limits and the position where the current part starts.
    int64_t recordingTime = INT64_MAX;  // microseconds per part
    int64_t fileSizeLimit = 0;          // bytes per part; 0 none
    int64_t startTime = 0;              // microseconds of input

    int videoSyncMethod = -1;  // -1 automatic, 0 none, 1 constant, 2 variable
    int audioSyncMethod = 0;
    float audioDriftThreshold = 0.1f;  // seconds
    float dtsDeltaThreshold = 10;      // seconds
    int audioVolume = 256;             // 256 unchanged
    int intraDcPrecision = 8;
    int maxFrames[4] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};  // video, audio, data, subtitle
    int threadCount = 1;
    int verbose = 1;
    float muxPreload = 0.5f;       // seconds
    float muxMaxDelay = 0.7f;      // seconds
    int videoBufferSize = 262144;  // encoded-picture buffer, bytes
    std::string rcEquation = "tex^qComp";
    bool deinterlace = false;
    int captureChannel = 0;
    std::string captureStandard = "ntsc";
};
