// The process-wide FFmpeg log callback that appends formatted lines to the
// open log file, under one mutex.
#include "engine/EngineLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace {

std::mutex g_logMutex;           // guards g_logFile and g_printPrefix
std::FILE* g_logFile = nullptr;  // the open log file while a redirect lives
// av_log_format_line2 sets this to 0 after a line that lacks its line break. Line reads it to
// start its text on a fresh line.
int g_printPrefix = 1;

void AppendToLog(void* avcl, int level, const char* fmt, va_list vl)
{
    // Lines above FFmpeg's log level are dropped before the mutex is taken.
    if (level > av_log_get_level())
        return;
    char line[2048];
    // The mutex is held through formatting and writing, so EndRedirect or a destructor cannot
    // clear the file halfway through a line.
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_logFile)
        return;
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &g_printPrefix);
    std::fputs(line, g_logFile);
    std::fflush(g_logFile);
}

}  // namespace

EngineLog::EngineLog(const std::string& path)
{
    if (path.empty())
        return;
    // "a" appends; "e" is the glibc flag for close-on-exec.
    m_file = std::fopen(path.c_str(), "ae");
    if (!m_file)
        return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logFile = m_file;
    g_printPrefix = 1;
    av_log_set_callback(AppendToLog);
}

void EngineLog::Line(const std::string& text)
{
    if (!m_file)
        return;
    std::lock_guard<std::mutex> lock(g_logMutex);
    // After EndRedirect, or once a newer EngineLog holds the redirect, this object writes nothing.
    if (g_logFile != m_file)
        return;
    if (!g_printPrefix)
        std::fputc('\n', m_file);
    std::fputs(text.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
    g_printPrefix = 1;
}

void EngineLog::EndRedirect()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logFile = nullptr;
}

EngineLog::~EngineLog()
{
    if (!m_file)
        return;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        // The default callback is put back only by the object that still holds the redirect; a
        // newer holder keeps its own.
        if (g_logFile == m_file) {
            av_log_set_callback(av_log_default_callback);
            g_logFile = nullptr;
        }
    }
    std::fclose(m_file);
}
