// The audio, subtitle and stream-copy paths of Transcode: resampling and
// sample-format conversion, framing to the encoder's frame size through a
// sample FIFO, subtitle encoding, and packets copied as they are.
#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include "engine/EngineFailure.h"
#include "engine/Transcode.h"

namespace {

// Samples of the encoder's format, owned for one block.
class SampleBuffer {
public:
    // Allocates one block of samples for all channels and a pointer array into it, one plane per
    // channel for planar formats or one plane for packed ones.
    SampleBuffer(int channels, int samples, AVSampleFormat format)
    {
        if (av_samples_alloc_array_and_samples(&m_data, nullptr, channels, samples, format, 0) < 0)
            Fail(1);
    }
    ~SampleBuffer()
    {
        // The samples sit in a single buffer that starts at m_data[0], so that pointer is freed
        // first and the pointer array after it.
        if (m_data)
            av_freep(&m_data[0]);
        av_freep(&m_data);
    }
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;
    uint8_t** Data() { return m_data; }

private:
    uint8_t** m_data = nullptr;
};

// True when the encoder takes blocks of any length: a frame_size of 0 or 1, or the
// variable-frame-size capability; EncodeFromFifo then sends the whole FIFO as one frame.
bool VariableFrameSize(const AVCodecContext* enc)
{
    return enc->frame_size <= 1 || (enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
}

}  // namespace

void Transcode::SetUpResampler(OutputStream& ost, const AVFrame* frame)
{
    AVCodecContext* enc = ost.enc.get();
    const int inChannels = frame->ch_layout.nb_channels;
    const bool resample = ost.resampleNeeded || inChannels != enc->ch_layout.nb_channels;
    const bool changed =
        frame->format != ost.swrInFormat || inChannels != ost.swrInChannels || frame->sample_rate != ost.swrInRate;
    // Nothing is rebuilt when the frame's format, channel count and rate are those of the last
    // set-up, unless channels must be resampled and no resampler exists.
    if (!changed && !(resample && !ost.swr && !ost.swrResamples))
        return;

    ost.swr.reset();
    ost.swrResamples = false;
    ost.swrInFormat = frame->format;
    ost.swrInChannels = inChannels;
    ost.swrInRate = frame->sample_rate;

    const bool matches = frame->format == enc->sample_fmt && inChannels == enc->ch_layout.nb_channels &&
                         frame->sample_rate == enc->sample_rate;
    // A frame that already matches the encoder gets no converter unless audioSyncMethod is above
    // 1, so swr stays empty and AudioFrame writes its samples to the FIFO unchanged.
    if (matches && m_opt.audioSyncMethod <= 1)
        return;

    AVChannelLayout inLayout{};
    // A frame with no channel order gets the default layout for its channel count, so the
    // converter still has a layout to work from.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, inChannels);
    else
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    SwrContext* swr = nullptr;
    int ret = swr_alloc_set_opts2(&swr, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &inLayout,
                                  static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (ret < 0 || !swr)
        Fail(1);
    ost.swr.reset(swr);
    // A change of sample format alone keeps the converter's default filter; swrResamples marks
    // converters that hold delayed samples FlushAudioEncoder must drain.
    if (resample || frame->sample_rate != enc->sample_rate) {
        // The resampler's filter: 16 taps, 10 phase bits, not linear, cut-off 0.8.
        av_opt_set_int(swr, "filter_size", 16, 0);
        av_opt_set_int(swr, "phase_shift", 10, 0);
        av_opt_set_int(swr, "linear_interp", 0, 0);
        av_opt_set_double(swr, "cutoff", 0.8, 0);
        ost.swrResamples = true;
    }
    if (swr_init(swr) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Can not resample %d channels @ %d Hz to %d channels @ %d Hz\n", inChannels,
               frame->sample_rate, enc->ch_layout.nb_channels, enc->sample_rate);
        Fail(1);
    }
}

// Converts a decoded block to the encoder's format, places it in the part's sample timeline and
// sends whole encoder frames on; `pts` is in microseconds of the conversion.
void Transcode::AudioFrame(OutputStream& ost, AVFrame* frame, int64_t pts)
{
    AVCodecContext* enc = ost.enc.get();
    SetUpResampler(ost, frame);

    // Samples before the part's start are decoded but not encoded.
    const int64_t position = pts - m_opt.startTime;
    if (position < 0)
        return;

    // Where the block's first sample belongs, in samples of the part.
    const int64_t due = std::llrint(position / static_cast<double>(AV_TIME_BASE) * enc->sample_rate);
    int64_t skip = 0;
    if (ost.unbrokenAudio) {
        skip = KeepAudioUnbroken(ost, due);
        ost.syncOpts = ost.nextAudioPts;
    } else {
        // Method 0: the FIFO's first sample sits where the input says.
        ost.syncOpts = std::max(due - av_audio_fifo_size(ost.fifo.get()), ost.nextAudioPts);
    }

    // Writes the block to the FIFO from sample `skip` on: packed stereo S16 with skip 100 starts
    // 400 bytes in, while planar formats start 200 bytes into each plane.
    auto keep = [&](uint8_t** data, int count) {
        if (skip >= count)
            return;
        // Planar formats hold a plane per channel, packed ones one plane.
        const AVSampleFormat format = enc->sample_fmt;
        const int channels = enc->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(format);
        const int64_t offset = skip * av_get_bytes_per_sample(format) * (planar ? 1 : channels);
        std::vector<uint8_t*> planes(planar ? channels : 1);
        for (std::size_t i = 0; i < planes.size(); ++i)
            planes[i] = data[i] + offset;
        const int kept = count - static_cast<int>(skip);
        if (av_audio_fifo_write(ost.fifo.get(), reinterpret_cast<void**>(planes.data()), kept) < kept)
            Fail(1);
    };
    if (ost.swr) {
        const int outCount = swr_get_out_samples(ost.swr.get(), frame->nb_samples);
        if (outCount < 0)
            Fail(1);
        // The buffer holds at least one sample, so its size is never zero.
        SampleBuffer buffer(enc->ch_layout.nb_channels, std::max(outCount, 1), enc->sample_fmt);
        const int got = swr_convert(ost.swr.get(), buffer.Data(), outCount,
                                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Audio conversion failed\n");
            return;
        }
        keep(buffer.Data(), got);
    } else {
        keep(frame->extended_data, frame->nb_samples);
    }
    // Only whole encoder frames leave the FIFO here; the remainder waits for the next block or the
    // flush.
    EncodeFromFifo(ost, false);
}

// Example: at 48000 Hz with a threshold of 0.1 s, allowed is 4800; due 60000 against reached 50000
// writes 10000 silent samples and returns 0, due 40000 returns 10000 samples to skip, and any gap
// within 4800 returns 0.
int64_t Transcode::KeepAudioUnbroken(OutputStream& ost, int64_t due)
{
    // Where the stream has got to: samples given to the encoder, those
    // waiting in the FIFO and those the resampler still holds.
    const int rate = ost.enc->sample_rate;
    int64_t reached = ost.nextAudioPts + av_audio_fifo_size(ost.fifo.get());
    if (ost.swr)
        reached += swr_get_delay(ost.swr.get(), rate);
    // Within the drift threshold the samples simply follow on; beyond it a
    // hole in the input becomes silence, and samples that would go back
    // over what is written already are left out.
    const int64_t allowed = std::llrint(m_opt.audioDriftThreshold * rate);
    const int64_t gap = due - reached;
    if (gap > allowed) {
        WriteSilence(ost, gap);
        return 0;
    }
    return gap < -allowed ? -gap : 0;
}

// Writes samples of silence through the FIFO and encoder, a second at a time: 120000 samples at
// 48000 Hz go as 48000, 48000 and 24000.
void Transcode::WriteSilence(OutputStream& ost, int64_t samples)
{
    AVCodecContext* enc = ost.enc.get();
    // A second at a time, each encoded before the next is made.
    const int64_t chunk = std::max(enc->sample_rate, 1);
    while (samples > 0) {
        const int count = static_cast<int>(std::min(samples, chunk));
        SampleBuffer buffer(enc->ch_layout.nb_channels, count, enc->sample_fmt);
        av_samples_set_silence(buffer.Data(), 0, count, enc->ch_layout.nb_channels, enc->sample_fmt);
        if (av_audio_fifo_write(ost.fifo.get(), reinterpret_cast<void**>(buffer.Data()), count) < count)
            Fail(1);
        // The silence follows straight on from the last encoded sample.
        ost.syncOpts = ost.nextAudioPts;
        EncodeFromFifo(ost, false);
        samples -= count;
    }
}

// Only the first video output stream is read; its syncOpts counts pictures in its time base.
int64_t Transcode::PicturesEnd(const OutputStream& audio) const
{
    for (const auto& ost : m_outputStreams) {
        if (ost->type != AVMEDIA_TYPE_VIDEO)
            continue;
        // A picture written per frame of the encoder's (or the copied
        // stream's) time base, counted from the part's start.
        const AVRational tb = ost->enc ? ost->enc->time_base : ost->st->time_base;
        // For example, 50 pictures in 1/25 give 96000 samples at 48000 Hz.
        return av_rescale_q(ost->syncOpts, tb, AVRational{1, audio.enc->sample_rate});
    }
    return -1;
}

// Stamps the frame with the next sample position and moves syncOpts and nextAudioPts past it, so
// the next block is never placed before it.
void Transcode::EncodeAudioFrame(OutputStream& ost, AVFrame* frame)
{
    frame->pts = ost.syncOpts;
    EncodeAndWrite(ost, frame);
    ost.syncOpts += frame->nb_samples;
    ost.nextAudioPts = ost.syncOpts;
    ++ost.frameNumber;
}

void Transcode::EncodeFromFifo(OutputStream& ost, bool last)
{
    AVCodecContext* enc = ost.enc.get();
    AVAudioFifo* fifo = ost.fifo.get();
    // Makes a frame of `samples` samples holding `available` of them from the FIFO, silence making
    // up the rest.
    auto takeFrame = [&](int samples, int available) {
        FramePtr frame(av_frame_alloc());
        if (!frame)
            Fail(1);
        frame->nb_samples = samples;
        frame->format = enc->sample_fmt;
        frame->sample_rate = enc->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
            Fail(1);
        // The whole frame is silenced first; the FIFO read then overwrites its first `available`
        // samples.
        if (available < samples)
            av_samples_set_silence(frame->extended_data, 0, samples, enc->ch_layout.nb_channels, enc->sample_fmt);
        if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), available) < available)
            Fail(1);
        EncodeAudioFrame(ost, frame.get());
    };

    if (VariableFrameSize(enc)) {
        const int n = av_audio_fifo_size(fifo);
        if (n > 0)
            takeFrame(n, n);
        return;
    }
    // With a frame size of 1024 and 2500 samples waiting, two frames go out and 452 stay; when
    // `last`, those 452 go alone if the codec takes a small last frame, otherwise in a 1024-sample
    // frame with 572 of silence.
    const int frameSize = enc->frame_size;
    while (av_audio_fifo_size(fifo) >= frameSize)
        takeFrame(frameSize, frameSize);
    if (last) {
        const int rest = av_audio_fifo_size(fifo);
        if (rest > 0) {
            if (enc->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)
                takeFrame(rest, rest);
            else
                takeFrame(frameSize, rest);
        }
    }
}

