#pragma once
// One conversion from one input to one output (or a series of split parts):
// the pipeline that CFFmpeg::Convert runs. Every FFmpeg object it holds has
// its owner here, so that any failure, raised from any depth as an
// EngineFailure, releases everything on the way out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ConvertJob.h"
#include "engine/FFmpegPtr.h"
#include "engine/JobRules.h"
#include "engine/TranscodeOptions.h"

struct InputStream {
    AVStream* st = nullptr;
    CodecContextPtr dec;
    FramePtr frame;
    bool discarded = false;
    int rotation = 0;               // clockwise turn that shows the picture upright
    bool used = false;              // taken by an output stream
    bool decodingNeeded = false;    // feeds an encoder
    int64_t pts = 0;                // current timestamp, microseconds
    int64_t nextPts = AV_NOPTS_VALUE;
};

struct OutputStream {
    AVStream* st = nullptr;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    InputStream* source = nullptr;
    const AVCodec* codec = nullptr;
    CodecContextPtr enc;
    bool copy = false;
    PacketPtr pkt;

    // Video.
    Rational wishedRate;
    float frameAspectRatio = 0;
    std::string filterText;
    FilterGraphPtr graph;
    AVFilterContext* bufferSrc = nullptr;   // owned by graph
    AVFilterContext* bufferSink = nullptr;  // owned by graph
    FramePtr filtered;
    int64_t dropped = 0;
    int64_t repeated = 0;

    // Audio.
    SwrPtr swr;
    bool swrResamples = false;
    int swrInFormat = -1, swrInChannels = 0, swrInRate = 0;
    bool resampleNeeded = false;
    AudioFifoPtr fifo;
    int64_t nextAudioPts = 0;       // first sample not yet given to the encoder

    // Subtitles.
    std::vector<uint8_t> subtitleBuffer;

    // Frames or samples written (encoder time base) and frames counted.
    int64_t syncOpts = 0;
    int64_t frameNumber = 0;
    // Stream copy: waiting for the first key packet; end of the written data.
    bool seenKey = false;
    double copyEnd = 0;             // seconds of output
};

class Transcode {
public:
    // The engine's progress and stop fields, written and read across threads.
    struct Progress {
        std::atomic<int>& stopRequested;
        std::atomic<int>& secondsDone;
        std::atomic<int>& totalSeconds;
    };

    Transcode(TranscodeOptions& options, Progress progress, std::function<void()> safePoint);
    ~Transcode();
    Transcode(const Transcode&) = delete;
    Transcode& operator=(const Transcode&) = delete;

    // The whole conversion; a failure raises EngineFailure.
    void Run(const ConvertJob& job);

private:
    // Input and container.
    void OpenInput(const std::string& path, const std::string& videoCodecKey);
    void ChooseContainer(const std::string& containerKey);
    std::vector<Rational> InputVideoRates() const;
    // Where the input's kept streams end by its container, microseconds in
    // the conversion's time; 0 unknown.
    int64_t StatedInputEnd() const;
    // True, with the reason in the log, when the input ended clearly before
    // the end its container states.
    bool InputCutOff() const;

    // Loop and parts.
    void TranscodeParts(const std::string& outputPath);
    enum class LoopEnd { InputDone, Limit, Stopped };
    LoopEnd PacketLoop();
    // Reads the next packet of a used stream with its timestamps shifted into
    // the conversion's time; nullptr when it was dropped or the input ended.
    InputStream* ReadPacket(AVPacket* pkt);
    bool ProcessPacket(InputStream& ist, AVPacket* pkt);
    // Takes every frame the decoder has ready through the encoders of its
    // output streams; returns how many there were.
    int ReceiveFrames(InputStream& ist);
    void FlushDecoders();
    void FlushEncoders();
    void FinishPart();
    double StreamPosition(const OutputStream& ost) const;

    // Output set-up (per part).
    void SetUpOutput(const std::string& path, bool firstPart);
    void NewVideoStream(const char* filename);
    void NewAudioStream(const char* filename);
    void NewSubtitleStream(const InputStream& source);
    void MapStreams();
    void PrepareStreams();
    void OpenCodecs(bool firstPart);
    void CopyChapters();

    // Video path.
    void BuildFilterGraph(OutputStream& ost);
    void VideoFrame(OutputStream& ost, AVFrame* frame);
    void EncodeVideo(OutputStream& ost, AVFrame* picture);
    void FlushVideoEncoder(OutputStream& ost);

    // Audio, subtitle and copy path.
    void AudioFrame(OutputStream& ost, AVFrame* frame);
    void SetUpResampler(OutputStream& ost, const AVFrame* frame);
    void EncodeFromFifo(OutputStream& ost, bool last);
    void EncodeAudioFrame(OutputStream& ost, AVFrame* frame);
    void FlushAudioEncoder(OutputStream& ost);
    void SubtitleOut(OutputStream& ost, AVSubtitle* sub);
    void CopyPacket(OutputStream& ost, InputStream& ist, const AVPacket* pkt);

    // Sends a frame (nullptr drains) and writes every packet that comes out.
    void EncodeAndWrite(OutputStream& ost, const AVFrame* frame);
    void WritePacket(OutputStream& ost, AVPacket* pkt);

    TranscodeOptions& m_opt;
    Progress m_progress;
    std::function<void()> m_safePoint;

    InputContextPtr m_input;
    std::vector<std::unique_ptr<InputStream>> m_inputStreams;
    int64_t m_inputOffset = 0;      // microseconds added to every input timestamp
    bool m_inputEof = false;
    int64_t m_inputReached = 0;     // end of the furthest packet read, microseconds
    bool m_anyPacket = false;       // at least one packet processed in the conversion
    int64_t m_partPackets = 0;      // packets processed in the current part

    OutputContextPtr m_output;
    std::vector<std::unique_ptr<OutputStream>> m_outputStreams;
    const AVOutputFormat* m_partFormat = nullptr;  // the muxer of the first part
    const AVCodec* m_partVideoCodec = nullptr;     // encoders of the first part
    const AVCodec* m_partAudioCodec = nullptr;
    std::string m_containerKey;
    PacketPtr m_readPacket;
    PacketPtr m_pendingPacket;      // the key packet that opens the next part
    bool m_hasPendingPacket = false;
};
