#pragma once
#include <string>

namespace platform {

// The system log in place of an event log: writes one error entry under the
// given source name. Returns true when the entry was handed to the log.
bool ReportErrorEvent(const char* source, const std::string& text);

}  // namespace platform