// Order matters: the resampler's delayed samples enter the FIFO first, then silence pads to the
// pictures' end, then the remainder leaves as a last frame, and a null frame drains the encoder.
void Transcode::FlushAudioEncoder(OutputStream& ost)
{
    AVCodecContext* enc = ost.enc.get();
    // What the resampler still holds belongs to the end of the input.
    if (ost.swr && ost.swrResamples) {
        const int outCount = swr_get_out_samples(ost.swr.get(), 0);
        if (outCount > 0) {
            SampleBuffer buffer(enc->ch_layout.nb_channels, outCount, enc->sample_fmt);
            // No input asks the resampler for the samples it still holds.
            const int got = swr_convert(ost.swr.get(), buffer.Data(), outCount, nullptr, 0);
            if (got > 0 && av_audio_fifo_write(ost.fifo.get(), reinterpret_cast<void**>(buffer.Data()), got) < got)
                Fail(1);
        }
    }
    if (ost.unbrokenAudio) {
        // Every picture gets its samples: a short input is made up with
        // silence to the end of the last one.
        const int64_t end = PicturesEnd(ost);
        const int64_t reached = ost.nextAudioPts + av_audio_fifo_size(ost.fifo.get());
        // With the pictures ending at sample 96000 and 95000 reached, 1000 silent samples are
        // added.
        if (end > reached)
            WriteSilence(ost, end - reached);
    }
    EncodeFromFifo(ost, true);
    EncodeAndWrite(ost, nullptr);
}

