// The choice of a video encoder's picture format: the target's own, else
// 8-bit 4:2:0 or the nearest the encoder takes.
#include "engine/EncoderPixelFormat.h"

namespace {

bool Listed(const AVPixelFormat* list, AVPixelFormat format)
{
    for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; ++p) {
        if (*p == format)
            return true;
    }
    return false;
}

}  // namespace

AVPixelFormat EncoderPixelFormat(const AVCodec* codec, int named)
{
    const AVPixelFormat* list = codec ? codec->pix_fmts : nullptr;
    const auto target = static_cast<AVPixelFormat>(named);
    if (target != AV_PIX_FMT_NONE && (!list || Listed(list, target)))
        return target;

    const bool jpeg = codec && (codec->id == AV_CODEC_ID_MJPEG || codec->id == AV_CODEC_ID_LJPEG);
    const AVPixelFormat wanted = jpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    if (!list || Listed(list, wanted))
        return wanted;
    return avcodec_find_best_pix_fmt_of_list(list, wanted, 0, nullptr);
}
