// Output set-up of Transcode: the output file of one part, its streams and
// encoders, the mapping of output streams to input streams, and the header.
#include <climits>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "engine/AudioEncoderRules.h"
#include "engine/EncoderPixelFormat.h"
#include "engine/EngineFailure.h"
#include "engine/FailureReason.h"
#include "engine/SameFile.h"
#include "engine/Transcode.h"

namespace {

// Returns true at the first input stream of the given type. Discarded streams count too, because
// the scan does not look at the discarded flag.
bool HasInputStream(const std::vector<std::unique_ptr<InputStream>>& streams, AVMediaType type)
{
    for (const auto& ist : streams) {
        if (ist->st->codecpar->codec_type == type)
            return true;
    }
    return false;
}

// A null list means the encoder takes any rate, so the wanted rate stands. Otherwise the closest
// listed rate wins: for example, 24/1 against a list of 25/1 and 30/1 gives 25/1.
AVRational NearestRate(AVRational wanted, const AVRational* list)
{
    if (!list)
        return wanted;
    return list[av_find_nearest_q_idx(wanted, list)];
}

// Adds a new stream to oc and gives it a packet held by ost->pkt. If either allocation fails, the
// conversion stops with code 1.
std::unique_ptr<OutputStream> NewStream(AVFormatContext* oc, AVMediaType type)
{
    auto ost = std::make_unique<OutputStream>();
    ost->type = type;
    ost->st = avformat_new_stream(oc, nullptr);
    ost->pkt.reset(av_packet_alloc());
    if (!ost->st || !ost->pkt)
        Fail(1);
    return ost;
}

}  // namespace

