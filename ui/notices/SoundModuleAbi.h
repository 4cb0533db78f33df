#pragma once

// What the window program and the sound module (libqx_sound.so, built from
// ui/notices/module/) agree on. The module holds everything that needs Qt
// Multimedia, so that the program loads those libraries only when it first
// plays a sound. It exports three C functions around one opaque player; a
// player is deleted through the module while the module is still loaded.
inline constexpr char kSoundModuleFile[] = "libqx_sound.so";
inline constexpr char kSoundCreateName[] = "QxCreateSoundPlayer";
inline constexpr char kSoundPlayName[] = "QxPlaySound";
inline constexpr char kSoundDeleteName[] = "QxDeleteSoundPlayer";

extern "C" {
struct QxSoundPlayer;
// A new player; null when none can be made.
using SoundCreateFn = QxSoundPlayer* (*)();
// Starts playing the wave file at `utf8Path` without waiting for it and
// returns 1, or 0 when the system has no sound output. The sound before is
// stopped.
using SoundPlayFn = int (*)(QxSoundPlayer* player, const char* utf8Path);
using SoundDeleteFn = void (*)(QxSoundPlayer* player);
}
