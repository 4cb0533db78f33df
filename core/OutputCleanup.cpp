// The files a conversion that did not finish has written, and their deletion.
#include "OutputCleanup.h"

#include <algorithm>

#include "common/CTovoFile.h"
#include "core/ProgressMap.h"
#include "core/ThreadNap.h"
#include "engine/SplitPartName.h"

namespace {

constexpr int kDeleteAttempts = 10;
constexpr int kDeleteDelayMs = 10;

// A job the engine writes in parts (as it decides from the job's values).
bool IsSplitJob(const ConvertJob& job)
{
    return job.splitDuration > 0 || job.splitSize > 0;
}

}  // namespace

namespace OutputCleanup {

std::vector<std::string> SplitPartsBefore(const ConvertJob& job)
{
    // Only jobs with a positive split duration or split size are written in parts, so any other
    // job has no parts to record.
    if (!IsSplitJob(job))
        return {};
    return ExistingSplitParts(job.outputPath);
}

std::vector<std::string> WrittenOutputs(const ConvertJob& job, const ProgressMap* worker)
{
    if (job.outputPath.empty())
        return {};
    // A job that is not split wrote a single file at its output path. That path is returned
    // whether or not the file exists, and DeleteOutputs skips it if it is missing.
    if (!IsSplitJob(job))
        return {job.outputPath};
    // With a worker, the parts recorded in its splitPartsBefore are removed from the list, so
    // files that existed before are kept. With a null worker, every existing part is returned.
    std::vector<std::string> parts = ExistingSplitParts(job.outputPath);
    if (worker) {
        const std::vector<std::string>& before = worker->splitPartsBefore;
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [&](const std::string& part) {
                                       return std::find(before.begin(), before.end(), part) != before.end();
                                   }),
                    parts.end());
    }
    return parts;
}

void DeleteOutputs(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
            // There is a single 10 ms pause before the first attempt only. The remaining attempts
            // follow one another with no further wait.
            if (attempt == 0)
                ThreadNap(kDeleteDelayMs);
            // A path that no longer exists counts as done. A failed delete is retried up to
            // kDeleteAttempts times, and the file is then left in place without any report.
            if (!CTovoFile::PathExists(path) || CTovoFile::DeleteFile(path))
                break;
        }
    }
}

}  // namespace OutputCleanup
