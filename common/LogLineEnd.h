#pragma once
#include <string>

// Whether a conversion log ends inside a line: a line added to it then
// begins with a line break of its own. Used by both programs, for the lines
// they add at the end of a log that the engine may have left open.
//
// True when the file exists and its last byte is not a line break.
bool LogEndsInsideALine(const std::string& path);
