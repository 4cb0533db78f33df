// Split parts of Transcode: where a part ends, and what waits for the next.
//
// A part ends at one point of the input's time for every stream. Decoded
// frames are cut by their own timestamps: a frame at or past the part's end
// is held for the next part, an audio block across it is cut at the sample.
// Once a stream has come to the end of the part, its further packets are
// held too (still compressed), and the part is finished when every stream
// has come to its end. Frames still inside a decoder when the part ends
// come out in the next part; those inside an encoder are drained into this
// one, as they all lie before the end. So the cut does not depend on how the
// file interleaves its streams nor on how many frames the codecs' threads
// keep.
//
// With a video encoder at a constant rate a part ends on a boundary between
// two of the output's pictures, not of the input's: at a new frame rate the
// input's pictures fall between the output's, and each part's pictures
// start again at the part's start. So a part holds exactly the pictures of
// its time, its sound ends with them, and the parts add up to the input.
#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

#include "engine/EngineFailure.h"
#include "engine/Transcode.h"

namespace {

// A stream that lags the others by more than this (microseconds of input)
// is taken to have nothing more for the current part: it ended before the
// others, and the packets held meanwhile stay few.
const int64_t kLongestLag = 10 * AV_TIME_BASE;

// The rate expected of an encoder counts as this many seconds of its output
// against what its packets of the current part show: a part's first packets
// are few and, while the encoder's rate control settles, often larger than
// the rest.
const double kExpectedRateSeconds = 4.0;

}  // namespace

OutputStream* Transcode::EncoderOf(const InputStream& ist) const
{
    // Every output stream is of another kind, so an input stream feeds one
    // encoder at most.
    for (const auto& ost : m_outputStreams) {
        if (ost->source == &ist && !ost->copy && ost->enc)
            return ost.get();
    }
    return nullptr;
}

const InputStream* Transcode::CopiedVideoSource() const
{
    for (const auto& ost : m_outputStreams) {
        if (ost->copy && ost->type == AVMEDIA_TYPE_VIDEO)
            return ost->source;
    }
    return nullptr;
}

int64_t Transcode::PacketTime(const InputStream& ist, const AVPacket* pkt) const
{
    const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
    if (ts == AV_NOPTS_VALUE)
        return INT64_MIN;
    return av_rescale_q(ts, ist.st->time_base, AV_TIME_BASE_Q);
}

