/*
 * Gives each FFmpeg object type a unique_ptr alias whose deleter calls that library type's own
 * free function. There is also a non-copyable owner for an AVDictionary. Free functions that take
 * the pointer's address get the deleter's local copy, so nulling it does not touch the unique_ptr.
 * An output context closes its I/O only when its muxer works on a file, then frees the context. A
 * subtitle has its contents freed by avsubtitle_free, then the struct itself is deleted.
 */
#pragma once
// One owner per FFmpeg object: unique_ptr types with the matching release.
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

struct InputContextDeleter {
    void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
// An output context closes its file (when the muxer writes one) with it.
struct OutputContextDeleter {
    void operator()(AVFormatContext* ctx) const
    {
        // AVFMT_NOFILE muxers have no pb of their own to close; avio_closep also nulls ctx->pb
        // before the context is freed.
        if (ctx->oformat && !(ctx->oformat->flags & AVFMT_NOFILE))
            avio_closep(&ctx->pb);
        avformat_free_context(ctx);
    }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* pkt) const { av_packet_free(&pkt); }
};
struct FilterGraphDeleter {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct FilterInOutDeleter {
    void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};
struct SwrDeleter {
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};
struct AudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
struct SubtitleDeleter {
    void operator()(AVSubtitle* sub) const
    {
        avsubtitle_free(sub);
        // The AVSubtitle itself must therefore come from new.
        delete sub;
    }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;
using FilterInOutPtr = std::unique_ptr<AVFilterInOut, FilterInOutDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;
using SubtitlePtr = std::unique_ptr<AVSubtitle, SubtitleDeleter>;

// An AVDictionary owned by this object.
class Dictionary {
public:
    Dictionary() = default;
    ~Dictionary() { av_dict_free(&m_dict); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    // With flags 0, av_dict_set replaces the value of a key that is already set.
    void Set(const char* key, const char* value) { av_dict_set(&m_dict, key, value, 0); }
    void Set(const char* key, int64_t value) { av_dict_set_int(&m_dict, key, value, 0); }
    // For FFmpeg calls that take AVDictionary** and may fill, change or free the dictionary;
    // whatever m_dict points to at the end is freed by the destructor.
    AVDictionary** Address() { return &m_dict; }

private:
    AVDictionary* m_dict = nullptr;
};
