#pragma once
#include "engine/CTranscoder.h"

// What the window program and the transcoder module (libqx_transcoder.so,
// built from engine/module/) agree on. The module exports one C function
// that makes a new FFmpeg engine; everything else crosses only through the
// CTranscoder interface and its plain records. The object is deleted by its
// owner (virtual destructor) while the module is still loaded.
inline constexpr char kTranscoderModuleFile[] = "libqx_transcoder.so";
inline constexpr char kTranscoderFactoryName[] = "QxCreateTranscoder";

extern "C" {
using TranscoderFactory = CTranscoder* (*)();
}