void Transcode::StartPart()
{
    m_partHeaderBytes = m_output && m_output->pb ? avio_tell(m_output->pb) : 0;
    while (!m_heldPackets.empty()) {
        m_replay.push_back(std::move(m_heldPackets.front()));
        m_heldPackets.pop_front();
    }
    m_heldPacketsEnd = INT64_MIN;

    m_partEnd = INT64_MAX;
    if (!m_lastPart && m_opt.recordingTime != INT64_MAX && !CopiedVideoSource()) {
        // A stretch of the input without any frame makes no empty part: the
        // part starts where the input goes on.
        int64_t earliest = INT64_MAX;
        for (const auto& ist : m_inputStreams) {
            for (const HeldFrame& held : ist->held)
                earliest = std::min(earliest, held.pts);
        }
        for (const auto& held : m_replay) {
            const InputStream& ist = *m_inputStreams[held->stream_index];
            const int64_t ts = PacketTime(ist, held.get());
            if (ts != INT64_MIN && ist.st->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
                earliest = std::min(earliest, ts);
        }
        if (earliest != INT64_MAX && earliest - m_opt.startTime >= m_opt.recordingTime)
            m_opt.startTime = earliest;
        m_partEnd = PictureBoundary(m_opt.startTime + m_opt.recordingTime, false);
    }
    ReplayHeldFrames();
}

void Transcode::ReplayHeldFrames()
{
    for (auto& ist : m_inputStreams) {
        std::deque<HeldFrame> frames;
        frames.swap(ist->held);
        ist->partDone = false;
        ist->deliveredEnd = INT64_MIN;
        OutputStream* ost = EncoderOf(*ist);
        if (!ost)
            continue;
        for (HeldFrame& held : frames)
            DeliverFrame(*ist, *ost, held.frame.get(), held.pts, held.duration);
    }
}

const OutputStream* Transcode::VideoEncoder() const
{
    // At a variable rate the pictures keep their own times: no boundaries.
    if (!m_output || !ConstantRate())
        return nullptr;
    for (const auto& ost : m_outputStreams) {
        if (ost->type == AVMEDIA_TYPE_VIDEO && !ost->copy && ost->enc && ost->enc->time_base.num > 0 &&
            ost->enc->time_base.den > 0)
            return ost.get();
    }
    return nullptr;
}

int64_t Transcode::PictureBoundary(int64_t at, bool after) const
{
    const OutputStream* video = VideoEncoder();
    if (!video)
        return at;
    const AVRational tb = video->enc->time_base;
    // Boundaries count from the part's start, in microseconds rounded to
    // the nearest: one that lies a microsecond early is still the same.
    int64_t pictures = 0;
    if (after) {
        pictures = av_rescale_q_rnd(at - m_opt.startTime - 1, AV_TIME_BASE_Q, tb, AV_ROUND_UP);
        pictures = std::max(pictures, video->syncOpts);
    } else {
        pictures = av_rescale_q_rnd(at - m_opt.startTime, AV_TIME_BASE_Q, tb, AV_ROUND_NEAR_INF);
    }
    // A part holds a picture at least.
    pictures = std::max<int64_t>(pictures, 1);
    return m_opt.startTime + av_rescale_q(pictures, tb, AV_TIME_BASE_Q);
}

int64_t Transcode::PartPictures(const OutputStream& ost) const
{
    if (m_partEnd == INT64_MAX)
        return INT64_MAX;
    return av_rescale_q_rnd(m_partEnd - m_opt.startTime, AV_TIME_BASE_Q, ost.enc->time_base, AV_ROUND_NEAR_INF);
}

bool Transcode::PartComplete()
{
    if (m_partEnd == INT64_MAX)
        return false;
    bool complete = true;
    for (const auto& ost : m_outputStreams) {
        if (ost->type != AVMEDIA_TYPE_SUBTITLE && !ost->source->partDone)
            complete = false;
    }
    if (complete)
        return true;
    if (m_heldPacketsEnd == INT64_MIN || m_heldPacketsEnd - m_partEnd <= kLongestLag)
        return false;
    for (const auto& ost : m_outputStreams)
        ost->source->partDone = true;
    return true;
}

bool Transcode::BelongsToLaterPart(InputStream& ist, const AVPacket* pkt) const
{
    if (ist.partDone)
        return true;
    if (m_partEnd == INT64_MAX)
        return false;
    // Decoded audio and video are cut frame by frame; copied packets and
    // subtitles by their own timestamps.
    const AVMediaType type = ist.st->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_SUBTITLE && ist.decodingNeeded)
        return false;
    const int64_t ts = PacketTime(ist, pkt);
    return ts != INT64_MIN && ts >= m_partEnd;
}

void Transcode::HoldPacket(InputStream& ist, AVPacket* pkt)
{
    PacketPtr held(av_packet_alloc());
    if (!held)
        Fail(1);
    av_packet_move_ref(held.get(), pkt);
    if (ist.st->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) {
        ist.partDone = true;
        m_heldPacketsEnd = std::max(m_heldPacketsEnd, PacketTime(ist, held.get()));
    }
    m_heldPackets.push_back(std::move(held));
}

bool Transcode::HoldsPacketsOf(const InputStream& ist) const
{
    const int index = ist.st->index;
    auto of = [index](const PacketPtr& pkt) { return pkt->stream_index == index; };
    return std::any_of(m_heldPackets.begin(), m_heldPackets.end(), of) ||
           std::any_of(m_replay.begin(), m_replay.end(), of);
}

bool Transcode::AnythingHeld() const
{
    if (!m_heldPackets.empty())
        return true;
    for (const auto& ist : m_inputStreams) {
        if (!ist->held.empty())
            return true;
    }
    return false;
}

void Transcode::DrainIdleDecoders()
{
    // A decoder whose stream has packets held for a later part keeps its
    // frames until that part has given it those packets.
    for (auto& ist : m_inputStreams) {
        if (ist->decodingNeeded && ist->dec && !ist->drained && !HoldsPacketsOf(*ist)) {
            ProcessPacket(*ist, nullptr);
            ist->drained = true;
        }
    }
}

Transcode::LoopEnd Transcode::EndOfInput()
{
    DrainIdleDecoders();
    if (m_partEnd != INT64_MAX && AnythingHeld())
        return LoopEnd::Limit;
    return LoopEnd::InputDone;
}

