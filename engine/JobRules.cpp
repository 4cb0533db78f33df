// The option rules that Transcode::Run applies: reading the job's
// values, keep-source (generic and MPEG), the job values, the aspect rule and
// the DV preset, with the tables of allowed rates they use.
#include "engine/JobRules.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

#include "engine/AudioEncoderRules.h"
#include "engine/EngineFailure.h"
#include "engine/NameMaps.h"

namespace {

// Width and height pairs, searched by nearest width only.
const int k3gpSizes[][2] = {{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
const float kAmrNbRates[] = {4.75f, 5.15f, 5.9f, 6.7f, 7.4f, 7.95f, 10.2f, 12.2f};
const int kFlvRates[] = {11025, 22050, 44100};
const int kMpeg1Rates[] = {44100, 48000, 32000};
const int kAc3Rates[] = {48000, 44100, 32000};
const int kAc3BitRates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};
const AVRational kMpegFrameRates[] = {{24000, 1001}, {24, 1}, {25, 1},       {30000, 1001},
                                      {30, 1},       {50, 1}, {60000, 1001}, {60, 1}};

// Linear search with exact equality; used for the AC-3 rate tables.
template <typename T, size_t N>
bool Contains(const T (&table)[N], T value)
{
    for (T entry : table) {
        if (entry == value)
            return true;
    }
    return false;
}

// The closest entry, keeping the earlier one on a tie. Any value above 12.2 gives 12.2; for
// example, 64000 gives 12.2.
float NearestAmrNb(float bitRate)
{
    float best = kAmrNbRates[0];
    for (float rate : kAmrNbRates) {
        if (std::fabs(rate - bitRate) < std::fabs(best - bitRate))
            best = rate;
    }
    return best;
}

int EvenUp(int value)
{
    // Rounds an odd value up by one: 7 gives 8, -3 gives -2.
    return (value & 1) ? value + 1 : value;
}

}  // namespace

double ReadDecimal(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // The sign is taken by hand because from_chars accepts a leading '-' but not a '+'.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A second sign ("+-1") or a lone sign gives 0.
    if (i >= text.size() || text[i] == '+' || text[i] == '-')
        return 0;
    double value = 0;
    // Parsing stops at the first character that cannot continue the number, so "29.97fps" gives
    // 29.97. If the number is out of range, from_chars leaves value untouched, and the result is
    // 0.
    auto res = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (res.ec == std::errc::invalid_argument)
        return 0;
    return negative ? -value : value;
}

JobValues ReadJobValues(const ConvertJob& job)
{
    JobValues v;
    v.videoCodecKey = MapKey(CodecNameMap(), job.video.codecKey);
    v.audioCodecKey = MapKey(CodecNameMap(), job.audio.codecKey);
    v.width = job.video.width;
    v.height = job.video.height;
    v.sampleRate = job.audio.sampleRateHz;
    // Both 5 and 6 channels reach the encoder as 6.
    v.channels = job.audio.channels == 5 ? 6 : job.audio.channels;
    v.videoBitRate = job.video.bitrateKbps;
    v.audioBitRate = job.audio.bitrateKbps;
    v.frameRate = ReadDecimal(job.video.frameRateText);
    return v;
}

Rational FrameRateFraction(double rate)
{
    // The closest fraction with terms of at most 1001000: 23.976 gives 2997/125. A rate of 0 gives
    // a zero numerator, which ApplyJobValues rejects.
    AVRational q = av_d2q(rate, 1001000);
    return Rational{q.num, q.den};
}

void ApplyGenericKeepSource(TranscodeOptions& opt, JobValues& job, const std::string& container)
{
    const bool mp4 = container == "mp4";
    const bool mov = container == "mov";

    if (container == "3gp" && job.width == -1) {
        int best = 0;
        // Starts from entry 0 and moves only on a strictly smaller distance. For a frame width of
        // 320, 352x288 wins (distance 32 against 144 for 176).
        for (int i = 1; i < 5; ++i) {
            if (std::abs(k3gpSizes[i][0] - opt.frameWidth) < std::abs(k3gpSizes[best][0] - opt.frameWidth))
                best = i;
        }
        job.width = k3gpSizes[best][0];
        job.height = k3gpSizes[best][1];
        job.audioBitRate = NearestAmrNb(opt.audioBitRate);
        job.sampleRate = 8000;
        job.channels = 1;
        // The job values are in kbit/s and the options in bit/s, so the two are set together with
        // the factor 1000.
        opt.audioBitRate = job.audioBitRate * 1000;
        opt.audioChannels = 1;
        opt.audioSampleRate = 8000;
    }

    // A numerator above 65535 is the time-base form InputFrameRate also avoids; such a rate is
    // replaced by 15 fps.
    if ((mp4 || mov) && opt.frameRate.num > 65535) {
        job.frameRate = 15.0;
        job.videoBitRate = 384;
        job.audioBitRate = NearestAmrNb(opt.audioBitRate);
    }

    if (container == "flv") {
        int best = kFlvRates[0];
        for (int rate : kFlvRates) {
            if (std::abs(rate - opt.audioSampleRate) < std::abs(best - opt.audioSampleRate))
                best = rate;
        }
        opt.audioSampleRate = best;
        job.sampleRate = best;
    }

    if (container == "asf") {
        job.videoCodecKey = "wmv2";
        job.frameRate = 15.0;
        job.videoBitRate = 384;
        job.audioCodecKey = "wmav2";
        job.audioBitRate = 64;
        job.sampleRate = 44100;
        opt.audioBitRate = 64000;
        opt.audioSampleRate = 44100;
    }

    const int sixTimesRate = 6 * opt.audioSampleRate;
    // With a bit rate set, the limit applies when it exceeds six times the sample rate; otherwise
    // the test compares against 64000. For example, 8000 Hz with 64000 bit/s gives 48000 < 64000,
    // so mp4 gets 128 kbit/s at 44100 Hz.
    const bool aacLimit = opt.audioBitRate != 0 ? sixTimesRate < opt.audioBitRate : sixTimesRate < 64000;
    if ((mp4 || mov) && aacLimit) {
        job.audioBitRate = mp4 ? 128 : 48;
        job.sampleRate = 44100;
        opt.audioBitRate = job.audioBitRate * 1000;
        opt.audioSampleRate = 44100;
    }

    if (container == "avi") {
        bool half = false;
        bool known = false;
        // Half of a table rate (22050, 24000 or 16000) marks the half-rate row for the Layer II
        // fit.
        for (int rate : kMpeg1Rates) {
            if (opt.audioSampleRate == rate)
                known = true;
            if (opt.audioSampleRate == rate / 2)
                known = half = true;
        }
        if (!known) {
            opt.audioSampleRate = 44100;
            job.sampleRate = 44100;
        }
        if (opt.frameRate.num > 65535)
            job.frameRate = 15.0;
        const float kbps = opt.audioBitRate / 1000;
        const Layer2BitRate fit = FitLayer2BitRate(half, kbps);
        // The bit rate is replaced by fit.next only when it is not in the row and fit.next is
        // nonzero.
        if (!fit.inRow && fit.next != 0) {
            job.audioBitRate = fit.next;
            opt.audioBitRate = fit.next * 1000;
        }
    }
}

void ApplyMpegKeepSource(TranscodeOptions& opt, JobValues& job)
{
    // Options still at zero are filled from the job values.
    if (opt.frameWidth == 0 || opt.frameHeight == 0) {
        opt.frameWidth = job.width;
        opt.frameHeight = job.height;
    }

    const bool ac3 = job.audioCodecKey == "ac3";
    // For AC-3, a sample rate outside its table is replaced even when it is already set.
    if (opt.audioSampleRate == 0 || (ac3 && !Contains(kAc3Rates, opt.audioSampleRate)))
        opt.audioSampleRate = job.sampleRate;
    if (opt.audioChannels == 0)
        opt.audioChannels = job.channels;
    // The comparison uses kbit/s: 192000 bit/s is checked as 192, which is allowed.
    if (opt.audioBitRate == 0 || (ac3 && !Contains(kAc3BitRates, static_cast<int>(opt.audioBitRate / 1000))))
        opt.audioBitRate = job.audioBitRate * 1000;
    if (opt.videoBitRate == 0)
        opt.videoBitRate = static_cast<int64_t>(job.videoBitRate) * 1000;

    if (opt.frameRate.num == 0) {
        opt.frameRate = FrameRateFraction(job.frameRate);
    } else if (job.videoCodecKey == "mpeg1video" || job.videoCodecKey == "mpeg2video") {
        const AVRational current{opt.frameRate.num, opt.frameRate.den};
        bool standard = false;
        for (AVRational rate : kMpegFrameRates) {
            // A zero denominator matches nothing, so such a rate is replaced.
            if (current.den != 0 && av_cmp_q(current, rate) == 0)
                standard = true;
        }
        if (!standard)
            opt.frameRate = FrameRateFraction(job.frameRate);
    }

    // Every numeric job value is marked -1 so that ApplyJobValues, run next, leaves the options
    // chosen above alone.
    job.width = job.height = -1;
    job.sampleRate = -1;
    job.channels = -1;
    job.audioBitRate = -1;
    job.videoBitRate = -1;
    job.frameRate = -1;
}

void ApplyJobValues(TranscodeOptions& opt, const JobValues& job, int keepSource, int aspectMode,
                    const std::string& container, int64_t splitDuration, int64_t splitSize)
{
    if (!job.videoCodecKey.empty()) {
        // "N/A" matches in any letter case; "copy" must match exactly.
        if (EqualsNoCase(job.videoCodecKey, "N/A"))
            opt.videoDisabled = 1;
        else if (job.videoCodecKey == "copy")
            opt.videoStreamCopy = true;
        else
            opt.videoCodecName = job.videoCodecKey;
    }

    // Under keep-source, the job's bit rate fills the option only when it is zero.
    if (job.videoBitRate != -1 && (!keepSource || opt.videoBitRate == 0))
        opt.videoBitRate = static_cast<int64_t>(job.videoBitRate) * 1000;

    if (job.frameRate != -1) {
        opt.frameRate = FrameRateFraction(job.frameRate);
        // A job rate of 0 gives a zero term here and is reported as failure code 0.
        if (opt.frameRate.num == 0 || opt.frameRate.den == 0) {
            char rate[32];
            std::snprintf(rate, sizeof rate, "%g", job.frameRate);
            Fail(0, std::string("Conversion failed: the frame rate ") + rate + " of the job gives no usable rate.");
        }
    }

    if (job.width != -1 && job.height != -1) {
        // Odd sizes are refused rather than rounded.
        if ((job.width & 1) || (job.height & 1))
            Fail(0, "Conversion failed: the frame size " + std::to_string(job.width) + "x" +
                        std::to_string(job.height) + " of the job is odd; encoders need even sizes.");
        opt.frameWidth = opt.targetWidth = job.width;
        opt.frameHeight = opt.targetHeight = job.height;
        // The target proportions follow from the size: 640x360 gives about 1.778. These must be
        // set before the aspect test below, which reads them.
        opt.targetPixelRatio = static_cast<float>(job.width) / job.height;
        opt.frameAspectRatio = opt.targetPixelRatio;
    }

    // Differences up to 0.01 count as equal. 3gp targets and H.263 video never get pad or crop.
    if (container != "3gp" && !EqualsNoCase(job.videoCodecKey, "h263") &&
        std::fabs(opt.sourcePixelRatio - opt.targetPixelRatio) > 0.01f)
        ApplyAspectRule(opt, aspectMode);

    if (!job.audioCodecKey.empty()) {
        if (EqualsNoCase(job.audioCodecKey, "N/A"))
            opt.audioDisabled = 1;
        else if (job.audioCodecKey == "copy")
            opt.audioStreamCopy = true;
        else
            opt.audioCodecName = job.audioCodecKey;
    }

    if (job.channels != -1)
        opt.audioChannels = (job.channels == 6 && opt.audioChannels == 1) ? 2 : job.channels;

    // Under keep-source, the job's rate replaces the option only when the option still holds
    // exactly 64000 bit/s; the sample rate below works the same way with 44100 Hz.
    if (job.audioBitRate != -1 && (!keepSource || static_cast<int>(opt.audioBitRate) == 64000))
        opt.audioBitRate = job.audioBitRate * 1000;

    if (job.sampleRate != -1 && (!keepSource || opt.audioSampleRate == 44100))
        opt.audioSampleRate = job.sampleRate;

    // A limit of zero or less would end every part before its first packet.
    if (splitDuration != -1 && splitDuration > 0)
        opt.recordingTime = splitDuration;
    if (splitSize > 0)
        opt.fileSizeLimit = splitSize;
}

void ApplyAspectRule(TranscodeOptions& opt, int aspectMode)
{
    const float a = opt.sourcePixelRatio;
    const float b = opt.targetPixelRatio;
    const int W = opt.targetWidth;
    const int H = opt.targetHeight;
    // Modes other than 0, 1 and 2 leave the options unchanged, as does a zero, negative or NaN
    // ratio below.
    if (aspectMode != 0 && aspectMode != 1 && aspectMode != 2)
        return;
    if (!(a > 0) || !(b > 0))
        return;

    // The source is wider than the target. For a 16/9 source, a 4/3 target and 640x480, mode 0
    // sets the height to 360, mode 1 pads 60 at top and bottom, and mode 2 crops 106 at left and
    // right.
    if (b < a) {
        if (aspectMode == 0) {
            opt.frameHeight = EvenUp(static_cast<int>(W / a));
            // The picture keeps its own proportions at the new size.
            opt.frameAspectRatio = static_cast<float>(opt.frameWidth) / opt.frameHeight;
        } else if (aspectMode == 1) {
            int P = static_cast<int>((1 - b / a) * H);
            opt.padTop = opt.padBottom = EvenUp(P / 2);
        } else {
            int C = static_cast<int>((a - b) * H);
            opt.cropLeft = opt.cropRight = EvenUp(C / 2);
        }
    } else if (b > a) {
        // The source is narrower. For a 4/3 source, a 16/9 target and 1280x720, mode 0 gives width
        // 960, mode 1 pads 160 per side, and mode 2 crops 120 at top and bottom.
        if (aspectMode == 0) {
            opt.frameWidth = EvenUp(static_cast<int>(a * H));
            opt.frameAspectRatio = static_cast<float>(opt.frameWidth) / opt.frameHeight;
        } else if (aspectMode == 1) {
            int P = static_cast<int>((1 - a / b) * W);
            opt.padLeft = opt.padRight = EvenUp(P / 2);
        } else {
            int C = static_cast<int>((1 / a - 1 / b) * W);
            opt.cropTop = opt.cropBottom = EvenUp(C / 2);
        }
    }

    char text[128];
    if (aspectMode == 1) {
        // The pad filter is built from the full frame size, and the frame is then shrunk by the
        // padding to the inner picture. In the 640x480 example, this gives "pad=640:480:0:60" and
        // a 640x360 frame.
        std::snprintf(text, sizeof text, "pad=%d:%d:%d:%d", opt.frameWidth, opt.frameHeight, opt.padLeft, opt.padTop);
        opt.videoFilter = text;
        opt.frameWidth -= 2 * opt.padLeft;
        opt.frameHeight -= 2 * opt.padTop;
    } else if (aspectMode == 2) {
        // Scales up by the crop amounts, then crops back to the frame size. The 640x480 example
        // gives scale 852:480, then crop 640:480 at 106,0.
        std::snprintf(text, sizeof text, "scale=%d:%d, crop=%d:%d:%d:%d", opt.frameWidth + 2 * opt.cropLeft,
                      opt.frameHeight + 2 * opt.cropTop, opt.frameWidth, opt.frameHeight, opt.cropLeft, opt.cropTop);
        opt.videoFilter = text;
    }
}

int DvNorm(const TranscodeOptions& opt, const std::vector<Rational>& inputVideoRates)
{
    // Rates are compared in thousandths, truncated: 30000/1001 gives 29970 and 24000/1001 gives
    // 23976, both NTSC. 25/1 gives PAL, and 30/1 (30000) matches neither.
    auto normOf = [](int64_t milli) {
        if (milli == 23976 || milli == 29970)
            return 1;
        if (milli == 25000)
            return 0;
        return -1;
    };
    if (opt.frameRate.den != 0) {
        int norm = normOf(static_cast<int64_t>(opt.frameRate.num) * 1000 / opt.frameRate.den);
        if (norm != -1)
            return norm;
    }
    // Inputs are tried in order, only when the option decided nothing; the first match wins.
    for (const Rational& rate : inputVideoRates) {
        if (rate.den == 0)
            continue;
        int norm = normOf(static_cast<int64_t>(rate.num) * 1000 / rate.den);
        if (norm != -1)
            return norm;
    }
    return -1;
}

void ApplyDvPreset(TranscodeOptions& opt, int ntsc)
{
    // The chosen norm is written to stderr before any setting changes.
    std::fprintf(stderr, "Assuming %s for target.\n", ntsc ? "NTSC" : "PAL");
    opt.formatName = "dv";
    opt.frameAspectRatio = opt.targetPixelRatio = ntsc ? 1.5f : 1.25f;
    opt.frameWidth = opt.targetWidth = 720;
    opt.frameHeight = opt.targetHeight = ntsc ? 480 : 576;
    opt.pixelFormat = ntsc ? AV_PIX_FMT_YUV411P : AV_PIX_FMT_YUV420P;
    opt.frameRate = ntsc ? Rational{30000, 1001} : Rational{25, 1};
    opt.audioSampleRate = 48000;
    opt.audioChannels = 2;
}
