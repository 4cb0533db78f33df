#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/TranscoderLoader.h"
#include "engine/CTranscoder.h"

// The window program's transcoders by kind, and the FFmpeg engine that reads
// media information for the file-properties dialog. The conversion service
// owns one: it opens it when it is initialised and closes it when it shuts
// down; the dialog asks it for the engine.
//
// The engine is made (its module loaded from the program's folder, see
// TranscoderLoader) by the first operation after Open, once: loading it at
// start-up would double the program's start. When it cannot be had,
// Transcoder() is null and the map holds no FFmpeg kind. Every operation
// takes m_transcoderLock, so any thread may call them.
class TranscoderRegistry {
public:
    TranscoderRegistry() = default;
    ~TranscoderRegistry();
    TranscoderRegistry(const TranscoderRegistry&) = delete;
    TranscoderRegistry& operator=(const TranscoderRegistry&) = delete;

    // The engine is made from the module in `folder` when it is first asked for.
    void Open(const std::string& folder);
    // Empties the map and deletes the engine; one never made is not made now.
    void Close();

    // The FFmpeg engine, or null.
    CTranscoder* Transcoder() const;
    // False when the transcoder is null or its kind is there already.
    bool AddTranscoder(TRANSCODER_T kind, CTranscoder* transcoder);
    bool RemoveTranscoder(TRANSCODER_T kind);
    void RemoveAllTranscoders();
    bool HasTranscoder(TRANSCODER_T kind) const;
    // RegisterAll of the engine; 0 without one.
    int RegisterAllTranscoders();

    // True once the module has been loaded (until the registry goes).
    bool ModuleLoaded() const;

private:
    // Makes the engine and enters it into the map if it is due; under
    // m_transcoderLock.
    void MakeTranscoderIfDue() const;

    mutable std::mutex m_transcoderLock;
    // The module the engine comes from; declared before the engine, so that
    // it is closed after the engine it made is deleted.
    mutable TranscoderLoader m_transcoderLoader;                   // m_transcoderLock
    mutable std::unique_ptr<CTranscoder> m_pTranscoder;            // m_transcoderLock
    mutable std::map<TRANSCODER_T, CTranscoder*> m_transcoderMap;  // m_transcoderLock
    // True from Open until the engine has been tried (made or not) or the
    // registry closed.
    mutable bool m_transcoderDue = false;  // m_transcoderLock
    std::string m_folder;                  // m_transcoderLock
};
