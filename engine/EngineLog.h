#pragma once
#include <string>

// While an object of this class lives, every FFmpeg log line and every line
// the engine logs through av_log is appended to the given file. FFmpeg's
// log callback is process-wide: one redirect is active at a time, and the
// default callback is back when the object ends. An empty path writes no
// file and leaves FFmpeg's logging as it is.
class EngineLog {
public:
    explicit EngineLog(const std::string& path);
    ~EngineLog();
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

private:
    bool m_active = false;  // this object installed the callback
};
