#pragma once
#include <QString>

class CQuillexApp;

namespace uitest {

// Chooses a small MP4 profile (AAC stereo 96 kbps 44.1 kHz, 25 fps) with the
// given video codec, bitrate and size. Free of the test harness, so that a
// program the tests start as a process of its own can use it too.
void UseTestProfile(CQuillexApp& app, const QString& videoCodec, const QString& videoBitrate, const QString& videoSize);

}  // namespace uitest