bool Transcode::NextPartLongerThanAFrame()
{
    // One frame of the output: a picture, or an audio frame without video.
    int64_t frame = 0;
    for (const auto& ost : m_outputStreams) {
        if (ost->type == AVMEDIA_TYPE_VIDEO) {
            AVRational rate = ost->enc ? ost->enc->framerate : ost->source->st->avg_frame_rate;
            if (rate.num > 0 && rate.den > 0)
                frame = av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q);
            break;
        }
        if (ost->type == AVMEDIA_TYPE_AUDIO && ost->enc && ost->enc->sample_rate > 0)
            frame = av_rescale(std::max(ost->enc->frame_size, 1), AV_TIME_BASE, ost->enc->sample_rate);
    }
    const int64_t beyond = m_partEnd + frame;

    auto enough = [&] {
        for (const auto& ist : m_inputStreams) {
            for (const HeldFrame& held : ist->held) {
                if (held.pts >= beyond)
                    return true;
            }
        }
        for (const auto& held : m_heldPackets) {
            const InputStream& ist = *m_inputStreams[held->stream_index];
            if (ist.st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
                continue;
            const int64_t ts = held->pts != AV_NOPTS_VALUE ? held->pts : held->dts;
            if (ts != AV_NOPTS_VALUE && av_rescale_q(ts, ist.st->time_base, AV_TIME_BASE_Q) >= beyond)
                return true;
        }
        return false;
    };

    AVPacket* pkt = m_readPacket.get();
    while (!enough()) {
        if (m_inputEof) {
            // The frames still inside the decoders are the end of the input.
            DrainIdleDecoders();
            return enough();
        }
        if (InputStream* ist = ReadPacket(pkt))
            HoldPacket(*ist, pkt);
    }
    return true;
}

int64_t Transcode::LatestDelivered() const
{
    int64_t latest = INT64_MIN;
    for (const auto& ost : m_outputStreams) {
        if (ost->type != AVMEDIA_TYPE_SUBTITLE)
            latest = std::max(latest, ost->source->deliveredEnd);
    }
    return latest;
}

int64_t Transcode::EstimatedPartSize() const
{
    // What the muxer has, and what every encoder will still give for the
    // input up to where the part would end now (the foremost stream's
    // position): the frames it holds, the samples waiting in front of it,
    // and, for a stream that lags behind the foremost one, its frames still
    // inside the decoder. All of it is counted in time, at the encoder's
    // bytes per second: encoders that look many frames ahead, or that take
    // small audio frames and give back large packets, give back fewer
    // packets than they take frames.
    const int64_t written = m_output->pb ? avio_tell(m_output->pb) : 0;
    const int64_t latest = LatestDelivered();
    int64_t handed = m_partHeaderBytes;
    double coming = 0;
    for (const auto& ost : m_outputStreams) {
        handed += ost->bytesOut;
        const int kind = ost->type == AVMEDIA_TYPE_VIDEO ? 0 : ost->type == AVMEDIA_TYPE_AUDIO ? 1 : -1;
        if (kind < 0 || !ost->enc || latest == INT64_MIN)
            continue;
        // Encoded timestamps count from the part's start.
        const int64_t end = latest - m_opt.startTime;
        const int64_t reached = std::max<int64_t>(ost->encodedEnd, 0);
        if (end > reached)
            coming += static_cast<double>(end - reached) / AV_TIME_BASE * BytesPerSecond(*ost, kind);
    }
    return std::max(written, handed) + static_cast<int64_t>(coming);
}

void Transcode::CountEncodedPacket(OutputStream& ost, const AVPacket* pkt)
{
    const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts == AV_NOPTS_VALUE)
        return;
    const AVCodecContext* enc = ost.enc.get();
    // A packet that states no duration lasts a picture, or an audio frame.
    int64_t length = pkt->duration;
    if (length <= 0) {
        length = 0;
        if (ost.type == AVMEDIA_TYPE_VIDEO && enc->framerate.num > 0 && enc->framerate.den > 0)
            length = av_rescale_q(1, av_inv_q(enc->framerate), enc->time_base);
        else if (ost.type == AVMEDIA_TYPE_AUDIO && enc->frame_size > 0 && enc->sample_rate > 0)
            length = av_rescale_q(enc->frame_size, AVRational{1, enc->sample_rate}, enc->time_base);
    }
    const int64_t end = av_rescale_q(ts + length, enc->time_base, AV_TIME_BASE_Q);
    // A part's first packet (a video part's key frame, far larger than the
    // rest) stays out of the stream's rate.
    if (ost.firstEncodedEnd == INT64_MIN)
        ost.firstEncodedEnd = end;
    else
        ost.bytesAfterFirst += pkt->size;
    ost.encodedEnd = std::max(ost.encodedEnd, end);
}