// Sets up one output part in a fixed order: the muxer context, the choice of streams, the file,
// then MapStreams, PrepareStreams, OpenCodecs, CopyChapters and the header. Each step relies on
// the one before: PrepareStreams dereferences the sources that MapStreams sets, and the header
// needs the stream parameters that OpenCodecs fills in. Later parts reuse the first part's muxer
// and encoders, so every part has the same format.
void Transcode::SetUpOutput(const std::string& path, bool firstPart)
{
    // "-" means standard output through the pipe protocol. Every later call, including the
    // same-file check, uses this translated name.
    const char* filename = path == "-" ? "pipe:" : path.c_str();
    // Writing over the source (the same file, whatever links lead there)
    // would destroy it before it is read.
    if (IsSameFile(m_input->url, filename)) {
        av_log(nullptr, AV_LOG_ERROR, "%s: the output is the source file itself; nothing is written\n", filename);
        Fail(1, "Conversion failed: the output file \"" + path + "\" is the input file itself; nothing was written.");
    }

    const AVOutputFormat* format = nullptr;
    // Later parts take the muxer chosen for the first part, so a different file name cannot change
    // the container mid-conversion. With no format name, a null format lets
    // avformat_alloc_output_context2 guess from the file name.
    if (!firstPart)
        format = m_partFormat;
    else if (!m_opt.formatName.empty())
        format = av_guess_format(m_opt.formatName.c_str(), nullptr, nullptr);
    AVFormatContext* oc = nullptr;
    avformat_alloc_output_context2(&oc, format, nullptr, filename);
    if (!oc) {
        av_log(nullptr, AV_LOG_ERROR, "Unable to find a suitable output format for '%s'\n", filename);
        Fail(1);
    }
    m_output.reset(oc);
    // Remembered so that the next part's call can pass the same muxer.
    m_partFormat = oc->oformat;

    const AVOutputFormat* fmt = oc->oformat;
    // Video is wanted only when it is not disabled and either the muxer has a default video codec
    // or the job copies video or names an encoder. For example, a muxer without a video codec, and
    // no copy or encoder name, gives no video stream.
    bool useVideo = !m_opt.videoDisabled &&
                    (fmt->video_codec != AV_CODEC_ID_NONE || m_opt.videoStreamCopy || !m_opt.videoCodecName.empty());
    bool useAudio = !m_opt.audioDisabled &&
                    (fmt->audio_codec != AV_CODEC_ID_NONE || m_opt.audioStreamCopy || !m_opt.audioCodecName.empty());
    // A missing video input is fatal (code 14), while a missing audio input only drops the audio
    // stream at the next step.
    if (useVideo && !HasInputStream(m_inputStreams, AVMEDIA_TYPE_VIDEO)) {
        av_log(nullptr, AV_LOG_ERROR, "The input has no video stream.\n");
        Fail(14, "Conversion failed: the input file \"" + std::string(m_input->url) +
                     "\" has no video stream, and the output's container needs one.");
    }
    if (!HasInputStream(m_inputStreams, AVMEDIA_TYPE_AUDIO))
        useAudio = false;

    if (useVideo)
        NewVideoStream(filename);
    if (useAudio)
        NewAudioStream(filename);
    // Subtitles are added only when the muxer has a subtitle codec other than plain text. Only the
    // first non-discarded subtitle input is used, and NewSubtitleStream may still decline it.
    if (!m_opt.subtitleDisabled && fmt->subtitle_codec != AV_CODEC_ID_NONE && fmt->subtitle_codec != AV_CODEC_ID_TEXT) {
        for (const auto& ist : m_inputStreams) {
            if (ist->st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && !ist->discarded) {
                NewSubtitleStream(*ist);
                break;
            }
        }
    }
    if (m_outputStreams.empty()) {
        av_log(nullptr, AV_LOG_ERROR, "Output file does not contain any stream\n");
        Fail(1);
    }

    // Muxers that need a number, such as image sequences, need a frame-number pattern in the name;
    // av_filename_number_test checks for one.
    if ((fmt->flags & AVFMT_NEEDNUMBER) && !av_filename_number_test(filename)) {
        av_log(nullptr, AV_LOG_ERROR, "Output file name needs a number: %s\n", filename);
        Fail(1);
    }
    // Muxers flagged AVFMT_NOFILE do their own I/O, so no file is opened for them here.
    if (!(fmt->flags & AVFMT_NOFILE)) {
        if (const int ret = avio_open(&oc->pb, filename, AVIO_FLAG_WRITE); ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Could not create the output file %s\n", filename);
            Fail(1, OutputFailureReason("create", filename, ret));
        }
        // From here on the file is this conversion's (an existing one was
        // overwritten): a failure must not leave it behind half-written.
        if (path != "-")
            m_progress.outputs.Created(path);
    }
    // The delay is stored in AV_TIME_BASE units: 0.7 s becomes 700000.
    oc->max_delay = static_cast<int>(m_opt.muxMaxDelay * AV_TIME_BASE);

    MapStreams();
    PrepareStreams();
    OpenCodecs(firstPart);
    CopyChapters();

    Dictionary muxerOptions;
    // The preload is also in microseconds: 0.5 s becomes 500000.
    muxerOptions.Set("preload", static_cast<int64_t>(m_opt.muxPreload * AV_TIME_BASE));
    if (const int ret = avformat_write_header(oc, muxerOptions.Address()); ret < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Could not write the header of %s\n", filename);
        Fail(0, WriteFailureReason(ret, "write the header of", "the streams"));
    }
    if (m_opt.verbose >= 0)
        av_dump_format(oc, 0, filename, 1);
}

// Any type other than video or audio is reported as a subtitle encoder. A stream without a codec
// is reported with an empty encoder name.
std::string Transcode::EncoderFailureReason(const OutputStream& ost, const char* action, int ret)
{
    const char* role = ost.type == AVMEDIA_TYPE_VIDEO   ? "video encoder"
                       : ost.type == AVMEDIA_TYPE_AUDIO ? "audio encoder"
                                                        : "subtitle encoder";
    return CodecFailureReason(role, ost.codec ? ost.codec->name : "", action, ret);
}

