// Taking an output path apart into its part series (folder, stem, number,
// extension) and naming or listing the parts.
#include "engine/SplitPartName.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace {

// True for anything stat reaches, a folder included.
bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A part's name is dir + stem + "--" + number + ext.
struct PartSeries {
    std::string dir;
    std::string stem;
    std::string ext;
};

// "/out/movie--3.mp4" gives dir "/out/", stem "movie" and ext ".mp4"; a path without a slash gives
// an empty dir.
PartSeries SeriesOf(const std::string& outputPath)
{
    const size_t slash = outputPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    PartSeries series;
    series.dir = outputPath.substr(0, nameStart);
    const std::string name = outputPath.substr(nameStart);

    // Only a dot in the file name starts an extension.
    const size_t dot = name.rfind('.');
    series.ext = dot == std::string::npos ? std::string() : name.substr(dot);

    // The first "--" ends the stem, so any part's name maps back to its series' stem.
    const size_t dashes = name.find("--");
    if (dashes != std::string::npos)
        series.stem = name.substr(0, dashes);
    else
        series.stem = dot == std::string::npos ? name : name.substr(0, dot);
    return series;
}

}  // namespace

std::string MakeSplitPartName(const std::string& outputPath)
{
    const PartSeries series = SeriesOf(outputPath);
    // Takes the lowest free number, so with only movie--2.mp4 present the name is movie--1.mp4.
    for (long n = 1;; ++n) {
        std::string candidate = series.dir + series.stem + "--" + std::to_string(n) + series.ext;
        if (!Exists(candidate))
            return candidate;
    }
}

std::vector<std::string> ExistingSplitParts(const std::string& outputPath)
{
    const PartSeries series = SeriesOf(outputPath);
    const std::string head = series.stem + "--";
    std::vector<std::string> parts;
    // An empty dir is the current directory.
    DIR* dir = ::opendir(series.dir.empty() ? "." : series.dir.c_str());
    if (!dir)
        return parts;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The name must be strictly longer, so at least one character lies between the "--" and
        // the extension.
        if (name.size() <= head.size() + series.ext.size() || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - series.ext.size(), series.ext.size(), series.ext) != 0)
            continue;
        const std::string number = name.substr(head.size(), name.size() - head.size() - series.ext.size());
        // Only all-digit numbers count, so movie--2a.mp4 is skipped.
        if (std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            parts.push_back(series.dir + name);
    }
    ::closedir(dir);
    return parts;
}
