// The reason and the closing marker at the end of a lost worker's log.
#include "core/LostWorkerLog.h"

#include <algorithm>

#include "common/CTovoFile.h"
#include "common/LogFileName.h"
#include "common/LogLineEnd.h"
#include "common/LogMarkers.h"

namespace LostWorkerLog {

std::string Reason(bool unresponsive, int termSignal, int exitCode)
{
    const std::string prefix = "Conversion failed: the converter process ";
    // The checks run in a fixed order: unresponsive wins over a signal, and a signal wins over an
    // exit code, so a signal with exit code 0 still reports the signal.
    if (unresponsive)
        return prefix + "stopped responding and was ended.";
    if (termSignal > 0)
        return prefix + "ended unexpectedly (signal " + std::to_string(termSignal) + ").";
    if (exitCode >= 0)
        return prefix + "ended unexpectedly (exit code " + std::to_string(exitCode) + ").";
    return prefix + "ended unexpectedly.";
}

std::string NotStartedReason(int boundMs)
{
    // The bound is rounded up to whole seconds, with at least 1. For example, 1500 ms gives "2
    // seconds", and 0 ms gives "1 second".
    const int seconds = std::max(1, (boundMs + 999) / 1000);
    return "Conversion failed: the converter process did not start converting within " + std::to_string(seconds) +
           (seconds == 1 ? " second" : " seconds") + " and was ended.";
}

void Close(const std::string& sourcePath, const std::string& reason, bool begun)
{
    const std::string folder = LogFolder();
    // When there is no log folder, nothing is written, and the folder tree is not created.
    if (folder.empty())
        return;
    CTovoFile::CreateFolderTree(folder);
    const std::string path = LogFilePath(sourcePath);
    // The worker's last line may have been cut off where it was ended.
    const std::string lead = begun && LogEndsInsideALine(path) ? "\n" : "";
    CTovoFile log;
    // Appending keeps the worker's own lines when it had begun the conversion. Truncating replaces
    // what an earlier conversion left. If the open fails, the log stays as it is.
    if (log.Open(path, begun ? CTovoFile::ModeAppend : CTovoFile::ModeTruncate, 0, 0)) {
        // The optional newline first ends a line that was cut off. The reason then takes its own
        // line, followed by the closing marker.
        log.Write(lead + reason + "\n" + kLogFinishMarker, 1);
        log.Close();
    }
}

}  // namespace LostWorkerLog
