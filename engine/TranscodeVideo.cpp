// The video path of Transcode: the filter graph (scale, then the pad or crop
// text), and the constant-rate output that drops or repeats pictures.
#include <cmath>
#include <cstdio>
#include <utility>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include "engine/EngineFailure.h"
#include "engine/Transcode.h"

namespace {

const int kScalerFlags = 4;  // bicubic

// Links a new filter after `last`, which becomes the new filter.
void AppendFilter(AVFilterGraph* graph, AVFilterContext*& last, const char* name, const char* args)
{
    AVFilterContext* filter = nullptr;
    if (avfilter_graph_create_filter(&filter, avfilter_get_by_name(name), name, args, nullptr, graph) < 0 ||
        avfilter_link(last, 0, filter, 0) < 0)
        Fail(1);
    last = filter;
}

}  // namespace

void Transcode::BuildFilterGraph(OutputStream& ost)
{
    const AVCodecParameters* in = ost.source->st->codecpar;
    AVCodecContext* enc = ost.enc.get();

    ost.graph.reset(avfilter_graph_alloc());
    ost.filtered.reset(av_frame_alloc());
    if (!ost.graph || !ost.filtered)
        Fail(1);
    AVFilterGraph* graph = ost.graph.get();
    graph->nb_threads = m_opt.threadCount;

    char flags[32];
    std::snprintf(flags, sizeof flags, "flags=0x%X", kScalerFlags);
    graph->scale_sws_opts = av_strdup(flags);
    if (!graph->scale_sws_opts)
        Fail(1);

    AVRational sar =
        ost.source->st->sample_aspect_ratio.num ? ost.source->st->sample_aspect_ratio : in->sample_aspect_ratio;
    if (!sar.num || !sar.den)
        sar = AVRational{0, 1};
    char args[256];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", in->width,
                  in->height, in->format, 1, AV_TIME_BASE, sar.num, sar.den);
    if (avfilter_graph_create_filter(&ost.bufferSrc, avfilter_get_by_name("buffer"), "src", args, nullptr, graph) < 0)
        Fail(1);

    ost.bufferSink = avfilter_graph_alloc_filter(graph, avfilter_get_by_name("buffersink"), "out");
    if (!ost.bufferSink)
        Fail(1);
    const AVPixelFormat formats[] = {enc->pix_fmt, AV_PIX_FMT_NONE};
    if (av_opt_set_int_list(ost.bufferSink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0 ||
        avfilter_init_str(ost.bufferSink, nullptr) < 0)
        Fail(1);

    // A picture stored turned is turned upright first; scaling, pad and crop
    // then work on the upright picture.
    AVFilterContext* last = ost.bufferSrc;
    int width = in->width;
    int height = in->height;
    const int rotation = ost.source->rotation;
    if (rotation == 90 || rotation == 270) {
        AppendFilter(graph, last, "transpose", rotation == 90 ? "clock" : "cclock");
        std::swap(width, height);
    } else if (rotation == 180) {
        AppendFilter(graph, last, "hflip", nullptr);
        AppendFilter(graph, last, "vflip", nullptr);
    }

    if (width != enc->width || height != enc->height) {
        char scaleArgs[64];
        std::snprintf(scaleArgs, sizeof scaleArgs, "%d:%d:flags=0x%X", enc->width, enc->height, kScalerFlags);
        AVFilterContext* scale = nullptr;
        if (avfilter_graph_create_filter(&scale, avfilter_get_by_name("scale"), "scale", scaleArgs, nullptr, graph) <
                0 ||
            avfilter_link(last, 0, scale, 0) < 0)
            Fail(1);
        last = scale;
    }

    if (!ost.filterText.empty()) {
        FilterInOutPtr outputs(avfilter_inout_alloc());
        FilterInOutPtr inputs(avfilter_inout_alloc());
        if (!outputs || !inputs)
            Fail(1);
        outputs->name = av_strdup("in");
        outputs->filter_ctx = last;
        outputs->pad_idx = 0;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = ost.bufferSink;
        inputs->pad_idx = 0;
        AVFilterInOut* ins = inputs.release();
        AVFilterInOut* outs = outputs.release();
        int ret = avfilter_graph_parse_ptr(graph, ost.filterText.c_str(), &ins, &outs, nullptr);
        avfilter_inout_free(&ins);
        avfilter_inout_free(&outs);
        if (ret < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Could not parse the filter text '%s'\n", ost.filterText.c_str());
            Fail(1);
        }
    } else if (avfilter_link(last, 0, ost.bufferSink, 0) < 0) {
        Fail(1);
    }

    if (avfilter_graph_config(graph, nullptr) < 0)
        Fail(1);

    enc->width = av_buffersink_get_w(ost.bufferSink);
    enc->height = av_buffersink_get_h(ost.bufferSink);
    if (ost.frameAspectRatio > 0)
        enc->sample_aspect_ratio = av_d2q(static_cast<double>(ost.frameAspectRatio) * enc->height / enc->width, 255);
    else
        enc->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(ost.bufferSink);
    ost.st->sample_aspect_ratio = enc->sample_aspect_ratio;
}

void Transcode::VideoFrame(OutputStream& ost, AVFrame* frame, int64_t pts)
{
    frame->pts = pts;
    const AVRational sar = ost.source->st->sample_aspect_ratio;
    if (sar.num && sar.den)
        frame->sample_aspect_ratio = sar;
    if (av_buffersrc_add_frame_flags(ost.bufferSrc, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
        Fail(1);
    AVFrame* picture = ost.filtered.get();
    while (av_buffersink_get_frame(ost.bufferSink, picture) >= 0) {
        EncodeVideo(ost, picture);
        av_frame_unref(picture);
    }
}

void Transcode::EncodeVideo(OutputStream& ost, AVFrame* picture)
{
    AVCodecContext* enc = ost.enc.get();
    // The picture's place in output frames, counted from the part's start.
    const double ipts = (picture->pts - m_opt.startTime) / static_cast<double>(AV_TIME_BASE) / av_q2d(enc->time_base);
    int64_t count = 1;

    int sync = m_opt.videoSyncMethod;
    if (sync != 0) {
        const double delta = ipts - ost.syncOpts;
        const bool variable = sync == 2 || (sync < 0 && (m_output->oformat->flags & AVFMT_VARIABLE_FPS));
        if (delta < -1.1) {
            count = 0;
        } else if (variable) {
            if (delta <= -0.6)
                count = 0;
            else if (delta > 0.6)
                ost.syncOpts = std::lrint(ipts);
        } else if (delta > 1.1) {
            count = std::lrint(delta);
        }
        if (count == 0)
            ++ost.dropped;
        else if (count > 1)
            ost.repeated += count - 1;
    } else {
        ost.syncOpts = std::lrint(ipts);
    }
    count = std::min<int64_t>(count, m_opt.maxFrames[0] - ost.frameNumber);

    picture->pict_type = AV_PICTURE_TYPE_NONE;
    for (int64_t i = 0; i < count; ++i) {
        picture->pts = ost.syncOpts;
        EncodeAndWrite(ost, picture);
        ++ost.syncOpts;
        ++ost.frameNumber;
    }
}

void Transcode::FlushVideoEncoder(OutputStream& ost)
{
    EncodeAndWrite(ost, nullptr);
}
