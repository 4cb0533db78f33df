#pragma once
#include <cstdio>
#include <string>

// While an object of this class lives, every FFmpeg log line and every line
// the engine logs through av_log is appended to the given file. FFmpeg's
// log callback is process-wide: the latest redirect receives the lines, and
// the default callback is back when it ends. An empty path writes no
// file and leaves FFmpeg's logging as it is.
class EngineLog {
public:
    explicit EngineLog(const std::string& path);
    ~EngineLog();
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    // Appends a line of the engine's own (a line break is added), on a line
    // of its own also when the last line logged was left open.
    void Line(const std::string& text);
    // Ends the redirect of whichever object holds it: from now on nothing
    // is appended to its file (a line being appended is finished first).
    static void EndRedirect();

private:
    std::FILE* m_file = nullptr;  // this object's log file; nullptr when none
};
