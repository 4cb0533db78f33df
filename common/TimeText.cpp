// Formatting seconds as "hh:mm:ss".
#include "TimeText.h"

#include <cstdio>

// A negative count is clamped to zero first, so it prints "00:00:00".
void FormatHms(int32_t seconds, std::string& out)
{
    if (seconds < 0)
        seconds = 0;
    char buf[32];
    // Hours do not wrap and may take more than two digits: 3725 gives "01:02:05" and 360000 gives
    // "100:00:00".
    std::snprintf(buf, sizeof buf, "%02d:%02ld:%02ld", seconds / 3600, static_cast<long>((seconds % 3600) / 60),
                  static_cast<long>(seconds % 60));
    out = buf;
}

std::string FormatHms(int32_t seconds)
{
    std::string out;
    FormatHms(seconds, out);
    return out;
}
