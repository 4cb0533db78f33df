#pragma once
// The video targets of the shipped profiles and the sources whose picture
// formats devices cannot play, shared by the engine's and the worker's
// tests: whatever the source, every target writes the format a device
// decodes.
#include <ostream>
#include <string>
#include <vector>

#include "common/ConvertJob.h"

namespace qxtest {

// A source clip (TestClips.h) in a picture format devices do not play.
struct PictureSource {
    const char* name;    // for test names
    const char* clip;    // named clip
    const char* pixFmt;  // its ffprobe pix_fmt, as a check of the clip itself
    bool deviceIssue;    // one of the 4:4:4, 4:2:2 and 10-bit sources of the device report
};

// One video target as job preparation writes it for a profile, and what
// ffprobe must find in its output.
struct VideoTarget {
    const char* name;       // for test names
    const char* file;       // output file name
    const char* container;  // container key
    const char* videoKey;   // codec key
    int width, height;      // -1 keeps
    const char* frameRate;  // "-1" keeps
    int keepSource, reconcileVariant;
    bool shipped;  // a shipped profile's target
    // Expected.
    const char* codec;   // ffprobe codec_name
    const char* pixFmt;  // ffprobe pix_fmt
};

inline void PrintTo(const PictureSource& source, std::ostream* os)
{
    *os << source.name;
}
inline void PrintTo(const VideoTarget& target, std::ostream* os)
{
    *os << target.name;
}

const std::vector<PictureSource>& UnplayableSources();
const std::vector<VideoTarget>& DeviceVideoTargets();

// The job of a target for a source (video only: the sources have no audio).
ConvertJob DeviceJob(const VideoTarget& target, const std::string& source, const std::string& output);
// Checks that `output` holds the target's video codec in its pixel format.
void ExpectDeviceFormat(const VideoTarget& target, const std::string& output);

}  // namespace qxtest