void Transcode::KeepPartRates()
{
    for (const auto& ost : m_outputStreams) {
        const int kind = ost->type == AVMEDIA_TYPE_VIDEO ? 0 : ost->type == AVMEDIA_TYPE_AUDIO ? 1 : -1;
        if (kind >= 0 && ost->enc && ost->firstEncodedEnd != INT64_MIN && ost->encodedEnd > ost->firstEncodedEnd)
            m_bytesPerSecond[kind] = static_cast<double>(ost->bytesAfterFirst) * AV_TIME_BASE /
                                     static_cast<double>(ost->encodedEnd - ost->firstEncodedEnd);
    }
}

double Transcode::BytesPerSecond(const OutputStream& ost, int kind) const
{
    // Expected: the last finished part's rate, but no more than the
    // encoder's bit rate: an encoder that spent more at a part's start
    // spends less towards its end, where the frames it still holds lie.
    double expected = m_bytesPerSecond[kind];
    if (ost.enc->bit_rate > 0 && (expected <= 0 || expected > ost.enc->bit_rate / 8.0))
        expected = static_cast<double>(ost.enc->bit_rate) / 8;
    double seconds = 0;
    if (ost.firstEncodedEnd != INT64_MIN && ost.encodedEnd > ost.firstEncodedEnd)
        seconds = static_cast<double>(ost.encodedEnd - ost.firstEncodedEnd) / AV_TIME_BASE;
    if (expected <= 0)
        return seconds > 0 ? static_cast<double>(ost.bytesAfterFirst) / seconds : 0;
    return (static_cast<double>(ost.bytesAfterFirst) + expected * kExpectedRateSeconds) /
           (seconds + kExpectedRateSeconds);
}

void Transcode::DeliverFrame(InputStream& ist, OutputStream& ost, AVFrame* frame, int64_t pts, int64_t duration)
{
    auto hold = [&](FramePtr held, int64_t at, int64_t length) {
        ist.held.push_back(HeldFrame{std::move(held), at, length});
        ist.partDone = true;
    };
    if (ist.partDone || pts >= m_partEnd) {
        FramePtr held(av_frame_clone(frame));
        if (!held)
            Fail(1);
        hold(std::move(held), pts, duration);
        return;
    }

    if (ost.type == AVMEDIA_TYPE_AUDIO && m_partEnd != INT64_MAX && pts + duration > m_partEnd &&
        frame->sample_rate > 0) {
        // A block across the part's end: its head ends this part, its tail
        // opens the next.
        const int head = static_cast<int>(av_rescale(m_partEnd - pts, frame->sample_rate, AV_TIME_BASE));
        if (head > 0 && head < frame->nb_samples) {
            FramePtr tail(av_frame_alloc());
            if (!tail)
                Fail(1);
            tail->format = frame->format;
            tail->sample_rate = frame->sample_rate;
            tail->nb_samples = frame->nb_samples - head;
            if (av_channel_layout_copy(&tail->ch_layout, &frame->ch_layout) < 0 ||
                av_frame_get_buffer(tail.get(), 0) < 0)
                Fail(1);
            av_samples_copy(tail->extended_data, frame->extended_data, 0, head, tail->nb_samples,
                            frame->ch_layout.nb_channels, static_cast<AVSampleFormat>(frame->format));
            frame->nb_samples = head;
            AudioFrame(ost, frame, pts);
            ist.deliveredEnd = m_partEnd;
            hold(std::move(tail), m_partEnd, pts + duration - m_partEnd);
            return;
        }
    }

    if (ost.type == AVMEDIA_TYPE_VIDEO)
        VideoFrame(ost, frame, pts, duration);
    else
        AudioFrame(ost, frame, pts);
    ist.deliveredEnd = std::max(ist.deliveredEnd, pts + duration);
}
