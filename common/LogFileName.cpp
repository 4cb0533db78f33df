// The log folder and the log file's name for a source, with the shortening
// of long names (FNV-1a hash) in this file.
#include "LogFileName.h"

#include <cstdint>
#include <cstdio>

#include "UserDataDir.h"

namespace {

constexpr size_t MaxNameBytes = 255;  // NAME_MAX of the usual file systems
constexpr char Extension[] = ".txt";

uint64_t Fnv1a64(const std::string& text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

std::string LogFolder()
{
    return UserDataDir() + "/Ravix Video Converter/Log";
}

std::string LogFileName(const std::string& sourcePath)
{
    std::string name = sourcePath;
    for (char& c : name)
        if (c == '/' || c == ':')
            c = '-';
    name += Extension;
    if (name.size() <= MaxNameBytes)
        return name;

    char hash[18];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a64(name)));
    const std::string tail = std::string(hash) + Extension;
    size_t keep = MaxNameBytes - tail.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;  // never split a UTF-8 character
    return name.substr(0, keep) + tail;
}

std::string LogFilePath(const std::string& sourcePath)
{
    return LogFolder() + "/" + LogFileName(sourcePath);
}
