#include "engine/SplitPartName.h"

#include <sys/stat.h>

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string MakeSplitPartName(const std::string& outputPath)
{
    const size_t slash = outputPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string dir = outputPath.substr(0, nameStart);
    const std::string name = outputPath.substr(nameStart);

    // Only a dot in the file name starts an extension.
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);

    std::string prefix;
    const size_t dashes = name.find("--");
    if (dashes != std::string::npos)
        prefix = dir + name.substr(0, dashes);
    else
        prefix = dir + (dot == std::string::npos ? name : name.substr(0, dot));

    for (long n = 1;; ++n) {
        std::string candidate = prefix + "--" + std::to_string(n) + ext;
        if (!Exists(candidate))
            return candidate;
    }
}