// Encodes one subtitle into packets in microseconds from the part's start; a subtitle without a
// timestamp is dropped.
void Transcode::SubtitleOut(OutputStream& ost, AVSubtitle* source)
{
    if (source->pts == AV_NOPTS_VALUE)
        return;
    if (ost.subtitleBuffer.empty())
        ost.subtitleBuffer.resize(65536);
    AVCodecContext* enc = ost.enc.get();
    const bool dvb = enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
    const int passes = dvb ? 2 : 1;

    // Encoders take the display times relative to the subtitle's timestamp.
    AVSubtitle sub = *source;
    // The display start is folded into the timestamp: pts 10 s with start 500 ms and end 3500 ms
    // becomes pts 10.5 s, start 0 and end 3000 ms.
    sub.pts += av_rescale_q(sub.start_display_time, AVRational{1, 1000}, AV_TIME_BASE_Q);
    sub.end_display_time -= sub.start_display_time;
    sub.start_display_time = 0;
    // Subtitles that begin before the part's start are dropped after that shift.
    if (sub.pts < m_opt.startTime)
        return;

    for (int i = 0; i < passes; ++i) {
        // DVB gets two packets: the first shows the picture, the second, with no rectangles,
        // clears it.
        if (i == 1)
            sub.num_rects = 0;  // the second DVB packet clears the picture
        const int size =
            avcodec_encode_subtitle(enc, ost.subtitleBuffer.data(), static_cast<int>(ost.subtitleBuffer.size()), &sub);
        if (size < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Subtitle encoding failed\n");
            Fail(1);
        }
        AVPacket* pkt = ost.pkt.get();
        av_packet_unref(pkt);
        if (av_new_packet(pkt, size) < 0)
            Fail(1);
        std::copy(ost.subtitleBuffer.begin(), ost.subtitleBuffer.begin() + size, pkt->data);
        pkt->pts = av_rescale_q(sub.pts - m_opt.startTime, AV_TIME_BASE_Q, ost.st->time_base);
        pkt->duration = av_rescale_q(sub.end_display_time, AVRational{1, 1000}, ost.st->time_base);
        if (dvb)
            pkt->pts += 90 * (i == 0 ? sub.start_display_time : sub.end_display_time);
        pkt->dts = pkt->pts;
        WritePacket(ost, pkt);
        av_packet_unref(pkt);
    }
}

