// The log folder and the log file's name for a source: the plain name, the
// name kept apart by a hash for a source holding "-" or ":", and the
// shortening of long names (FNV-1a hash) in this file.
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

// `lead` followed by the 16 lower-case hexadecimal digits of the hash.
std::string HashText(const char* lead, uint64_t hash)
{
    char text[19];
    std::snprintf(text, sizeof text, "%s%016llx", lead, static_cast<unsigned long long>(hash));
    return text;
}

// The first bytes of `text` that leave room for `tailBytes` within a file
// name, never cutting a UTF-8 character.
std::string FittingPrefix(const std::string& text, size_t tailBytes)
{
    size_t keep = MaxNameBytes - tailBytes;
    if (text.size() <= keep)
        return text;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    return text.substr(0, keep);
}

}  // namespace

std::string LogFolder()
{
    return UserDataDir() + "/Ravix Video Converter/Log";
}

std::string LogFileName(const std::string& sourcePath)
{
    std::string name = sourcePath;
    bool ambiguous = false;
    for (char& c : name) {
        if (c == '-' || c == ':')
            ambiguous = true;
        if (c == '/' || c == ':')
            c = '-';
    }
    if (ambiguous) {
        // Another source could give the same plain name ("/a-b/c" and
        // "/a/b-c"): the hash of the source itself keeps this one apart.
        const std::string tail = HashText("--", Fnv1a64(sourcePath)) + Extension;
        return FittingPrefix(name, tail.size()) + tail;
    }

    name += Extension;
    if (name.size() <= MaxNameBytes)
        return name;
    const std::string tail = HashText("~", Fnv1a64(name)) + Extension;
    return FittingPrefix(name, tail.size()) + tail;
}

std::string LogFilePath(const std::string& sourcePath)
{
    return LogFolder() + "/" + LogFileName(sourcePath);
}
