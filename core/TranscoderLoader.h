#pragma once
#include <memory>
#include <string>

#include "engine/CTranscoder.h"

// Loads the transcoder module (libqx_transcoder.so) from the program's folder
// and makes FFmpeg engines with it, so that the window program pulls in the
// FFmpeg libraries only when it first needs media information.
//
// Owns the module's handle: the module is closed when the loader goes, so
// every transcoder it made must be deleted before then. The module is looked
// for at an absolute path only, never along a search path.
class TranscoderLoader {
public:
    TranscoderLoader() = default;
    ~TranscoderLoader();
    TranscoderLoader(const TranscoderLoader&) = delete;
    TranscoderLoader& operator=(const TranscoderLoader&) = delete;

    // A new engine from the module in `folder` (an absolute folder), loading
    // the module on the first call; null when the module or its factory
    // cannot be had, the reason then on stderr.
    std::unique_ptr<CTranscoder> Create(const std::string& folder);
    bool IsLoaded() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;  // from dlopen
    std::string m_path;        // the module's file, once loaded
};
