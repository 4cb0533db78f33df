// The video path of Transcode: the filter graph (scale, then the pad or crop
// text), and the constant-rate output that drops or repeats pictures.
#include <algorithm>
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
    ost.pending.reset(av_frame_alloc());
    if (!ost.graph || !ost.filtered || !ost.pending)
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

void Transcode::VideoFrame(OutputStream& ost, AVFrame* frame, int64_t pts, int64_t duration)
{
    frame->pts = pts;
    const AVRational sar = ost.source->st->sample_aspect_ratio;
    if (sar.num && sar.den)
        frame->sample_aspect_ratio = sar;
    if (av_buffersrc_add_frame_flags(ost.bufferSrc, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
        Fail(1);
    // A split output at a constant rate keeps each picture back until the
    // next one comes: the last picture of a part is shown to the part's end,
    // or to its own end when the input ends first, and no further.
    const bool split = (m_opt.recordingTime != INT64_MAX || m_opt.fileSizeLimit != 0) && ConstantRate();
    AVFrame* picture = ost.filtered.get();
    while (av_buffersink_get_frame(ost.bufferSink, picture) >= 0) {
        if (!split) {
            EncodeVideo(ost, picture);
            av_frame_unref(picture);
            continue;
        }
        if (ost.pending->buf[0]) {
            EncodeVideo(ost, ost.pending.get());
            av_frame_unref(ost.pending.get());
        }
        av_frame_move_ref(ost.pending.get(), picture);
        ost.pendingEnd = duration > 0 ? pts + duration : INT64_MIN;
    }
}

void Transcode::EncodePendingPicture(OutputStream& ost)
{
    AVFrame* picture = ost.pending.get();
    if (!picture || !picture->buf[0])
        return;
    // A picture that lasts to the part's end fills the part's places: the
    // next part starts its own there. One that ends before (the input's
    // end) ends the pictures within its own last place. A picture whose
    // length is unknown keeps the places it has.
    if (ost.pendingEnd == INT64_MIN) {
        EncodeVideo(ost, picture);
    } else {
        LastPlaces end;
        if (ost.pendingEnd >= m_partEnd) {
            end.least = end.most = PartPictures(ost);
        } else {
            const double places =
                (ost.pendingEnd - m_opt.startTime) / static_cast<double>(AV_TIME_BASE) / av_q2d(ost.enc->time_base);
            end.least = static_cast<int64_t>(std::floor(places + 0.001));
            end.most = std::max<int64_t>(end.least, std::lrint(places));
        }
        EncodeVideo(ost, picture, &end);
    }
    av_frame_unref(picture);
}

bool Transcode::ConstantRate() const
{
    const int sync = m_opt.videoSyncMethod;
    return sync == 1 || (sync < 0 && !(m_output->oformat->flags & AVFMT_VARIABLE_FPS));
}

void Transcode::EncodeVideo(OutputStream& ost, AVFrame* picture, const LastPlaces* end)
{
    AVCodecContext* enc = ost.enc.get();
    // The picture's place in output frames, counted from the part's start.
    const double ipts = (picture->pts - m_opt.startTime) / static_cast<double>(AV_TIME_BASE) / av_q2d(enc->time_base);
    int64_t count = 1;

    const int sync = m_opt.videoSyncMethod;
    if (sync != 0) {
        const double delta = ipts - ost.syncOpts;
        if (delta < -1.1) {
            count = 0;
        } else if (!ConstantRate()) {
            if (delta <= -0.6)
                count = 0;
            else if (delta > 0.6)
                ost.syncOpts = std::lrint(ipts);
        } else if (delta > 1.1) {
            count = std::lrint(delta);
        }
    } else {
        ost.syncOpts = std::lrint(ipts);
    }
    // At a constant rate a part holds the pictures of its own time: a place
    // at or past its end is the next part's, which starts again from its own
    // first picture; and its last picture is repeated up to where the
    // part's pictures end. (At a variable rate each picture keeps its time.)
    if (ConstantRate()) {
        if (end)
            count = std::min(std::max(ost.syncOpts + count, end->least), end->most) - ost.syncOpts;
        count = std::max<int64_t>(0, std::min(count, PartPictures(ost) - ost.syncOpts));
    }
    if (sync != 0) {
        if (count == 0)
            ++ost.dropped;
        else if (count > 1)
            ost.repeated += count - 1;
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
    EncodePendingPicture(ost);
    EncodeAndWrite(ost, nullptr);
}
