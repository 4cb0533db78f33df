#pragma once
#include <cstdint>
#include <string>

#include "common/ConvertJob.h"
#include "engine/MediaInfo.h"

// The kind of a transcoder. Only the FFmpeg engine exists.
enum TRANSCODER_T : int32_t {
    TRANSCODER_FFMPEG = 1,
};

// What both programs use to drive a conversion engine.
//
// Convert runs on one thread; RequestStop and GetProgress may be called from
// any other thread at any time. GetMediaInfo uses only local state.
class CTranscoder {
public:
    virtual ~CTranscoder() = default;

    // Every option to its default, progress and stop flag to 0. Returns 1.
    virtual int ResetOptions() = 0;
    // Makes FFmpeg's formats, codecs and filters available. Returns 1.
    virtual int RegisterAll() = 0;
    // Asks a running conversion to end after the packet in hand; the output
    // is finished properly. Returns 1.
    virtual int RequestStop() = 0;
    // Reads a media file's main values (path in UTF-8). 1 filled, 0 not readable.
    virtual int GetMediaInfo(const std::string& path, MediaInfo& info) = 0;
    // One whole conversion: 0 finished, 1 stopped, -1 or 2..15 failed.
    virtual int Convert(const ConvertJob& job) = 0;
    // Adds 1 to heartbeat and copies out the seconds converted and the total.
    virtual void GetProgress(int& heartbeat, int& secondsDone, int& totalSeconds) = 0;
};
