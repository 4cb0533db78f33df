#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/CTranscoder.h"
#include "engine/TranscodeOptions.h"
#include "engine/WrittenOutputs.h"

// The conversion engine on the FFmpeg libraries. One object serves one
// conversion at a time; ResetOptions must run before each Convert.
class CFFmpeg : public CTranscoder {
public:
    CFFmpeg();
    ~CFFmpeg() override;
    CFFmpeg(const CFFmpeg&) = delete;
    CFFmpeg& operator=(const CFFmpeg&) = delete;

    int ResetOptions() override;
    int RegisterAll() override;
    int RequestStop() override;
    int GetMediaInfo(const std::string& path, MediaInfo& info) override;
    int Convert(const ConvertJob& job) override;
    void GetProgress(int& heartbeat, int& secondsDone, int& totalSeconds) override;

    // A function the converting thread calls once per packet, at the top of
    // the transcode loop, holding no engine lock: the worker's pause gate.
    // Set it before Convert; an empty function is not called.
    void SetSafePointHook(std::function<void()> hook);

    // The number of threads every decoder, encoder and the filter graph of a
    // conversion use: 1 (the default) one thread, 0 FFmpeg's own choice,
    // n > 1 n threads. Kept across ResetOptions; set it before Convert.
    void SetThreadCount(int count);

    // The output files the last (or running) Convert created, in order;
    // any thread.
    std::vector<std::string> CreatedOutputs() const;
    // The output file that the running or last Convert created and has not
    // finished properly (no trailer written): the one it writes, or the one
    // a failure left half-written; empty after a finished or stopped
    // conversion. Any thread.
    std::string UnfinishedOutput() const;
    // Ends the running Convert's log: no line of the engine reaches it any
    // more, so that a line the caller appends stays the last. For a process
    // that ends around a conversion. Any thread.
    void EndLog();
    // After a failed Convert: its outputs were written out properly and
    // stay (an input that was cut off); every other failure's outputs are
    // of no use.
    bool OutputKept() const { return m_outputKept; }
    // After a failed Convert: the plain sentence that says why, which is
    // also the last line it logged; empty after any other outcome.
    const std::string& FailureReason() const { return m_failureReason; }

    TRANSCODER_T kind;
    // The conversion's log file (UTF-8); nullptr: no log file. Not owned.
    // Set before ResetOptions.
    const char* logPath = nullptr;

private:
    friend class Transcode;

    // Written by RequestStop (any thread), cleared by ResetOptions, read by
    // the converting thread.
    std::atomic<int> stopRequested{0};
    // Written by the converting thread only, read by GetProgress.
    std::atomic<int> secondsDone{0};
    std::atomic<int> totalSeconds{0};

    TranscodeOptions m_options;         // converting thread only
    std::string m_logFile;              // copy of logPath taken by ResetOptions
    std::function<void()> m_safePoint;  // set before Convert, called by the converting thread
    int m_threadCount = 1;              // set before Convert, read by the converting thread
    WrittenOutputs m_written;           // written by the converting thread, read by any
    std::string m_failureReason;        // converting thread; read after Convert
    bool m_outputKept = false;          // converting thread; read after Convert
};
