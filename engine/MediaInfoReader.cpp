// Opening a file for its media information: duration, streams, codecs, frame
// rate and the audio and video bit rates split from sampled packets.
#include "engine/MediaInfoReader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/FFmpegPtr.h"
#include "engine/InputFile.h"
#include "engine/MediaInfoRules.h"

namespace {

// Name of a stream's codec: its decoder's, else the codec's own name.
std::string CodecName(const AVCodecParameters* par)
{
    // avcodec_find_decoder gives null when no decoder for the ID is built in; then MPEG-2 TS is
    // named "mpeg2ts", and any other ID takes its descriptor name.
    if (const AVCodec* dec = avcodec_find_decoder(par->codec_id))
        return dec->name;
    if (par->codec_id == AV_CODEC_ID_MPEG2TS)
        return "mpeg2ts";
    const char* name = avcodec_get_name(par->codec_id);
    return name ? name : "";
}

// The first packet of a stream after probing whose timestamp lies above 0,
// for the bit-rate split: its size and timestamp (stream time base).
struct PacketSample {
    int64_t size = 0;
    int64_t pts = 0;
};

// Reads at most 1000 packets, stopping early once both samples hold a timestamp above 0 or a read
// fails. A sample left unset keeps size and pts at 0, so SplitBitRates leaves both rates at 0.
void SamplePackets(AVFormatContext* ic, int audio, int video, PacketSample* a, PacketSample* v)
{
    PacketPtr pkt(av_packet_alloc());
    if (!pkt)
        return;
    for (int i = 0; i < 1000 && (a->pts <= 0 || v->pts <= 0); ++i) {
        if (av_read_frame(ic, pkt.get()) < 0)
            break;
        // Packets of any other stream are read past and released.
        PacketSample* sample = pkt->stream_index == audio ? a : pkt->stream_index == video ? v : nullptr;
        if (sample && sample->pts <= 0 && pkt->pts != AV_NOPTS_VALUE && pkt->pts > 0) {
            sample->size = pkt->size;
            sample->pts = pkt->pts;
        }
        av_packet_unref(pkt.get());
    }
}

}  // namespace

int ReadMediaInfo(const std::string& path, MediaInfo& info)
{
    // Opening never waits, and only a regular file is read; the file
    // outlives the context that reads through it.
    InputFile file;
    AVFormatContext* raw = nullptr;
    if (file.Open(&raw, path, nullptr) < 0)
        return 0;
    // From here ic frees the context on every return, the failed stream-information read below
    // included.
    InputContextPtr ic(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return 0;

    info.container = raw->iformat->extensions ? raw->iformat->extensions : "";
    const int64_t size = raw->pb ? avio_size(raw->pb) : 0;
    // Sizes above 4 GiB keep only their low 32 bits, so 5,000,000,000 bytes gives 705,032,704; an
    // unknown (negative) size gives 0.
    info.fileSize = static_cast<int32_t>(static_cast<uint32_t>(size > 0 ? size : 0));
    if (raw->nb_streams == 0)
        return 0;

    const bool flvOrMp4 =
        std::strcmp(raw->iformat->name, "flv") == 0 || std::strcmp(raw->iformat->name, "mov,mp4,m4a,3gp,3g2,mj2") == 0;
    int video = -1, audio = -1;
    int channels = 0, sampleRate = 0, bitsPerSample = 0, width = 0, height = 0;
    std::vector<std::string> names(raw->nb_streams);
    std::vector<int64_t> bitRates(raw->nb_streams, 0);
    // With several streams of one kind, the last one found is the one reported, and info.frameRate
    // ends up holding the last video stream's rate.
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVStream* st = raw->streams[i];
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            video = static_cast<int>(i);
            char rate[32];
            std::snprintf(rate, sizeof rate, "%.2f",
                          ShownFrameRate(st->r_frame_rate, st->avg_frame_rate, st->time_base,
                                         flvOrMp4 && par->codec_id == AV_CODEC_ID_H264));
            info.frameRate = rate;
            bitRates[i] = par->bit_rate;
            width = par->width;
            height = par->height;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            audio = static_cast<int>(i);
            channels = par->ch_layout.nb_channels;
            sampleRate = par->sample_rate;
            bitsPerSample = par->bits_per_coded_sample;
            const int bits = PcmSampleBits(par->codec_id);
            // Raw PCM's rate follows from its format: 2 channels at 48000 Hz of 16 bits give
            // 1,536,000 bit/s, whatever the stream states.
            bitRates[i] = bits ? static_cast<int64_t>(channels) * sampleRate * bits : par->bit_rate;
        }
        names[i] = CodecName(par);
    }

    // A .vob file's stated duration is not shown; seconds then stays 0, and the video estimate
    // below is skipped.
    const bool durationKnown = raw->duration != AV_NOPTS_VALUE && !IsVobName(path);
    const int64_t seconds = durationKnown ? raw->duration / 1000000 : 0;
    if (durationKnown)
        info.duration = FormatDuration(raw->duration);
    else
        info.duration = "N/A";

    // The overall rate is split by sampled packets only when neither stream states a rate of its
    // own.
    if (audio >= 0 && video >= 0 && raw->bit_rate > 0 && bitRates[audio] == 0 && bitRates[video] == 0) {
        PacketSample a, v;
        SamplePackets(raw, audio, video, &a, &v);
        SplitBitRates(raw->bit_rate, a.size, a.pts, v.size, v.pts, &bitRates[audio], &bitRates[video]);
    }

    if (audio >= 0) {
        info.audioCodec = names[audio];
        info.channels = channels;
        info.sampleRate = sampleRate;
        // Falls back on the coded sample size; stays 0 when bits_per_coded_sample is 0.
        if (bitRates[audio] == 0)
            bitRates[audio] = static_cast<int64_t>(bitsPerSample) * sampleRate * channels;
        info.audioBitrate = static_cast<float>(static_cast<uint32_t>(bitRates[audio]));
    }
    if (video >= 0) {
        info.videoCodec = names[video];
        info.width = width;
        info.height = height;
        // The estimate uses the 32-bit size stored above, cast back to unsigned, and the whole
        // seconds of the duration.
        if (bitRates[video] == 0 && audio >= 0 && durationKnown)
            bitRates[video] =
                EstimateVideoBitRate(static_cast<uint32_t>(info.fileSize), static_cast<uint32_t>(bitRates[audio]),
                                     static_cast<uint32_t>(seconds));
        info.videoBitrate = static_cast<int>(bitRates[video]);
    }
    return 1;
}
