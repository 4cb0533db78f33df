// The list of created outputs under its mutex.
#include "engine/WrittenOutputs.h"

// Marks the new path as open; a file left unfinished earlier is no longer reported once a later
// one is created.
void WrittenOutputs::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_files.clear();
    m_lastOpen = false;
}

void WrittenOutputs::Created(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_files.push_back(path);
    m_lastOpen = true;
}

void WrittenOutputs::Finished()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lastOpen = false;
}

std::vector<std::string> WrittenOutputs::Files() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_files;
}

// Empty after Clear, before any file was created, or once the last file was finished.
std::string WrittenOutputs::Unfinished() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastOpen && !m_files.empty() ? m_files.back() : std::string();
}