// The copy path returns before any encoder set-up; only the aspect ratio and filter text are kept
// for it. Otherwise the encoder is, in order of preference: the one opened for an earlier part,
// the named one, or the muxer's guess for the file name.
void Transcode::NewVideoStream(const char* filename)
{
    auto ost = NewStream(m_output.get(), AVMEDIA_TYPE_VIDEO);
    ost->frameAspectRatio = m_opt.frameAspectRatio;
    ost->filterText = m_opt.videoFilter;
    if (m_opt.videoStreamCopy) {
        ost->copy = true;
        m_outputStreams.push_back(std::move(ost));
        return;
    }

    if (m_partVideoCodec)
        ost->codec = m_partVideoCodec;
    else if (!m_opt.videoCodecName.empty())
        ost->codec = avcodec_find_encoder_by_name(m_opt.videoCodecName.c_str());
    else
        ost->codec =
            avcodec_find_encoder(av_guess_codec(m_output->oformat, nullptr, filename, nullptr, AVMEDIA_TYPE_VIDEO));
    // A missing encoder is only logged here, and the context is still allocated without a codec.
    // OpenCodecs later stops with code 10 when it reaches a stream that has no codec.
    if (!ost->codec)
        av_log(nullptr, AV_LOG_ERROR, "Unknown video encoder '%s'\n", m_opt.videoCodecName.c_str());

    ost->enc.reset(avcodec_alloc_context3(ost->codec));
    if (!ost->enc)
        Fail(1);
    AVCodecContext* enc = ost->enc.get();
    enc->codec_type = AVMEDIA_TYPE_VIDEO;

    // A rate with a zero numerator or denominator falls back to 25/1.
    AVRational rate{m_opt.frameRate.num, m_opt.frameRate.den};
    if (!rate.num || !rate.den)
        rate = AVRational{25, 1};
    // wishedRate keeps the rate before it is snapped to the encoder's list, and PrepareStreams
    // starts again from it. A numerator of 65536 or more is replaced: 30000/1001 is kept, but
    // 90000/1 becomes 25/1.
    ost->wishedRate = rate.num < 65536 ? Rational{rate.num, rate.den} : Rational{25, 1};
    if (ost->codec)
        rate = NearestRate(rate, ost->codec->supported_framerates);
    // The time base is one frame: 25/1 gives 1/25.
    enc->time_base = av_inv_q(rate);
    enc->framerate = rate;
    enc->width = m_opt.frameWidth;
    enc->height = m_opt.frameHeight;

    enc->pix_fmt = EncoderPixelFormat(ost->codec, m_opt.pixelFormat);
    // A bit rate of zero leaves the context's default in place.
    if (m_opt.videoBitRate != 0)
        enc->bit_rate = m_opt.videoBitRate;
    // When unset, the initial occupancy becomes three quarters of the rc_buffer_size already on
    // the context; for example, 400000 gives 300000. A zero buffer gives zero.
    if (!enc->rc_initial_buffer_occupancy)
        enc->rc_initial_buffer_occupancy = enc->rc_buffer_size * 3 / 4;
    // The encoder takes the precision as an offset from 8: an option of 8 gives 0, and 10 gives 2.
    enc->intra_dc_precision = m_opt.intraDcPrecision - 8;
    enc->thread_count = m_opt.threadCount;
    // Muxers flagged AVFMT_GLOBALHEADER get the codec headers as extradata rather than inside the
    // stream.
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_outputStreams.push_back(std::move(ost));
}

