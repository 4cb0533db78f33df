#include "engine/CFFmpeg.h"

CFFmpeg::CFFmpeg() : kind(TRANSCODER_FFMPEG) {}

CFFmpeg::~CFFmpeg() = default;

int CFFmpeg::ResetOptions()
{
    m_options = TranscodeOptions();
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

int CFFmpeg::GetMediaInfo(const std::string&, MediaInfo&)
{
    return 0;
}

int CFFmpeg::Convert(const ConvertJob&)
{
    return stopRequested ? 1 : -1;
}

void CFFmpeg::GetProgress(int& heartbeat, int& done, int& total)
{
    ++heartbeat;
    done = secondsDone;
    total = totalSeconds;
}

void CFFmpeg::SetSafePointHook(std::function<void()> hook)
{
    m_safePoint = std::move(hook);
}
