// The engine's entry points: Convert runs one Transcode with the log
// redirected and turns an EngineFailure into the result code and the log's
// closing reason; the rest hands on to the media reader and the outputs.
#include "engine/CFFmpeg.h"

#include <new>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/EngineFailure.h"
#include "engine/EngineLog.h"
#include "engine/FailureReason.h"
#include "engine/MediaInfoReader.h"
#include "engine/Transcode.h"

CFFmpeg::CFFmpeg() : kind(TRANSCODER_FFMPEG)
{
}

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
    m_written.Clear();
    m_failureReason.clear();
    m_outputKept = false;
    int result = 0;
    std::string reason;
    try {
        Transcode transcode(m_options, Transcode::Progress{stopRequested, secondsDone, totalSeconds, m_written},
                            m_safePoint);
        transcode.Run(job);
    } catch (const EngineFailure& failure) {
        result = ResultForFailure(failure.code);
        reason = failure.reason.empty() ? DefaultFailureReason(failure.code, job) : failure.reason;
        m_outputKept = failure.keepsOutput;
    } catch (const std::bad_alloc&) {
        result = -1;
        reason = DefaultFailureReason(-1, job);
    }
    // The strings and buffers of the option block go with the conversion.
    m_options.formatName.clear();
    m_options.videoCodecName.clear();
    m_options.audioCodecName.clear();
    m_options.videoFilter.clear();
    if (stopRequested)
        return 1;
    if (result != 0) {
        // The conversion's log ends with why it failed: every FFmpeg object
        // is gone by now, so nothing comes after this line.
        m_failureReason = reason;
        log.Line(m_failureReason);
    }
    return result;
}

std::vector<std::string> CFFmpeg::CreatedOutputs() const
{
    return m_written.Files();
}

std::string CFFmpeg::UnfinishedOutput() const
{
    return m_written.Unfinished();
}

void CFFmpeg::EndLog()
{
    EngineLog::EndRedirect();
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
