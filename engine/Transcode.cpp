// The core of Transcode: Run, opening the input, the packet loop that decodes
// and feeds the outputs, flushing and writing packets. Output set-up, the video
// and audio paths and split parts live in TranscodeOutput/Video/Audio/Split.cpp.
#include "engine/Transcode.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

extern "C" {
#include <libavutil/mathematics.h>
}

#include "engine/EngineFailure.h"
#include "engine/FailureReason.h"
#include "engine/InputRules.h"
#include "engine/MatroskaCutOff.h"
#include "engine/NameMaps.h"
#include "engine/SplitPartName.h"

Transcode::Transcode(TranscodeOptions& options, Progress progress, std::function<void()> safePoint)
    : m_opt(options), m_progress(progress), m_safePoint(std::move(safePoint)), m_readPacket(av_packet_alloc())
{
    if (!m_readPacket)
        Fail(1);
}

Transcode::~Transcode()
{
    // Outputs first: their streams point at the input's records.
    m_outputStreams.clear();
    m_output.reset();
    m_inputStreams.clear();
    m_input.reset();
}

void Transcode::Run(const ConvertJob& job)
{
    JobValues values = ReadJobValues(job);
    m_containerKey = MapKey(FormatNameMap(), job.containerKey);

    OpenInput(job.sourcePath, values.videoCodecKey);
    ChooseContainer(m_containerKey);

    if (job.keepSource) {
        if (job.reconcileVariant)
            ApplyMpegKeepSource(m_opt, values);
        else
            ApplyGenericKeepSource(m_opt, values, m_containerKey);
    }
    ApplyJobValues(m_opt, values, job.keepSource, job.aspectMode, m_containerKey, job.splitDuration, job.splitSize);

    if (EqualsNoCase(m_containerKey, "dv")) {
        int norm = DvNorm(m_opt, InputVideoRates());
        if (norm < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Could not tell the television norm for DV.\n");
            Fail(1);
        }
        ApplyDvPreset(m_opt, norm);
    }

    TranscodeParts(job.outputPath);
}

void Transcode::OpenInput(const std::string& path, const std::string& videoCodecKey)
{
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        Fail(1);
    // Parameters for demuxers that cannot tell them from the file (raw and
    // capture inputs); every other demuxer ignores them.
    Dictionary params;
    params.Set("sample_rate", m_opt.audioSampleRate);
    params.Set("channels", m_opt.audioChannels);
    params.Set("channel", m_opt.captureChannel);
    params.Set("standard", m_opt.captureStandard.c_str());
    // Opening never waits, and only a regular file is read.
    if (const int ret = m_inputFile.Open(&ctx, path, params.Address()); ret < 0) {
        av_log(nullptr, AV_LOG_ERROR, "%s: cannot open the input\n", path.c_str());
        // A source refused before FFmpeg saw it is described as it stands
        // on disk; the context was freed either way.
        if (m_inputFile.Refused())
            Fail(0);
        else
            Fail(0, InputFailureReason("open", path, ret));
    }
    m_input.reset(ctx);
    if (const int ret = avformat_find_stream_info(ctx, nullptr); ret < 0) {
        av_log(nullptr, AV_LOG_ERROR, "%s: could not find codec parameters\n", path.c_str());
        Fail(1, InputFailureReason("read the streams of", path, ret));
    }

    const bool videoDisabled = EqualsNoCase(videoCodecKey, "N/A");
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        AVStream* st = ctx->streams[i];
        AVCodecParameters* par = st->codecpar;
        auto ist = std::make_unique<InputStream>();
        ist->st = st;
        switch (par->codec_type) {
        case AVMEDIA_TYPE_VIDEO: {
            // A picture stored turned (phone videos) is turned upright before
            // anything else: every size below is that of the upright picture.
            const int32_t* matrix =
                reinterpret_cast<const int32_t*>(av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
            const AVDictionaryEntry* rotateTag = av_dict_get(st->metadata, "rotate", nullptr, 0);
            ist->rotation =
                matrix ? RotationFromMatrix(matrix) : RotationFromTag(rotateTag ? rotateTag->value : nullptr);
            const bool turned = ist->rotation == 90 || ist->rotation == 270;
            const int width = turned ? par->height : par->width;
            const int height = turned ? par->width : par->height;
            AVRational sar = st->sample_aspect_ratio.num ? st->sample_aspect_ratio : par->sample_aspect_ratio;
            if (turned && sar.num > 0 && sar.den > 0)
                sar = av_inv_q(sar);
            m_opt.frameWidth = m_opt.targetWidth = width;
            m_opt.frameHeight = m_opt.targetHeight = height;
            // The aspect rule compares the proportions the picture is shown
            // with, so non-square pixels count at their display width.
            m_opt.sourcePixelRatio = m_opt.targetPixelRatio = DisplayProportions(width, height, sar);
            m_opt.frameAspectRatio = m_opt.sourcePixelRatio;
            m_opt.frameRate = InputFrameRate(st->r_frame_rate, st->avg_frame_rate);
            m_opt.videoBitRate = par->bit_rate;
            if (videoDisabled) {
                st->discard = AVDISCARD_ALL;
                ist->discarded = true;
            }
            break;
        }
        case AVMEDIA_TYPE_AUDIO:
            m_opt.audioChannelLayout = par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? par->ch_layout.u.mask : 0;
            m_opt.audioChannels = par->ch_layout.nb_channels;
            m_opt.audioSampleRate = par->sample_rate;
            m_opt.audioSampleFormat = par->format;
            if (par->bit_rate != 0)
                m_opt.audioBitRate = static_cast<float>(par->bit_rate);
            if (m_opt.audioDisabled) {
                st->discard = AVDISCARD_ALL;
                ist->discarded = true;
            }
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            if (m_opt.subtitleDisabled) {
                st->discard = AVDISCARD_ALL;
                ist->discarded = true;
            }
            break;
        case AVMEDIA_TYPE_DATA:
        case AVMEDIA_TYPE_ATTACHMENT:
        case AVMEDIA_TYPE_UNKNOWN: break;
        default: Fail(0);
        }
        m_inputStreams.push_back(std::move(ist));
    }

    // Timestamps count from the input's start.
    m_inputOffset = ctx->start_time != AV_NOPTS_VALUE ? -ctx->start_time : 0;

    if (m_opt.verbose >= 0)
        av_dump_format(ctx, 0, path.c_str(), 0);

    // An unknown duration reports 0 seconds.
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
        m_progress.totalSeconds = static_cast<int>(static_cast<uint32_t>(ctx->duration / AV_TIME_BASE));
    else
        m_progress.totalSeconds = 0;
}

