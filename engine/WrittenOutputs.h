#pragma once
// The output files a conversion has created, in order, and whether the one
// it created last is still open (being written: no trailer yet). Written by
// the converting thread, read by any thread: a worker that must end before
// its conversion does still learns which file is unfinished.
#include <mutex>
#include <string>
#include <vector>

class WrittenOutputs {
public:
    // Forgets the previous conversion's files.
    void Clear();
    // A file was created (or an existing one overwritten) for writing.
    void Created(const std::string& path);
    // The file created last was finished: trailer written, data flushed.
    void Finished();

    std::vector<std::string> Files() const;
    // The file still being written (created, not finished); empty when none.
    std::string Unfinished() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_files;  // guarded by m_lock
    bool m_lastOpen = false;           // guarded by m_lock
};
