#pragma once
#include <string>

// The end of the conversion log of a worker that ended without its final
// report (killed, crashed, or ended by the service because it stopped
// responding): the plain reason and the closing marker, as the worker ends
// the log of a conversion that failed by itself. English, like every line of
// the conversion log.
namespace LostWorkerLog {

// Why the worker ended: it stopped responding and was ended here
// (`unresponsive`), or it ended unexpectedly, by the signal `termSignal`
// (0 for none) or with the exit code `exitCode` (negative when unknown).
std::string Reason(bool unresponsive, int termSignal, int exitCode);
// The reason of a worker that was ended here because it had not begun its
// conversion within `boundMs` of its launch.
std::string NotStartedReason(int boundMs);

// Appends the reason on a line of its own, then the closing marker, to the
// log of the conversion of `sourcePath`. A worker that had not begun the
// conversion has not written that log: what is there is an earlier
// conversion's, and the log is written afresh. The log folder is created
// when missing; a log that cannot be written is left as it is.
void Close(const std::string& sourcePath, const std::string& reason, bool begun);

}  // namespace LostWorkerLog