// Writes an input packet unchanged, with its timestamps moved into the output's time base and the
// part's start taken off.
void Transcode::CopyPacket(OutputStream& ost, InputStream& ist, const AVPacket* in)
{
    // Packets before the first key packet are dropped, so the copy begins where it can be decoded.
    if (!ost.seenKey && !(in->flags & AV_PKT_FLAG_KEY))
        return;
    ost.seenKey = true;

    AVPacket* pkt = ost.pkt.get();
    av_packet_unref(pkt);
    if (av_packet_ref(pkt, in) < 0)
        Fail(1);
    const AVRational itb = ist.st->time_base;
    const AVRational otb = ost.st->time_base;
    const int64_t start = av_rescale_q(m_opt.startTime, AV_TIME_BASE_Q, otb);
    // Example: input 1/90000, output 1/1000 and a start of 2 s; pts 270000 becomes 3000 - 2000 =
    // 1000.
    pkt->pts = in->pts != AV_NOPTS_VALUE ? av_rescale_q(in->pts, itb, otb) - start : AV_NOPTS_VALUE;
    pkt->dts =
        (in->dts != AV_NOPTS_VALUE ? av_rescale_q(in->dts, itb, otb) : av_rescale_q(ist.pts, AV_TIME_BASE_Q, otb)) -
        start;
    pkt->duration = av_rescale_q(in->duration, itb, otb);
    WritePacket(ost, pkt);
    // Each copied video packet counts as one picture, which PicturesEnd reads to size the audio.
    if (ost.type == AVMEDIA_TYPE_VIDEO) {
        ++ost.syncOpts;
        ++ost.frameNumber;
    }
    av_packet_unref(pkt);
}