// Chooses the encoder in the same order as video, but a missing audio encoder stops at once with
// code 1. The per-codec corrections act on local copies of the sample rate, bit rate and channel
// count before the context is filled.
void Transcode::NewAudioStream(const char* filename)
{
    auto ost = NewStream(m_output.get(), AVMEDIA_TYPE_AUDIO);
    if (m_opt.audioStreamCopy) {
        ost->copy = true;
        m_outputStreams.push_back(std::move(ost));
        return;
    }

    if (m_partAudioCodec)
        ost->codec = m_partAudioCodec;
    else if (!m_opt.audioCodecName.empty())
        ost->codec = avcodec_find_encoder_by_name(m_opt.audioCodecName.c_str());
    else
        ost->codec =
            avcodec_find_encoder(av_guess_codec(m_output->oformat, nullptr, filename, nullptr, AVMEDIA_TYPE_AUDIO));
    if (!ost->codec) {
        av_log(nullptr, AV_LOG_ERROR, "Error, Can not get audio encode. \n");
        Fail(1);
    }
    const AVCodec* codec = ost->codec;
    // True only when the muxer's short name is exactly "dv".
    ost->unbrokenAudio = std::strcmp(m_output->oformat->name, "dv") == 0;

    int sampleRate = m_opt.audioSampleRate;
    // The float bit rate is truncated toward zero: 64000.0 becomes 64000.
    int64_t bitRate = static_cast<int64_t>(m_opt.audioBitRate);
    int channels = m_opt.audioChannels;
    if (codec->id == AV_CODEC_ID_AAC)
        CorrectAacParams(sampleRate, bitRate, channels);
    if (codec->id == AV_CODEC_ID_MP2)
        CorrectMp2BitRate(sampleRate, bitRate);
    if (codec->id == AV_CODEC_ID_MP2 || codec->id == AV_CODEC_ID_MP3 || codec->id == AV_CODEC_ID_WMAV2)
        channels = LimitStereo(channels);

    ost->enc.reset(avcodec_alloc_context3(codec));
    if (!ost->enc)
        Fail(1);
    AVCodecContext* enc = ost->enc.get();
    // Zero values leave the context's defaults; PrepareStreams later takes the sample rate and
    // channel layout from the input when they are still unset.
    if (bitRate != 0)
        enc->bit_rate = bitRate;
    if (sampleRate != 0)
        enc->sample_rate = sampleRate;
    // The layout from the mask is used only when a mask is given, converts without error, and has
    // exactly the wanted channel count. For example, a two-channel mask with one channel wanted
    // gives the default one-channel layout.
    if (channels != 0) {
        AVChannelLayout layout{};
        if (m_opt.audioChannelLayout && av_channel_layout_from_mask(&layout, m_opt.audioChannelLayout) == 0 &&
            layout.nb_channels == channels)
            enc->ch_layout = layout;
        else
            av_channel_layout_default(&enc->ch_layout, channels);
    }
    enc->thread_count = m_opt.threadCount;

    // -1 is AV_SAMPLE_FMT_NONE. If the encoder lists formats and the requested one is not among
    // them, the first listed format is taken. The warning appears only when a format was actually
    // requested. The lossless message only logs and does not stop.
    enc->sample_fmt = static_cast<AVSampleFormat>(m_opt.audioSampleFormat);
    if (codec->sample_fmts) {
        bool listed = false;
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
            if (*f == enc->sample_fmt)
                listed = true;
        }
        if (!listed) {
            if ((codec->capabilities & AV_CODEC_CAP_LOSSLESS) && enc->sample_fmt != AV_SAMPLE_FMT_NONE &&
                av_get_sample_fmt_name(enc->sample_fmt) &&
                av_get_bytes_per_sample(enc->sample_fmt) > av_get_bytes_per_sample(codec->sample_fmts[0]))
                av_log(nullptr, AV_LOG_ERROR, "Convertion will not be lossless'\n");
            if (enc->sample_fmt != AV_SAMPLE_FMT_NONE)
                av_log(nullptr, AV_LOG_WARNING,
                       "Incompatible sample format '%s' for codec '%s', auto-selecting format '%s'\n",
                       av_get_sample_fmt_name(enc->sample_fmt), codec->name,
                       av_get_sample_fmt_name(codec->sample_fmts[0]));
            enc->sample_fmt = codec->sample_fmts[0];
        }
    }
    // With a zero sample rate the time base stays unset here; PrepareStreams sets it again after
    // the rate is final.
    if (enc->sample_rate)
        enc->time_base = AVRational{1, enc->sample_rate};
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_outputStreams.push_back(std::move(ost));
}

// The encoder is the muxer's default subtitle codec. The stream is left out, with only a warning,
// when the encoder, either descriptor or the input's decoder is missing, or when the two codecs do
// not share the text or bitmap property. SetUpOutput then goes on with its other streams.
void Transcode::NewSubtitleStream(const InputStream& source)
{
    const AVCodec* codec = avcodec_find_encoder(m_output->oformat->subtitle_codec);
    const AVCodecDescriptor* in = avcodec_descriptor_get(source.st->codecpar->codec_id);
    const AVCodecDescriptor* out = codec ? avcodec_descriptor_get(codec->id) : nullptr;
    // Text subtitles encode only to text, pictures only to pictures.
    const int kinds = AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB;
    if (!codec || !in || !out || !avcodec_find_decoder(source.st->codecpar->codec_id) ||
        !((in->props & out->props) & kinds)) {
        av_log(nullptr, AV_LOG_WARNING, "Subtitles are left out: they cannot be converted for this container.\n");
        return;
    }
    auto ost = NewStream(m_output.get(), AVMEDIA_TYPE_SUBTITLE);
    ost->codec = codec;
    ost->enc.reset(avcodec_alloc_context3(codec));
    if (!ost->enc)
        Fail(1);
    // Subtitle timing is kept in AV_TIME_BASE units, that is, microseconds.
    ost->enc->time_base = AV_TIME_BASE_Q;
    if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
        ost->enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_outputStreams.push_back(std::move(ost));
}

