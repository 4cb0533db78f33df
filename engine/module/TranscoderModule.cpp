// The transcoder module's one export: a new FFmpeg engine for the window
// program, which loads this module on first use (core/TranscoderLoader).
#include "engine/CFFmpeg.h"
#include "engine/TranscoderModuleAbi.h"

extern "C" __attribute__((visibility("default"))) CTranscoder* QxCreateTranscoder()
{
    // No exception leaves the module: the caller sees null instead.
    try {
        return new CFFmpeg();
    } catch (...) {
        return nullptr;
    }
}
