/*
 * Keeps one FFmpeg engine and a map of transcoders by kind behind one mutex. Open only stores the
 * folder and marks the engine due, and the next locked call other than Close and ModuleLoaded
 * makes it through the loader. The map holds plain pointers, and only the engine is owned here.
 */
#include "core/TranscoderRegistry.h"

TranscoderRegistry::~TranscoderRegistry()
{
    Close();
}

void TranscoderRegistry::Open(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(m_transcoderLock);
    m_folder = folder;
    m_transcoderDue = true;
}

void TranscoderRegistry::Close()
{
    std::lock_guard<std::mutex> guard(m_transcoderLock);
    m_transcoderDue = false;
    // The map is emptied before the engine is reset, so the FFmpeg entry never outlives the object
    // it points at.
    m_transcoderMap.clear();
    m_pTranscoder.reset();
}

void TranscoderRegistry::MakeTranscoderIfDue() const
{
    if (!m_transcoderDue)
        return;
    // The flag drops before the attempt, so a failed load is not retried on every call. Only a new
    // Open makes it due again.
    m_transcoderDue = false;
    m_pTranscoder = m_transcoderLoader.Create(m_folder);
    // A kind a caller has already added keeps its entry; the engine is then held but not mapped.
    if (m_pTranscoder && !m_transcoderMap.count(TRANSCODER_FFMPEG))
        m_transcoderMap[TRANSCODER_FFMPEG] = m_pTranscoder.get();
}

CTranscoder* TranscoderRegistry::Transcoder() const
{
    std::lock_guard<std::mutex> guard(m_transcoderLock);
    MakeTranscoderIfDue();
    return m_pTranscoder.get();
}

bool TranscoderRegistry::AddTranscoder(TRANSCODER_T kind, CTranscoder* transcoder)
{
    std::lock_guard<std::mutex> guard(m_transcoderLock);
    MakeTranscoderIfDue();
    if (!transcoder || m_transcoderMap.count(kind))
        return false;
    m_transcoderMap[kind] = transcoder;
    return true;
}

bool TranscoderRegistry::RemoveTranscoder(TRANSCODER_T kind)
{
    std::lock_guard<std::mutex> guard(m_transcoderLock);
    MakeTranscoderIfDue();
    return m_transcoderMap.erase(kind) > 0;
}

void TranscoderRegistry::RemoveAllTranscoders()
{
    std::lock_guard<std::mutex> guard(m_transcoderLock);
    MakeTranscoderIfDue();
    m_transcoderMap.clear();
}

bool TranscoderRegistry::HasTranscoder(TRANSCODER_T kind) const
{
    std::lock_guard<std::mutex> guard(m_transcoderLock);
    MakeTranscoderIfDue();
    return m_transcoderMap.count(kind) > 0;
}

int TranscoderRegistry::RegisterAllTranscoders()
{
    std::lock_guard<std::mutex> guard(m_transcoderLock);
    MakeTranscoderIfDue();
    return m_pTranscoder ? m_pTranscoder->RegisterAll() : 0;
}

bool TranscoderRegistry::ModuleLoaded() const
{
    std::lock_guard<std::mutex> guard(m_transcoderLock);
    // This does not go through MakeTranscoderIfDue, so after an Open that no call has acted on yet
    // it answers false.
    return m_transcoderLoader.IsLoaded();
}