// For each output stream, takes the first unused, non-discarded input of the same type. When all
// inputs of that type are used, it reuses the last one. A missing match dumps the output layout
// and stops with code 3. Only streams that are not copies ask for decoding.
void Transcode::MapStreams()
{
    // Every part takes the same input streams as the first: the decoders
    // opened for the first part are the ones that feed the encoders.
    for (auto& ist : m_inputStreams)
        ist->used = false;
    // For example, with two audio inputs and one audio output, the first audio input is chosen.
    for (auto& ost : m_outputStreams) {
        InputStream* chosen = nullptr;
        InputStream* lastOfKind = nullptr;
        for (auto& ist : m_inputStreams) {
            if (ist->st->codecpar->codec_type != ost->type || ist->discarded)
                continue;
            if (!ist->used && !chosen)
                chosen = ist.get();
            lastOfKind = ist.get();
        }
        if (!chosen)
            chosen = lastOfKind;
        if (!chosen) {
            av_dump_format(m_output.get(), 0, m_output->url, 1);
            av_log(nullptr, AV_LOG_ERROR, "Could not find an input stream matching an output stream\n");
            Fail(3);
        }
        chosen->used = true;
        ost->source = chosen;
        if (!ost->copy)
            chosen->decodingNeeded = true;
    }
}