int64_t Transcode::StatedInputEnd() const
{
    int64_t end = 0;
    for (const auto& ist : m_inputStreams) {
        const AVStream* st = ist->st;
        if (ist->discarded || st->duration == AV_NOPTS_VALUE || st->duration <= 0)
            continue;
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        end = std::max(end, av_rescale_q(start + st->duration, st->time_base, AV_TIME_BASE_Q) + m_inputOffset);
    }
    if (end == 0 && m_input->duration != AV_NOPTS_VALUE && m_input->duration > 0)
        end = m_input->duration;
    return end;
}

bool Transcode::IndexedSamplesUnread() const
{
    // MP4 and QuickTime files list every sample in their index, with where
    // its bytes lie: a sample whose bytes lie past the end of the file was
    // never read, however little is missing. Only streams of which packets
    // were read count: one left out, or one whose data lies in another file,
    // says nothing about this file.
    if (std::strcmp(m_input->iformat->name, "mov,mp4,m4a,3gp,3g2,mj2") != 0 || !m_input->pb)
        return false;
    const int64_t fileSize = avio_size(m_input->pb);
    if (fileSize <= 0)
        return false;
    for (const auto& ist : m_inputStreams) {
        if (!ist->packetRead || ist->st->discard >= AVDISCARD_ALL)
            continue;
        const int entries = avformat_index_get_entries_count(ist->st);
        for (int i = 0; i < entries; ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(ist->st, i);
            if (entry && entry->pos + entry->size > fileSize)
                return true;
        }
    }
    return false;
}

bool Transcode::ElementRunsPastEnd() const
{
    // Matroska and WebM state the size of every element, so a file that ends
    // inside one was cut off, however little is missing. Read once, when the
    // input has ended: what is read again then comes from the system's cache.
    if (std::strcmp(m_input->iformat->name, "matroska,webm") != 0)
        return false;
    return FindMatroskaOverrun(m_input->pb).has_value();
}

