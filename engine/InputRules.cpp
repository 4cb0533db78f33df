// Rotation from the display matrix or the tag, the input frame rate, the
// display proportions and the cut-off check.
#include "engine/InputRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavutil/display.h>
}

namespace {

// The quarter turn within a degree of the angle (clockwise, any sign), or 0.
int QuarterTurn(double clockwise)
{
    // fmod keeps the sign of its first argument, so a negative angle is brought into 0..360 here;
    // for example, a matrix angle of 90 counter-clockwise arrives as -90 and becomes 270.
    double angle = std::fmod(clockwise, 360.0);
    if (angle < 0)
        angle += 360.0;
    for (int turn : {90, 180, 270}) {
        // The test is strict, within one degree: 89.2 gives 90. An angle near 0 or 360, such as
        // 359.5, matches no turn and gives 0.
        if (std::fabs(angle - turn) < 1.0)
            return turn;
    }
    return 0;
}

bool SaneRate(AVRational rate)
{
    // Zero or negative terms are refused before dividing.
    if (rate.num <= 0 || rate.den <= 0)
        return false;
    const double value = av_q2d(rate);
    // Only rates in (0, 1000] frames per second count; a time base such as 90000/1 fails here.
    return value > 0 && value <= 1000;
}

}  // namespace

int RotationFromMatrix(const int32_t* matrix)
{
    if (!matrix)
        return 0;
    const double counterClockwise = av_display_rotation_get(matrix);
    if (std::isnan(counterClockwise))
        return 0;
    return QuarterTurn(-counterClockwise);
}

int RotationFromTag(const char* tag)
{
    if (!tag || !*tag)
        return 0;
    char* end = nullptr;
    const double clockwise = std::strtod(tag, &end);
    if (end == tag)
        return 0;
    return QuarterTurn(clockwise);
}

float DisplayProportions(int width, int height, AVRational sampleAspect)
{
    if (height <= 0)
        return 0;
    double sar = sampleAspect.num > 0 && sampleAspect.den > 0 ? av_q2d(sampleAspect) : 1.0;
    return static_cast<float>(sar * width / height);
}

Rational InputFrameRate(AVRational real, AVRational average)
{
    if (SaneRate(real) && real.num <= 65535)
        return Rational{real.num, real.den};
    if (SaneRate(average)) {
        int num = 0, den = 0;
        // Rounds to the nearest fraction whose terms fit 65535. Otherwise a large average fraction
        // could exceed the limit the real-rate branch keeps.
        av_reduce(&num, &den, average.num, average.den, 65535);
        if (num > 0 && den > 0)
            return Rational{num, den};
    }
    // Neither rate is usable, so the real rate is returned unchecked, and it may be zero or out of
    // range.
    return Rational{real.num, real.den};
}

bool EndsClearlyEarly(int64_t reachedUs, int64_t statedUs)
{
    if (statedUs <= 0)
        return false;
    // The tolerance is the larger of 2 s and 5 %. With a stated 100 s it is 5 s, so reaching 94 s
    // counts as cut off and 96 s does not. With a stated 10 s it is 2 s.
    const int64_t tolerance = std::max<int64_t>(2'000'000, statedUs / 20);
    return reachedUs < statedUs - tolerance;
}
