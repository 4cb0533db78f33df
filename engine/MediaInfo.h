#pragma once
#include <cstdint>
#include <string>

// The few values the file-properties dialog shows of a media file.
// GetMediaInfo only writes fields it has a value for; the caller
// initialises the record.
struct MediaInfo {
    std::string container;  // the demuxer's extension list, e.g. "avi"
    std::string duration;   // "hh:mm:ss" or "N/A"
    int32_t fileSize = 0;   // low 32 bits of the size in bytes
    std::string audioCodec;
    int channels = 0;
    float audioBitrate = 0;  // bit/s
    int sampleRate = 0;      // Hz
    std::string videoCodec;
    int videoBitrate = 0;   // bit/s
    std::string frameRate;  // "%.2f"
    int width = 0;
    int height = 0;
};