bool Transcode::InputCutOff() const
{
    const int64_t stated = StatedInputEnd();
    // Only a duration that the container states in its header or index tells
    // where the input should end; one taken from the file's last timestamps
    // ends where the file does, and one guessed from the bit rate is no
    // measure.
    const bool durationStated = m_input->duration_estimation_method == AVFMT_DURATION_FROM_STREAM && stated > 0;
    bool cutOff = IndexedSamplesUnread() || ElementRunsPastEnd();
    if (!cutOff && durationStated)
        cutOff = EndsClearlyEarly(m_inputReached, stated);
    if (!cutOff)
        return false;
    if (durationStated && stated > m_inputReached)
        av_log(nullptr, AV_LOG_ERROR,
               "%s: the input ends at %.2f s of the %.2f s its container states; the file is cut off.\n", m_input->url,
               m_inputReached / 1e6, stated / 1e6);
    else
        av_log(nullptr, AV_LOG_ERROR,
               "%s: the input ends at %.2f s, before the end its container states; the file is cut off.\n",
               m_input->url, m_inputReached / 1e6);
    return true;
}

std::vector<Rational> Transcode::InputVideoRates() const
{
    std::vector<Rational> rates;
    for (const auto& ist : m_inputStreams) {
        if (ist->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            rates.push_back(Rational{ist->st->r_frame_rate.num, ist->st->r_frame_rate.den});
    }
    return rates;
}

void Transcode::ChooseContainer(const std::string& containerKey)
{
    static const char* const guessed[] = {"m4v", "mkv", "mpg", "mka", "m4b", "ts"};
    for (const char* key : guessed) {
        if (containerKey == key)
            return;
    }
    std::string name = containerKey;
    if (name == "pgmyuv")
        name = "image2";
    if (!av_find_input_format(name.c_str()) && !av_guess_format(name.c_str(), nullptr, nullptr)) {
        av_log(nullptr, AV_LOG_ERROR, "Unknown input or output format: %s\n", name.c_str());
        Fail(1);
    }
    m_opt.formatName = name;
}

void Transcode::TranscodeParts(const std::string& outputPath)
{
    const bool split = m_opt.recordingTime != INT64_MAX || m_opt.fileSizeLimit != 0;
    for (int part = 0;; ++part) {
        const std::string name = split ? MakeSplitPartName(outputPath) : outputPath;
        SetUpOutput(name, part == 0);
        StartPart();
        LoopEnd end = PacketLoop();
        if (end == LoopEnd::Limit && !NextPartLongerThanAFrame()) {
            // What is left of the input is shorter than a frame: it ends
            // this part instead of making one of its own.
            m_lastPart = true;
            m_partEnd = INT64_MAX;
            StartPart();
            end = PacketLoop();
        }
        if (end == LoopEnd::InputDone || end == LoopEnd::Stopped)
            FlushDecoders();
        // An input that stops clearly before the end its container states
        // was cut off (an interrupted download or copy): what could be read
        // is written out properly, but the conversion is not finished.
        const bool cutOff = end == LoopEnd::InputDone && m_inputEof && InputCutOff();
        if (end == LoopEnd::InputDone && !cutOff) {
            // A finished conversion reports its total: the last packet's
            // timestamp lies one frame (or one audio frame) before the end.
            for (const auto& ist : m_inputStreams) {
                if (!ist->used || ist->nextPts == AV_NOPTS_VALUE)
                    continue;
                const int seconds = static_cast<int>(ist->nextPts / AV_TIME_BASE);
                if (seconds > m_progress.secondsDone)
                    m_progress.secondsDone = seconds;
            }
            if (m_progress.totalSeconds > m_progress.secondsDone)
                m_progress.secondsDone = m_progress.totalSeconds.load();
        }
        FlushEncoders();
        FinishPart();
        if (cutOff)
            throw EngineFailure{1, CutOffReason(m_input->url, m_progress.outputs.Files()), true};
        if (end != LoopEnd::Limit)
            break;
        if (m_progress.stopRequested)
            break;
        // The next part's timestamps count from where this one ended.
        m_opt.startTime = m_partEnd;
    }
    for (auto& ist : m_inputStreams)
        ist->dec.reset();
    if (!m_anyPacket) {
        av_log(nullptr, AV_LOG_ERROR, "No packet could be converted.\n");
        Fail(0, NoPacketReason(m_input->url));
    }
}

Transcode::LoopEnd Transcode::PacketLoop()
{
    m_partPackets = 0;
    AVPacket* pkt = m_readPacket.get();

    // A copied video stream can only start a part with a key frame: past the
    // limit its part goes on up to the next key packet, which opens the next
    // part.
    const InputStream* keySource = CopiedVideoSource();
    bool awaitingKey = false;

    for (;;) {
        if (m_safePoint)
            m_safePoint();

        for (const auto& ost : m_outputStreams) {
            // maxFrames: video, audio, data, subtitle.
            const int kind = ost->type == AVMEDIA_TYPE_VIDEO      ? 0
                             : ost->type == AVMEDIA_TYPE_AUDIO    ? 1
                             : ost->type == AVMEDIA_TYPE_SUBTITLE ? 3
                                                                  : 2;
            if (ost->frameNumber >= m_opt.maxFrames[kind])
                return LoopEnd::InputDone;
        }

        // The part is over once every stream has come to its end.
        if (PartComplete())
            return LoopEnd::Limit;

        // A size limit ends the part where its streams stand; what the
        // encoders still hold counts towards the size.
        if (!m_lastPart && m_opt.fileSizeLimit && m_partEnd == INT64_MAX && !awaitingKey && m_partPackets > 0 &&
            EstimatedPartSize() > m_opt.fileSizeLimit) {
            if (keySource) {
                awaitingKey = true;
            } else if (LatestDelivered() != INT64_MIN) {
                m_partEnd = PictureBoundary(LatestDelivered(), true);
                continue;
            }
        }

        InputStream* source = nullptr;
        if (!m_replay.empty()) {
            // Packets read for this part while the previous one was finished.
            av_packet_move_ref(pkt, m_replay.front().get());
            m_replay.pop_front();
            source = m_inputStreams[pkt->stream_index].get();
        } else if (m_inputEof) {
            return EndOfInput();
        } else {
            source = ReadPacket(pkt);
            if (!source)
                continue;
        }
        InputStream& ist = *source;

        if (&ist == keySource && !m_lastPart && m_partEnd == INT64_MAX && m_partPackets > 0 &&
            (pkt->flags & AV_PKT_FLAG_KEY)) {
            // The next part starts at the first key frame past the limit.
            const int64_t ts = PacketTime(ist, pkt);
            if (ts != INT64_MIN &&
                (awaitingKey || (m_opt.recordingTime != INT64_MAX && ts >= m_opt.startTime + m_opt.recordingTime)))
                m_partEnd = ts;
        }
        if (BelongsToLaterPart(ist, pkt)) {
            HoldPacket(ist, pkt);
            continue;
        }
        if (!ist.decodingNeeded) {
            const int64_t ts = PacketTime(ist, pkt);
            if (ts != INT64_MIN)
                ist.deliveredEnd =
                    std::max(ist.deliveredEnd, ts + av_rescale_q(pkt->duration, ist.st->time_base, AV_TIME_BASE_Q));
        }

        const bool ok = ProcessPacket(ist, pkt);
        av_packet_unref(pkt);
        if (!ok) {
            // A packet that could not be decoded still answers a stop.
            if (m_progress.stopRequested)
                return LoopEnd::Stopped;
            continue;
        }

        const int seconds = static_cast<int>(ist.pts / AV_TIME_BASE);
        if (seconds > m_progress.secondsDone)
            m_progress.secondsDone = seconds;
        m_anyPacket = true;
        ++m_partPackets;
        if (m_progress.stopRequested)
            return LoopEnd::Stopped;
    }
}

InputStream* Transcode::ReadPacket(AVPacket* pkt)
{
    const int ret = av_read_frame(m_input.get(), pkt);
    if (ret == AVERROR(EAGAIN)) {
        // A live source without data for the moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return nullptr;
    }
    if (ret < 0) {
        // Only the end of the file ends the input; a read that failed (a
        // dropped network share, a bad disk) fails the conversion instead of
        // passing a truncated output off as complete.
        const int ioError = m_input->pb ? m_input->pb->error : 0;
        if (ret == AVERROR_EOF && ioError == 0) {
            m_inputEof = true;
            return nullptr;
        }
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(ioError != 0 ? ioError : ret, text, sizeof text);
        av_log(nullptr, AV_LOG_ERROR, "%s: reading the input failed: %s\n", m_input->url, text);
        Fail(1, InputFailureReason("read on in", m_input->url, ioError != 0 ? ioError : ret));
    }
    if (pkt->stream_index < 0 || pkt->stream_index >= static_cast<int>(m_inputStreams.size())) {
        av_packet_unref(pkt);
        return nullptr;
    }
    InputStream& ist = *m_inputStreams[pkt->stream_index];
    {
        // How far the input goes, over every stream it delivers.
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (ts != AV_NOPTS_VALUE) {
            const int64_t packetEnd =
                av_rescale_q(ts + std::max<int64_t>(pkt->duration, 0), ist.st->time_base, AV_TIME_BASE_Q) +
                m_inputOffset;
            m_inputReached = std::max(m_inputReached, packetEnd);
        }
        ist.packetRead = true;
    }
    if (!ist.used) {
        av_packet_unref(pkt);
        return nullptr;
    }

    const AVRational tb = ist.st->time_base;
    const int64_t offset = av_rescale_q(m_inputOffset, AV_TIME_BASE_Q, tb);
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts += offset;
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts += offset;

    // Containers that allow timestamp jumps: a jump beyond the threshold
    // moves the input's offset.
    if (pkt->dts != AV_NOPTS_VALUE && ist.nextPts != AV_NOPTS_VALUE && (m_input->iformat->flags & AVFMT_TS_DISCONT)) {
        const int64_t pktDts = av_rescale_q(pkt->dts, tb, AV_TIME_BASE_Q);
        const int64_t delta = pktDts - ist.nextPts;
        if (std::llabs(delta) > static_cast<int64_t>(m_opt.dtsDeltaThreshold * AV_TIME_BASE) || pktDts + 1 < ist.pts) {
            m_inputOffset -= delta;
            const int64_t shift = av_rescale_q(delta, AV_TIME_BASE_Q, tb);
            pkt->dts -= shift;
            if (pkt->pts != AV_NOPTS_VALUE)
                pkt->pts -= shift;
        }
    }
    return &ist;
}

bool Transcode::ProcessPacket(InputStream& ist, AVPacket* pkt)
{
    if (ist.nextPts == AV_NOPTS_VALUE)
        ist.nextPts = ist.pts;
    if (pkt && pkt->dts != AV_NOPTS_VALUE)
        ist.nextPts = ist.pts = av_rescale_q(pkt->dts, ist.st->time_base, AV_TIME_BASE_Q);

    const AVMediaType type = ist.st->codecpar->codec_type;
    bool ok = true;
    if (ist.decodingNeeded && ist.dec && (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)) {
        // A decoder that holds frames it has not given out yet takes no
        // more input: drain it and hand the packet over again.
        bool gotFrame = false;
        int ret = avcodec_send_packet(ist.dec.get(), pkt);
        while (ret == AVERROR(EAGAIN)) {
            if (ReceiveFrames(ist) == 0)
                break;
            gotFrame = true;
            ret = avcodec_send_packet(ist.dec.get(), pkt);
        }
        if (ret < 0 && ret != AVERROR_EOF)
            ok = false;
        if (ReceiveFrames(ist) > 0)
            gotFrame = true;
        if (!ok && gotFrame)
            ok = true;
    } else if (ist.decodingNeeded && ist.dec && type == AVMEDIA_TYPE_SUBTITLE) {
        if (!pkt)
            return true;
        // Freed also when an encoder fails on it.
        SubtitlePtr sub(new AVSubtitle{});
        int got = 0;
        if (avcodec_decode_subtitle2(ist.dec.get(), sub.get(), &got, pkt) < 0)
            return false;
        if (got) {
            for (auto& ost : m_outputStreams) {
                if (ost->source == &ist && !ost->copy && ost->enc)
                    SubtitleOut(*ost, sub.get());
            }
        }
    } else if (pkt) {
        ist.pts = ist.nextPts;
        if (pkt->duration > 0)
            ist.nextPts += av_rescale_q(pkt->duration, ist.st->time_base, AV_TIME_BASE_Q);
    }

    if (pkt) {
        for (auto& ost : m_outputStreams) {
            if (ost->source == &ist && ost->copy)
                CopyPacket(*ost, ist, pkt);
        }
    }
    return ok;
}

int Transcode::ReceiveFrames(InputStream& ist)
{
    const AVMediaType type = ist.st->codecpar->codec_type;
    AVFrame* frame = ist.frame.get();
    int frames = 0;
    bool failed = false;
    for (;;) {
        const int ret = avcodec_receive_frame(ist.dec.get(), frame);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return frames;
        if (ret < 0) {
            // A broken frame is skipped; a decoder that fails twice in a row
            // without a frame between is left alone until its next packet.
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(ret, text, sizeof text);
            av_log(nullptr, AV_LOG_ERROR, "Error while decoding stream #%d: %s\n", ist.st->index, text);
            if (failed)
                return frames;
            failed = true;
            continue;
        }
        failed = false;
        ++frames;
        const int64_t ts = frame->best_effort_timestamp;
        ist.pts = ts != AV_NOPTS_VALUE ? av_rescale_q(ts, ist.st->time_base, AV_TIME_BASE_Q) : ist.nextPts;
        int64_t duration = 0;
        if (type == AVMEDIA_TYPE_AUDIO) {
            if (frame->sample_rate > 0)
                duration = static_cast<int64_t>(frame->nb_samples) * AV_TIME_BASE / frame->sample_rate;
        } else if (frame->pkt_duration > 0) {
            duration = av_rescale_q(frame->pkt_duration, ist.st->time_base, AV_TIME_BASE_Q);
        } else if (ist.st->avg_frame_rate.num && ist.st->avg_frame_rate.den) {
            duration = av_rescale_q(1, av_inv_q(ist.st->avg_frame_rate), AV_TIME_BASE_Q);
        }
        ist.nextPts = ist.pts + duration;
        if (OutputStream* ost = EncoderOf(ist))
            DeliverFrame(ist, *ost, frame, ist.pts, duration);
        av_frame_unref(frame);
    }
}

void Transcode::FlushDecoders()
{
    for (auto& ist : m_inputStreams) {
        if (ist->decodingNeeded && ist->dec && !ist->drained) {
            ProcessPacket(*ist, nullptr);
            ist->drained = true;
        }
    }
}

void Transcode::FlushEncoders()
{
    for (auto& ost : m_outputStreams) {
        if (ost->copy || !ost->enc)
            continue;
        if (ost->type == AVMEDIA_TYPE_VIDEO)
            FlushVideoEncoder(*ost);
        else if (ost->type == AVMEDIA_TYPE_AUDIO)
            FlushAudioEncoder(*ost);
    }
}

void Transcode::FinishPart()
{
    if (const int ret = av_write_trailer(m_output.get()); ret < 0)
        FailWriting(ret, "the end");
    m_progress.outputs.Finished();
    KeepPartRates();
    for (const auto& ost : m_outputStreams) {
        if (ost->dropped || ost->repeated)
            av_log(nullptr, AV_LOG_INFO, "stream %d: frames dropped %lld, repeated %lld\n", ost->st->index,
                   static_cast<long long>(ost->dropped), static_cast<long long>(ost->repeated));
    }
    m_outputStreams.clear();
    m_output.reset();
}

void Transcode::EncodeAndWrite(OutputStream& ost, const AVFrame* frame)
{
    int ret = avcodec_send_frame(ost.enc.get(), frame);
    if (ret < 0 && ret != AVERROR_EOF) {
        av_log(nullptr, AV_LOG_ERROR, "Encoding failed on stream %d\n", ost.st->index);
        Fail(1, EncoderFailureReason(ost, "failed on a frame", ret));
    }
    AVPacket* pkt = ost.pkt.get();
    for (;;) {
        ret = avcodec_receive_packet(ost.enc.get(), pkt);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return;
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Encoding failed on stream %d\n", ost.st->index);
            Fail(1, EncoderFailureReason(ost, "failed on a frame", ret));
        }
        CountEncodedPacket(ost, pkt);
        av_packet_rescale_ts(pkt, ost.enc->time_base, ost.st->time_base);
        if (ost.type == AVMEDIA_TYPE_AUDIO)
            pkt->flags |= AV_PKT_FLAG_KEY;
        WritePacket(ost, pkt);
    }
}

void Transcode::WritePacket(OutputStream& ost, AVPacket* pkt)
{
    pkt->stream_index = ost.st->index;
    ost.bytesOut += pkt->size;
    if (const int ret = av_interleaved_write_frame(m_output.get(), pkt); ret < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Could not write a packet of stream %d\n", ost.st->index);
        FailWriting(ret, "a packet of stream " + std::to_string(ost.st->index));
    }
}

std::string Transcode::WriteFailureReason(int ret, const char* action, const std::string& what) const
{
    // A write that the file refused (a full disk, a lost drive) leaves the
    // file's error; without one it was the muxer that refused the data.
    const AVFormatContext* oc = m_output.get();
    const int fileError = oc->pb && oc->pb->error < 0 ? oc->pb->error : 0;
    if (fileError != 0)
        return OutputFailureReason(action, oc->url, fileError);
    const AVOutputFormat* fmt = oc->oformat;
    return MuxerRefusalReason(fmt->name, fmt->long_name ? fmt->long_name : "", what, oc->url, ret);
}

void Transcode::FailWriting(int ret, const std::string& what)
{
    Fail(1, WriteFailureReason(ret, "write", what));
}
