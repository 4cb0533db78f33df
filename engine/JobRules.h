#pragma once
// How a job's values change the option block: the keep-source rules, the
// job values themselves, the aspect rule and the DV preset. Pure functions
// of the options and the job, so that every rule can be checked by table.
#include <string>
#include <vector>

#include "common/ConvertJob.h"
#include "engine/TranscodeOptions.h"

// The job's values as the rules see them; -1 keeps the input's.
struct JobValues {
    std::string videoCodecKey;  // after the codec alias table
    std::string audioCodecKey;
    int width = -1;
    int height = -1;
    int sampleRate = -1;
    int channels = -1;        // 5 is read as 6
    int videoBitRate = -1;    // kbit/s
    float audioBitRate = -1;  // kbit/s
    double frameRate = -1;
};

// A decimal number read by the C library's atof rules, whatever the locale:
// leading blanks skipped, the leading number counts, 0 when there is none.
double ReadDecimal(const std::string& text);

// Copies the job's values, mapping the codec keys through the alias table.
JobValues ReadJobValues(const ConvertJob& job);

// A frame rate as a fraction with terms at most 1,001,000.
Rational FrameRateFraction(double rate);

// Keep-source rules, generic set (container key compared exactly).
void ApplyGenericKeepSource(TranscodeOptions& opt, JobValues& job, const std::string& container);
// Keep-source rules for MPEG-1/2 video and AC-3 audio.
void ApplyMpegKeepSource(TranscodeOptions& opt, JobValues& job);

// The job values onto the options, in order. Raises code 0 for an odd size
// or a frame rate with a zero term.
void ApplyJobValues(TranscodeOptions& opt, const JobValues& job, int keepSource, int aspectMode,
                    const std::string& container, int64_t splitDuration, int64_t splitSize);

// Pad or crop for a target whose proportions differ from the input's.
void ApplyAspectRule(TranscodeOptions& opt, int aspectMode);

// The television norm for the DV preset: from the frame-rate option, else
// from the input's video frame rates in order. 1 NTSC, 0 PAL, -1 unknown.
int DvNorm(const TranscodeOptions& opt, const std::vector<Rational>& inputVideoRates);
// The fixed DV settings for the norm (1 NTSC, 0 PAL).
void ApplyDvPreset(TranscodeOptions& opt, int ntsc);
