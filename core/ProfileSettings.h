#pragma once
#include <QString>
#include <QStringList>

// One parameter group of an output profile: the allowed values as text, the
// profile's default choice and the current choice (0-based indexes).
struct ProfileParam {
    int selected = 0;
    int defaultIndex = 0;
    QStringList values;
};

// One output profile. Plain value type: copying copies every group deeply.
struct ProfileSettings {
    QString name;                  // display name (the model's LangID)
    QString fileExt;               // output extension without a dot
    int useFFmpeg = 0;             // 1 when the FFmpeg transcoder serves the profile
    ProfileParam audioCodec;       // group 0
    ProfileParam audioChannels;    // group 1
    ProfileParam audioBitrate;     // group 2
    ProfileParam audioSampleRate;  // group 3
    ProfileParam videoCodec;       // group 4
    ProfileParam videoBitrate;     // group 5
    ProfileParam frameRate;        // group 6
    ProfileParam videoSize;        // group 7

    static constexpr int kGroupCount = 8;
    // The groups by number, in the fixed order above.
    ProfileParam& Group(int index);
    const ProfileParam& Group(int index) const;
};

// A group with one empty value, selected and default at 0.
void ResetProfileParam(ProfileParam& param);
// Resets the eight groups; name, extension and FFmpeg flag stay.
void ResetProfileSettings(ProfileSettings& profile);
