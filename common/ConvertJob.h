#pragma once
#include <cstdint>
#include <string>

// Audio parameters of a job. Texts are UTF-8.
struct AudioOptions {
    std::string codecKey;       // "" no setting; "N/A" (any case) drops the stream
    int32_t channels = -1;      // -1 keeps the source's
    float bitrateKbps = -1.0f;  // -1.0 keeps the source's
    int32_t sampleRateHz = -1;  // -1 keeps the source's

    bool operator==(const AudioOptions& other) const;
    bool operator!=(const AudioOptions& other) const { return !(*this == other); }
};

// Video parameters of a job.
struct VideoOptions {
    std::string codecKey;       // "N/A" (any case) drops the stream
    int32_t bitrateKbps = -1;   // -1 keeps
    std::string frameRateText;  // decimal text; "-1" keeps the source's rate
    int32_t width = -1;         // -1 keeps
    int32_t height = -1;        // -1 keeps

    bool operator==(const VideoOptions& other) const;
    bool operator!=(const VideoOptions& other) const { return !(*this == other); }
};

// The job record of one conversion, kept per queue row and sent to a worker.
struct ConvertJob {
    int32_t keepSource = 0;
    int32_t reconcileVariant = 0;
    std::string sourcePath;
    std::string outputPath;
    std::string spareText1;
    std::string spareText2;
    std::string containerKey;
    std::string extensionKey;
    int32_t useFFmpeg = 0;
    AudioOptions audio;
    VideoOptions video;
    int32_t aspectMode = 0;  // 0 keep, 1 pad, 2 crop
    int32_t secondsDone = 0;
    int32_t totalSeconds = 0;
    int32_t heartbeat = 0;
    int32_t status = 0;  // JobStatus
    int32_t spareInt1 = 0;
    int32_t spareInt2 = 0;
    int64_t splitDuration = -1;  // microseconds per part; -1 no split by time
    int64_t splitSize = 0;       // bytes per part; 0 no split by size
    int32_t reserved = 0;
    int32_t spareInt3 = 0;
    int32_t elapsedTicks = 0;    // Quillex only
    int32_t remainingTicks = 0;  // Quillex only
};

// One queue row: the job, the row's worker and its state.
struct ListFile_Process {
    ConvertJob job;
    int32_t pid = -1;   // -1: no worker
    int32_t state = 0;  // JobState
};
