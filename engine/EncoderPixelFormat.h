#pragma once
// The picture format a video encoder is given. Phones, TVs and browsers
// decode 8-bit 4:2:0 pictures, so that is what every output gets, whatever
// the source's chroma layout or bit depth, unless the target itself names a
// format (the DV preset).
extern "C" {
#include <libavcodec/avcodec.h>
}

// `named` is the format the target names, or AV_PIX_FMT_NONE (-1). It is
// taken when the encoder lists it (or lists nothing). Otherwise the encoder
// gets yuv420p; the JPEG encoders, which refuse limited-range YUV, get
// yuvj420p; an encoder that lists neither gets the listed format nearest to
// 8-bit 4:2:0 (its own, for the RGB and paletted encoders). An unknown
// encoder (null) gets yuv420p.
AVPixelFormat EncoderPixelFormat(const AVCodec* codec, int named);
