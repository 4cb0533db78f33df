// Comparing the audio and the video parameters of two jobs field by field.
#include "ConvertJob.h"

bool AudioOptions::operator==(const AudioOptions& other) const
{
    return codecKey == other.codecKey && channels == other.channels && bitrateKbps == other.bitrateKbps &&
           sampleRateHz == other.sampleRateHz;
}

bool VideoOptions::operator==(const VideoOptions& other) const
{
    return codecKey == other.codecKey && frameRateText == other.frameRateText && bitrateKbps == other.bitrateKbps &&
           width == other.width && height == other.height;
}
