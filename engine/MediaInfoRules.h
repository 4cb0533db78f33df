#pragma once
// The arithmetic behind GetMediaInfo, kept apart so that it can be checked
// by table.
#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/rational.h>
}

// "%02d:%02d:%02d" of whole seconds; hours take more digits when needed.
std::string FormatDuration(int64_t microseconds);

// True when the last four characters of the path are ".vob" in any case.
bool IsVobName(const std::string& path);

// Bits per sample of a PCM kind whose bit rate follows from its format;
// 0 for every other codec (DVD PCM included).
int PcmSampleBits(AVCodecID id);

// The frame rate shown for a video stream: the stream's real rate when it is
// set, else its average rate, else 1 / its time base; for H.264 in FLV and
// MP4-family files the smaller of the real and the average rate.
double ShownFrameRate(AVRational real, AVRational average, AVRational timeBase, bool flvOrMp4H264);

// Splits a file's overall bit rate between audio and video by the weights
// size / timestamp of a packet of each; both stay 0 when a timestamp is not
// above 0 or the weights add up to 0.
void SplitBitRates(int64_t overall, int64_t audioSize, int64_t audioPts, int64_t videoSize, int64_t videoPts,
                   int64_t* audioBitRate, int64_t* videoBitRate);

// The video bit rate estimated from the file size (low 32 bits) when the
// file does not state one: what is left after the audio, in units of the
// audio's bit rate (unsigned integer steps).
uint32_t EstimateVideoBitRate(uint32_t fileSize, uint32_t audioBitRate, uint32_t seconds);
