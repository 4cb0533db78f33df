#include "engine/CFFmpeg.h"

#include <new>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/EngineFailure.h"
#include "engine/EngineLog.h"
#include "engine/MediaInfoReader.h"
#include "engine/Transcode.h"

CFFmpeg::CFFmpeg() : kind(TRANSCODER_FFMPEG) {}

CFFmpeg::~CFFmpeg() = default;

int CFFmpeg::ResetOptions()
{
    m_options = TranscodeOptions();
    m_options.threadCount = m_threadCount;
    stopRequested = 0;
    secondsDone = 0;
    totalSeconds = 0;
    m_logFile = logPath ? logPath : "";
    return 1;
}

int CFFmpeg::RegisterAll()
{
    return 1;
}

int CFFmpeg::RequestStop()
{
    stopRequested = 1;
    return 1;
}

int CFFmpeg::GetMediaInfo(const std::string& path, MediaInfo& info)
{
    return ReadMediaInfo(path, info);
}

int CFFmpeg::Convert(const ConvertJob& job)
{
    EngineLog log(m_logFile);
    m_options.threadCount = m_threadCount;
    if (m_threadCount == 0)
        av_log(nullptr, AV_LOG_INFO, "Threads: auto\n");
    else
        av_log(nullptr, AV_LOG_INFO, "Threads: %d\n", m_threadCount);
    int result = 0;
    try {
        Transcode transcode(m_options, Transcode::Progress{stopRequested, secondsDone, totalSeconds}, m_safePoint);
        transcode.Run(job);
    } catch (const EngineFailure& failure) {
        result = ResultForFailure(failure.code);
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    // The strings and buffers of the option block go with the conversion.
    m_options.formatName.clear();
    m_options.videoCodecName.clear();
    m_options.audioCodecName.clear();
    m_options.videoFilter.clear();
    if (stopRequested)
        return 1;
    return result;
}

void CFFmpeg::GetProgress(int& heartbeat, int& done, int& total)
{
    ++heartbeat;
    done = secondsDone;
    total = totalSeconds;
}

void CFFmpeg::SetThreadCount(int count)
{
    m_threadCount = count < 0 ? 1 : count;
    m_options.threadCount = m_threadCount;
}

void CFFmpeg::SetSafePointHook(std::function<void()> hook)
{
    m_safePoint = std::move(hook);
}
