// Duration text, PCM sample sizes, the shown frame rate and the bit-rate
// split and estimate.
#include "engine/MediaInfoRules.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

// Hours do not wrap at 24. For example, 3,725,000,000 µs is 3725 s, shown as "01:02:05".
std::string FormatDuration(int64_t microseconds)
{
    const int64_t s = microseconds / 1000000;
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>((s / 60) % 60),
                  static_cast<int>(s % 60));
    return text;
}

bool IsVobName(const std::string& path)
{
    // The length check keeps the pointer inside the string; "a.VOB" matches, "vob" does not.
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".vob") == 0;
}

// ReadMediaInfo multiplies the result by channels and sample rate; 0 sends it to the stream's
// stated bit rate instead.
int PcmSampleBits(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_U16LE:
    case AV_CODEC_ID_PCM_U16BE:
    case AV_CODEC_ID_PCM_S16LE_PLANAR: return 16;
    case AV_CODEC_ID_PCM_S8:
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_MULAW:
    case AV_CODEC_ID_PCM_ALAW:
    case AV_CODEC_ID_PCM_ZORK: return 8;
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S24BE:
    case AV_CODEC_ID_PCM_U24LE:
    case AV_CODEC_ID_PCM_U24BE:
    case AV_CODEC_ID_PCM_S24DAUD: return 24;
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_U32LE:
    case AV_CODEC_ID_PCM_U32BE:
    case AV_CODEC_ID_PCM_F32BE:
    case AV_CODEC_ID_PCM_F32LE: return 32;
    case AV_CODEC_ID_PCM_F64BE:
    case AV_CODEC_ID_PCM_F64LE: return 64;
    default: return 0;
    }
}

double ShownFrameRate(AVRational real, AVRational average, AVRational timeBase, bool flvOrMp4H264)
{
    const bool realSet = real.num && real.den;
    const bool averageSet = average.num && average.den;
    // H.264 in FLV and MP4 takes the lower rate: a real rate of 50/1 with an average of 25/1 shows
    // 25.00.
    if (flvOrMp4H264 && realSet && averageSet)
        return std::min(av_q2d(real), av_q2d(average));
    if (realSet)
        return av_q2d(real);
    if (averageSet)
        return av_q2d(average);
    // A time base of 1/90000 shows 90000; a zero numerator shows 0 instead of being inverted.
    return timeBase.num ? av_q2d(av_inv_q(timeBase)) : 0;
}

void SplitBitRates(int64_t overall, int64_t audioSize, int64_t audioPts, int64_t videoSize, int64_t videoPts,
                   int64_t* audioBitRate, int64_t* videoBitRate)
{
    int64_t audioWeight = 0;
    int64_t videoWeight = 0;
    if (audioPts > 0 && videoPts > 0) {
        // Integer weights: audio at 400 bytes and pts 100 weighs 4, video at 6000 and 100 weighs
        // 60, so an overall 1,000,000 splits into 62,500 and 937,500.
        audioWeight = audioSize / audioPts;
        videoWeight = videoSize / videoPts;
    }
    const int64_t sum = audioWeight + videoWeight;
    if (sum > 0) {
        *audioBitRate = audioWeight * overall / sum;
        *videoBitRate = videoWeight * overall / sum;
    }
}

uint32_t EstimateVideoBitRate(uint32_t fileSize, uint32_t audioBitRate, uint32_t seconds)
{
    const uint32_t fileKB = fileSize / 1024;
    const uint32_t audioKB = (audioBitRate / 1024) * seconds / 8;
    // Checked first so that the unsigned subtraction below cannot wrap; an audioKB of 0 would
    // divide by zero.
    if (fileKB < audioKB)
        return 0;
    if (audioKB == 0)
        return 0;
    // Whole multiples only: 10,485,760 bytes with 131,072 bit/s audio over 60 s gives fileKB
    // 10240, audioKB 960, 9 steps, so 1,179,648.
    return (fileKB - audioKB) / audioKB * audioBitRate;
}
