#pragma once
// What the engine reads from inputs that real-world files make awkward: the
// display rotation of phone videos, the frame rate of variable-rate videos,
// the display proportions of non-square pixels, and whether an input that
// ended early was cut off. Pure functions, so that they can be checked by
// table.
#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

#include "engine/TranscodeOptions.h"

// The clockwise turn that shows a picture upright, from its display matrix
// (av_display_rotation_get's counter-clockwise angle) or, when there is none,
// from a "rotate" tag in clockwise degrees: 0, 90, 180 or 270. Angles that
// are not within a degree of a quarter turn give 0 (shown as stored).
int RotationFromMatrix(const int32_t* matrix);
int RotationFromTag(const char* tag);

// Width / height of the picture as shown: width x sample aspect ratio over
// height. An unknown or invalid sample aspect ratio counts as square pixels.
float DisplayProportions(int width, int height, AVRational sampleAspect);

// The frame rate taken from a video stream. Its real frame rate when that is
// a rate; when it is a time base instead (a variable-rate video reports
// 90000/1), the average frame rate with terms of at most 65535 when that is
// sane; failing both, the real frame rate as it stands.
Rational InputFrameRate(AVRational real, AVRational average);

// True when an input whose packets reach `reachedUs` ends clearly before the
// end its container states (`statedUs`): short by more than 2 s and by more
// than 5 % of it. A container whose stated duration is slightly wrong still
// converts.
bool EndsClearlyEarly(int64_t reachedUs, int64_t statedUs);