// Finishes each output stream from its source. The language tag is copied unless the output
// already has one. Copied streams take the input's parameters, time base, display matrix and a
// computed aspect ratio. Encoded audio settles its rate, layout, time base and FIFO; encoded video
// settles its size and rate, then builds its filter graph.
void Transcode::PrepareStreams()
{
    for (auto& ostPtr : m_outputStreams) {
        OutputStream& ost = *ostPtr;
        InputStream& ist = *ost.source;
        const AVCodecParameters* ipar = ist.st->codecpar;

        const AVDictionaryEntry* lang = av_dict_get(ist.st->metadata, "language", nullptr, 0);
        if (lang && !av_dict_get(ost.st->metadata, "language", nullptr, 0))
            av_dict_set(&ost.st->metadata, "language", lang->value, 0);

        if (ost.copy) {
            if (ost.type != AVMEDIA_TYPE_VIDEO && ost.type != AVMEDIA_TYPE_AUDIO && ost.type != AVMEDIA_TYPE_SUBTITLE)
                Fail(4);
            if (avcodec_parameters_copy(ost.st->codecpar, ipar) < 0)
                Fail(1);
            // Keep the codec tag only where the muxer accepts it.
            const AVCodecTag* const* tags = m_output->oformat->codec_tag;
            unsigned tag = ipar->codec_tag;
            // av_codec_get_id maps the tag through the muxer's tag tables. If it gives another
            // codec id, the tag is cleared so that the muxer picks its own.
            if (tags && tag && av_codec_get_id(tags, tag) != ipar->codec_id)
                ost.st->codecpar->codec_tag = 0;
            ost.st->time_base = ist.st->time_base;
            size_t matrixSize = 0;
            const uint8_t* matrix = av_stream_get_side_data(ist.st, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize);
            if (ost.type == AVMEDIA_TYPE_VIDEO && matrix) {
                uint8_t* copied = av_stream_new_side_data(ost.st, AV_PKT_DATA_DISPLAYMATRIX, matrixSize);
                if (!copied)
                    Fail(1);
                std::memcpy(copied, matrix, matrixSize);
            }
            if (ost.type == AVMEDIA_TYPE_AUDIO && m_opt.audioVolume != 256) {
                av_log(nullptr, AV_LOG_ERROR, "Audio volume adjustment on sample copy is not supported\n");
                Fail(1);
            }
            // The sample aspect ratio is the display aspect times height over width. For example,
            // 1.7778 at 720×576 gives 1.4222, which av_d2q with a bound of 255 turns into 64/45. A
            // rotation of 90 or 270 inverts it to 45/64.
            if (ost.type == AVMEDIA_TYPE_VIDEO && m_opt.frameWidth > 0 && m_opt.frameHeight > 0 &&
                ost.frameAspectRatio > 0) {
                AVRational sar =
                    av_d2q(static_cast<double>(ost.frameAspectRatio) * m_opt.frameHeight / m_opt.frameWidth, 255);
                // The sizes are those of the upright picture; the copied
                // pictures stay turned and keep their display matrix.
                if ((ist.rotation == 90 || ist.rotation == 270) && sar.num > 0)
                    sar = av_inv_q(sar);
                ost.st->sample_aspect_ratio = sar;
                ost.st->codecpar->sample_aspect_ratio = sar;
            }
            continue;
        }

        AVCodecContext* enc = ost.enc.get();
        // Unset rate and layout come from the input first. The nearest listed rate is then found:
        // the list ends at 0, and only a strictly closer rate replaces the current best, so ties
        // keep the earlier one. For example, 46000 against 44100 and 48000 gives 44100 (1900 away
        // against 2000).
        if (ost.type == AVMEDIA_TYPE_AUDIO) {
            if (!enc->sample_rate)
                enc->sample_rate = ipar->sample_rate;
            if (!enc->ch_layout.nb_channels)
                av_channel_layout_copy(&enc->ch_layout, &ipar->ch_layout);
            const AVCodec* codec = ost.codec;
            if (codec->supported_samplerates) {
                int best = codec->supported_samplerates[0];
                for (const int* r = codec->supported_samplerates; *r; ++r) {
                    if (std::abs(*r - enc->sample_rate) < std::abs(best - enc->sample_rate))
                        best = *r;
                }
                if (best != enc->sample_rate) {
                    av_log(nullptr, AV_LOG_WARNING,
                           "Requested sampling rate unsupported using closest supported (%d)\n", best);
                    enc->sample_rate = best;
                }
            }
            // A layout the encoder does not list gives way to one it lists
            // with the same number of channels.
            if (codec->ch_layouts) {
                bool listed = false;
                const AVChannelLayout* sameCount = nullptr;
                // The list ends at an entry with zero channels. If no listed layout has the same
                // channel count, the current layout stays as it is.
                for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) {
                    if (!av_channel_layout_compare(l, &enc->ch_layout))
                        listed = true;
                    if (!sameCount && l->nb_channels == enc->ch_layout.nb_channels)
                        sameCount = l;
                }
                if (!listed && sameCount)
                    av_channel_layout_copy(&enc->ch_layout, sameCount);
            }
            enc->time_base = AVRational{1, enc->sample_rate};
            // Resampling is flagged only for a change in sample rate or channel count, or when
            // audioSyncMethod is above 1.
            ost.resampleNeeded = enc->sample_rate != ipar->sample_rate ||
                                 enc->ch_layout.nb_channels != ipar->ch_layout.nb_channels || m_opt.audioSyncMethod > 1;
            // A Vorbis second stream into mono AAC at 32000 Hz: at most 128 kbit/s.
            if (m_inputStreams.size() > 1 && m_inputStreams[1]->st->codecpar->codec_id == AV_CODEC_ID_VORBIS &&
                codec->id == AV_CODEC_ID_AAC && enc->sample_rate == 32000 && enc->ch_layout.nb_channels == 1 &&
                enc->bit_rate > 159000)
                enc->bit_rate = 128000;
            // The FIFO matches the encoder's sample format and channel count and starts with room
            // for 1024 samples.
            ost.fifo.reset(av_audio_fifo_alloc(enc->sample_fmt, enc->ch_layout.nb_channels, 1024));
            if (!ost.fifo)
                Fail(1);
        } else if (ost.type == AVMEDIA_TYPE_VIDEO) {
            if (enc->pix_fmt == AV_PIX_FMT_NONE) {
                av_log(nullptr, AV_LOG_ERROR, "Video pixel format is unknown, stream cannot be encoded\n");
                Fail(1);
            }
            // If either dimension is zero, both are taken from the input.
            if (!enc->width || !enc->height) {
                enc->width = ipar->width;
                enc->height = ipar->height;
            }
            // The rate falls back in order: the wished rate, the input's r_frame_rate, then 25/1.
            // A negative part stops with code 11 before the rate is snapped to the encoder's list.
            AVRational rate{ost.wishedRate.num, ost.wishedRate.den};
            if (!rate.num || !rate.den)
                rate = ist.st->r_frame_rate;
            if (!rate.num || !rate.den)
                rate = AVRational{25, 1};
            if (rate.num < 0 || rate.den < 0) {
                av_log(nullptr, AV_LOG_ERROR, "Invalid frame rate %d/%d\n", rate.num, rate.den);
                Fail(11);
            }
            if (ost.codec)
                rate = NearestRate(rate, ost.codec->supported_framerates);
            enc->time_base = av_inv_q(rate);
            enc->framerate = rate;
            // The warning fires when a frame lasts under 1 ms and sync is constant, or automatic
            // with a muxer that lacks variable-rate support. For example, 1001/1 gives 1/1001,
            // which warns; 1000/1 gives exactly 0.001, which does not.
            const bool fixedRate = !(m_output->oformat->flags & AVFMT_VARIABLE_FPS);
            if (av_q2d(enc->time_base) < 0.001 &&
                (m_opt.videoSyncMethod > 0 || (m_opt.videoSyncMethod < 0 && fixedRate)))
                av_log(nullptr, AV_LOG_WARNING,
                       "Frame rate very high for a muxer not effciciently supporting it.\n"
                       "Please consider specifiying a lower framerate, a different muxer or -vsync 2\n");
            // Called only after the size, pixel format and rate on enc are final.
            BuildFilterGraph(ost);
        }
    }
}

