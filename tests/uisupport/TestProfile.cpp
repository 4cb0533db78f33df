/*
 * Overwrites the application's current profile in place with a fixed MP4 profile whose video
 * codec, bitrate and size come from the caller. Each parameter group is cut down to a single value
 * that is both selected and default, and the device type is set alongside it.
 */
#include "TestProfile.h"

#include "core/CQuillexApp.h"

namespace uitest {

namespace {

// With one value at index 0 as both selection and default, any reader of the group gets this value
// whichever index it looks at.
void SetParam(ProfileParam& param, const QString& value)
{
    param.values = QStringList{value};
    param.selected = 0;
    param.defaultIndex = 0;
}

}  // namespace

void UseTestProfile(CQuillexApp& app, const QString& videoCodec, const QString& videoBitrate, const QString& videoSize)
{
    app.m_deviceType = QStringLiteral("Apple");
    ProfileSettings& p = app.m_currentProfile;
    p.name = QStringLiteral("Test");
    p.fileExt = QStringLiteral("mp4");
    p.useFFmpeg = 1;
    SetParam(p.audioCodec, QStringLiteral("mpeg4aac"));
    SetParam(p.audioChannels, QStringLiteral("2"));
    SetParam(p.audioBitrate, QStringLiteral("96"));
    SetParam(p.audioSampleRate, QStringLiteral("44100"));
    SetParam(p.videoCodec, videoCodec);
    SetParam(p.videoBitrate, videoBitrate);
    SetParam(p.frameRate, QStringLiteral("25"));
    SetParam(p.videoSize, videoSize);
}

}  // namespace uitest
