#pragma once
#include <string>
#include <vector>

#include "common/ConvertJob.h"

struct ProgressMap;

// The outputs of a conversion that did not finish: which files its worker
// wrote, and their deletion. A split output is written in parts; the parts
// that were there before the worker was launched belong to an earlier run
// and are never taken for its own.
namespace OutputCleanup {

// The parts of the job's split output that are there now (none for a job
// that is not split), to be remembered when its worker is launched.
std::vector<std::string> SplitPartsBefore(const ConvertJob& job);
// The files the worker of a row has written for its job: the output, or the
// parts of a split output that were not there before its launch.
std::vector<std::string> WrittenOutputs(const ConvertJob& job, const ProgressMap* worker);
// Deletes files (each tried up to 10 times); one that cannot be deleted
// stays.
void DeleteOutputs(const std::vector<std::string>& paths);

}  // namespace OutputCleanup
