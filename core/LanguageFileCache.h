#pragma once
#include "LanguageFile.h"

#include <QString>

#include <cstdint>
#include <memory>

// The language files that the text lookups share. A file is read and parsed
// once and kept while it stays as it was on disk: another size, time of change
// or file under that name makes the next lookup read it again. Every lookup
// still sees the file as it is at that moment; a missing or unreadable file is
// no file. Any thread may use it.
class LanguageFileCache {
public:
    // The cache of the process.
    static LanguageFileCache& Instance();

    // The parsed file at the path as it is now, or null when it cannot be read.
    std::shared_ptr<const LanguageFile> Get(const QString& path);

    // How often a file's text was parsed since the process started.
    uint64_t ParseCount() const;
    // Forgets every kept file.
    void Clear();

private:
    LanguageFileCache();
    ~LanguageFileCache();
    struct State;
    std::unique_ptr<State> m_state;
};