// Opens the video and audio encoders first, with rc_eq passed to video, and records them so that
// later parts use the same encoders. It opens decoders on the first part only. Subtitle encoders
// come after the decoders because they copy a decoder's header. Finally it writes each encoder's
// parameters into its stream for the header and resets the input clocks.
void Transcode::OpenCodecs(bool firstPart)
{
    for (auto& ost : m_outputStreams) {
        if (ost->copy || ost->type == AVMEDIA_TYPE_SUBTITLE)
            continue;
        if (!ost->codec) {
            av_log(nullptr, AV_LOG_ERROR, "Encoder not found for output stream #%d\n", ost->st->index);
            const std::string& wanted = ost->type == AVMEDIA_TYPE_VIDEO ? m_opt.videoCodecName : m_opt.audioCodecName;
            Fail(10, CodecFailureReason(ost->type == AVMEDIA_TYPE_VIDEO ? "video encoder" : "audio encoder", wanted,
                                        "is not available", 0));
        }
        Dictionary options;
        if (ost->type == AVMEDIA_TYPE_VIDEO)
            options.Set("rc_eq", m_opt.rcEquation.c_str());
        if (const int ret = avcodec_open2(ost->enc.get(), ost->codec, options.Address()); ret < 0) {
            av_log(nullptr, AV_LOG_ERROR,
                   "Error while opening encoder for output stream #%d - maybe incorrect parameters such as "
                   "bit_rate, rate, width or height\n",
                   ost->st->index);
            Fail(11, EncoderFailureReason(*ost, "refuses its settings (bit rate, sample rate, frame size or the like)",
                                          ret));
        }
        if (ost->type == AVMEDIA_TYPE_VIDEO)
            m_partVideoCodec = ost->codec;
        else
            m_partAudioCodec = ost->codec;
    }

    // Decoders are opened once, on the first part, and kept across parts. Only streams that
    // MapStreams marked as needing decoding get one.
    if (firstPart) {
        for (auto& ist : m_inputStreams) {
            if (!ist->decodingNeeded)
                continue;
            const AVCodec* codec = avcodec_find_decoder(ist->st->codecpar->codec_id);
            const std::string role = "decoder for stream #" + std::to_string(ist->st->index) + " of the input file \"" +
                                     std::string(m_input->url) + "\"";
            if (!codec) {
                av_log(nullptr, AV_LOG_ERROR, "Decoder not found for input stream #%d\n", ist->st->index);
                Fail(12,
                     CodecFailureReason(role, avcodec_get_name(ist->st->codecpar->codec_id), "is not available", 0));
            }
            ist->dec.reset(avcodec_alloc_context3(codec));
            ist->frame.reset(av_frame_alloc());
            if (!ist->dec || !ist->frame || avcodec_parameters_to_context(ist->dec.get(), ist->st->codecpar) < 0)
                Fail(1);
            ist->dec->pkt_timebase = ist->st->time_base;
            ist->dec->thread_count = m_opt.threadCount;
            if (const int ret = avcodec_open2(ist->dec.get(), codec, nullptr); ret < 0) {
                av_log(nullptr, AV_LOG_ERROR, "Error while opening decoder for input stream #%d\n", ist->st->index);
                Fail(13, CodecFailureReason(role, codec->name, "cannot be opened", ret));
            }
        }
    }

    // Subtitle encoders take the decoder's header.
    for (auto& ost : m_outputStreams) {
        if (ost->copy || ost->type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        const AVCodecContext* dec = ost->source->dec.get();
        if (dec && dec->subtitle_header && dec->subtitle_header_size > 0) {
            // The header is copied with one extra zeroed byte, so the copy stays NUL-terminated.
            ost->enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(dec->subtitle_header_size + 1));
            if (!ost->enc->subtitle_header)
                Fail(1);
            std::memcpy(ost->enc->subtitle_header, dec->subtitle_header, dec->subtitle_header_size);
            ost->enc->subtitle_header_size = dec->subtitle_header_size;
        }
        if (const int ret = avcodec_open2(ost->enc.get(), ost->codec, nullptr); ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Error while opening encoder for output stream #%d\n", ost->st->index);
            Fail(11, EncoderFailureReason(*ost, "refuses its settings", ret));
        }
    }

    for (auto& ost : m_outputStreams) {
        if (ost->copy)
            continue;
        // The stream's parameters and time base come from the opened encoder, which the header
        // written in SetUpOutput depends on.
        if (avcodec_parameters_from_context(ost->st->codecpar, ost->enc.get()) < 0)
            Fail(1);
        ost->st->time_base = ost->enc->time_base;
        if (ost->type == AVMEDIA_TYPE_VIDEO) {
            ost->st->avg_frame_rate = ost->enc->framerate;
            ost->st->sample_aspect_ratio = ost->enc->sample_aspect_ratio;
        }
    }

    // Runs on every part. A video stream with a known average rate starts its clock one decoder
    // delay early, in microseconds: a delay of 2 at 25/1 gives -2 × 1000000 × 1/25 = -80000. Every
    // other stream starts at 0, and nextPts is left unset.
    for (auto& ist : m_inputStreams) {
        const AVCodecParameters* par = ist->st->codecpar;
        AVRational rate = ist->st->avg_frame_rate;
        ist->pts = (rate.num && par->codec_type == AVMEDIA_TYPE_VIDEO)
                       ? -static_cast<int64_t>(par->video_delay) * AV_TIME_BASE * rate.den / rate.num
                       : 0;
        ist->nextPts = AV_NOPTS_VALUE;
    }
}

