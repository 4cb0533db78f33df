// Access to a profile's groups by index, and resetting a group or a profile.
#include "ProfileSettings.h"

#include <cassert>

// The non-const overload reuses the const switch and casts the const away. This is sound because
// *this is non-const here.
ProfileParam& ProfileSettings::Group(int index)
{
    return const_cast<ProfileParam&>(static_cast<const ProfileSettings&>(*this).Group(index));
}

const ProfileParam& ProfileSettings::Group(int index) const
{
    switch (index) {
    case 0: return audioCodec;
    case 1: return audioChannels;
    case 2: return audioBitrate;
    case 3: return audioSampleRate;
    case 4: return videoCodec;
    case 5: return videoBitrate;
    case 6: return frameRate;
    // Any index other than 0–6 gives the video size group. Only a debug build stops on an index
    // outside 0–7.
    default: assert(index == 7); return videoSize;
    }
}

void ResetProfileParam(ProfileParam& param)
{
    param.values = QStringList{QString()};
    param.selected = 0;
    param.defaultIndex = 0;
}

void ResetProfileSettings(ProfileSettings& profile)
{
    for (int i = 0; i < ProfileSettings::kGroupCount; ++i)
        ResetProfileParam(profile.Group(i));
}