// Copies the chapters that overlap the current part, shifted by the part's start and clipped to
// its length.
void Transcode::CopyChapters()
{
    AVFormatContext* in = m_input.get();
    AVFormatContext* out = m_output.get();
    if (!in->nb_chapters)
        return;
    for (unsigned i = 0; i < in->nb_chapters; ++i) {
        const AVChapter* in_ch = in->chapters[i];
        // For example, with a chapter time base of 1/1000, a start 60 s past the input offset and
        // 30 s parts, the offset is 60000 and the limit is 30000.
        const int64_t offset = av_rescale_q(m_opt.startTime - m_inputOffset, AV_TIME_BASE_Q, in_ch->time_base);
        const int64_t limit = m_opt.recordingTime != INT64_MAX
                                  ? av_rescale_q(m_opt.recordingTime, AV_TIME_BASE_Q, in_ch->time_base)
                                  : INT64_MAX;
        // Chapters that end before the part starts are skipped. The loop stops at the first
        // chapter that starts after limit plus offset, such as one starting at 95000 in the
        // example.
        if (in_ch->end < offset)
            continue;
        if (limit != INT64_MAX && in_ch->start > limit + offset)
            break;
        AVChapter* ch = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!ch)
            Fail(1);
        ch->id = in_ch->id;
        ch->time_base = in_ch->time_base;
        // Continuing the example, a chapter from 50000 to 100000 becomes 0 to 30000: the start is
        // clipped at zero and the end at the limit.
        ch->start = std::max<int64_t>(0, in_ch->start - offset);
        ch->end = limit != INT64_MAX ? std::min(limit, in_ch->end - offset) : in_ch->end - offset;
        av_dict_copy(&ch->metadata, in_ch->metadata, 0);
        // The array grows by one chapter at a time. On failure the new chapter and its metadata
        // are freed before stopping, and out->chapters keeps its old array.
        AVChapter** grown =
            static_cast<AVChapter**>(av_realloc_array(out->chapters, out->nb_chapters + 1, sizeof(AVChapter*)));
        if (!grown) {
            av_dict_free(&ch->metadata);
            av_free(ch);
            Fail(1);
        }
        out->chapters = grown;
        out->chapters[out->nb_chapters++] = ch;
    }
}
