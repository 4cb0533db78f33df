#pragma once
// One conversion from one input to one output (or a series of split parts):
// the pipeline that CFFmpeg::Convert runs. Every FFmpeg object it holds has
// its owner here, so that any failure, raised from any depth as an
// EngineFailure, releases everything on the way out.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ConvertJob.h"
#include "engine/FFmpegPtr.h"
#include "engine/InputFile.h"
#include "engine/JobRules.h"
#include "engine/TranscodeOptions.h"
#include "engine/WrittenOutputs.h"

// A decoded frame that belongs to a later split part than the current one,
// with its timestamp and duration (microseconds of the conversion).
struct HeldFrame {
    FramePtr frame;
    int64_t pts = 0;
    int64_t duration = 0;
};

// One stream of the input as the conversion uses it: its decoder, where it
// stands, and the frames it holds back for the next split part.
struct InputStream {
    AVStream* st = nullptr;
    CodecContextPtr dec;
    FramePtr frame;
    bool discarded = false;
    int rotation = 0;             // clockwise turn that shows the picture upright
    bool used = false;            // taken by an output stream
    bool packetRead = false;      // the input delivered a packet of this stream
    bool decodingNeeded = false;  // feeds an encoder
    int64_t pts = 0;              // current timestamp, microseconds
    int64_t nextPts = AV_NOPTS_VALUE;

    // Split parts. Frames of this stream at or past the current part's end
    // wait here for the next part; once one has come, nothing more of this
    // stream belongs to the current part.
    std::deque<HeldFrame> held;
    bool partDone = false;
    int64_t deliveredEnd = INT64_MIN;  // end of what the current part received, microseconds
    bool drained = false;              // the decoder has given out its last frame
};

// One stream of the output being written: its encoder (or a stream copy),
// the video filter graph, the audio resampler and sample FIFO, and counts.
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
    // Split outputs at a constant rate: the latest picture, given to the
    // encoder step once the next one has come, or once its part or the input
    // has ended, when it is known how long it is to be shown.
    FramePtr pending;
    int64_t pendingEnd = INT64_MIN;  // where it ends, microseconds of input; INT64_MIN unknown
    int64_t dropped = 0;
    int64_t repeated = 0;

    // Audio.
    SwrPtr swr;
    bool swrResamples = false;
    int swrInFormat = -1, swrInChannels = 0, swrInRate = 0;
    bool resampleNeeded = false;
    AudioFifoPtr fifo;
    int64_t nextAudioPts = 0;  // first sample not yet given to the encoder
    // The muxer lays the audio into the pictures by its bytes, not by its
    // timestamps (DV): the samples run unbroken from the part's start to its
    // last picture's end, silence standing in where the input has none.
    bool unbrokenAudio = false;

    // Subtitles.
    std::vector<uint8_t> subtitleBuffer;

    // Frames or samples written (encoder time base) and frames counted.
    int64_t syncOpts = 0;
    int64_t frameNumber = 0;
    // Bytes handed to the muxer in the current part.
    int64_t bytesOut = 0;
    // The encoder's output in the current part: how far in time its packets
    // reach (microseconds from the part's start), where its first packet
    // ends, and the bytes of the packets after that one. What it has not
    // given back yet, up to where the part would end, counts towards the
    // part's size at its bytes per second.
    int64_t encodedEnd = INT64_MIN;
    int64_t firstEncodedEnd = INT64_MIN;
    int64_t bytesAfterFirst = 0;
    // Stream copy: waiting for the first key packet.
    bool seenKey = false;
};

class Transcode {
public:
    // The engine's progress and stop fields and its record of the output
    // files, written and read across threads.
    struct Progress {
        std::atomic<int>& stopRequested;
        std::atomic<int>& secondsDone;
        std::atomic<int>& totalSeconds;
        WrittenOutputs& outputs;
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
    // True when the input's index lists samples whose bytes lie past the end
    // of the file (MP4 and QuickTime).
    bool IndexedSamplesUnread() const;
    // True when the input is Matroska or WebM and ends inside an element
    // whose stated size runs past the end of the file.
    bool ElementRunsPastEnd() const;
    // True, with the reason in the log, when the input ended clearly before
    // the end its container states, before the last sample its index lists,
    // or inside an element that states more bytes than the file holds.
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

    // Split parts: where the current part ends, and what waits for the next.
    void StartPart();
    bool PartComplete();
    LoopEnd EndOfInput();
    void DrainIdleDecoders();
    bool HoldsPacketsOf(const InputStream& ist) const;
    bool AnythingHeld() const;
    bool NextPartLongerThanAFrame();
    void ReplayHeldFrames();
    void HoldPacket(InputStream& ist, AVPacket* pkt);
    bool BelongsToLaterPart(InputStream& ist, const AVPacket* pkt) const;
    int64_t PacketTime(const InputStream& ist, const AVPacket* pkt) const;
    int64_t LatestDelivered() const;
    int64_t EstimatedPartSize() const;
    // Notes how far an encoder's packet (in the encoder's time base) reaches.
    void CountEncodedPacket(OutputStream& ost, const AVPacket* pkt);
    // Keeps the bytes per second of the finished part's encoders.
    void KeepPartRates();
    // An encoder's bytes per second in the current part: what its packets
    // after the first show, weighed against the rate expected of it (the
    // last finished part's, at most the encoder's own bit rate).
    double BytesPerSecond(const OutputStream& ost, int kind) const;
    OutputStream* EncoderOf(const InputStream& ist) const;
    const InputStream* CopiedVideoSource() const;
    // The output's pictures at a constant rate: a part ends on the boundary
    // between two of them, so that it holds the pictures of its own time.
    const OutputStream* VideoEncoder() const;
    // The part's end for a limit reached at `at` (microseconds of input):
    // the nearest picture boundary of the output, or with `after` the first
    // one at or after `at` and after every picture already written.
    int64_t PictureBoundary(int64_t at, bool after) const;
    // Pictures of the current part's time, in the encoder's time base;
    // INT64_MAX while the part has no end.
    int64_t PartPictures(const OutputStream& ost) const;
    // Gives a decoded frame to the current part, or holds it (or the part of
    // an audio frame past the end) for the next one.
    void DeliverFrame(InputStream& ist, OutputStream& ost, AVFrame* frame, int64_t pts, int64_t duration);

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
    // `duration`: how long the picture is shown (microseconds; 0 unknown).
    void VideoFrame(OutputStream& ost, AVFrame* frame, int64_t pts, int64_t duration);
    // Where the pictures of a part end after its last one, in places of the
    // encoder's time base: at a constant rate at `least`, and never past
    // `most`.
    struct LastPlaces {
        int64_t least = 0;
        int64_t most = 0;
    };
    // `end`: the picture is the last of its part.
    void EncodeVideo(OutputStream& ost, AVFrame* picture, const LastPlaces* end = nullptr);
    // Gives the pending picture of a split output to the encoder step as
    // the last of its part.
    void EncodePendingPicture(OutputStream& ost);
    // True when the muxer keeps a constant picture rate: pictures are
    // repeated or dropped to keep it (not so with variable rates).
    bool ConstantRate() const;
    void FlushVideoEncoder(OutputStream& ost);

    // Audio, subtitle and copy path.
    void AudioFrame(OutputStream& ost, AVFrame* frame, int64_t pts);
    void SetUpResampler(OutputStream& ost, const AVFrame* frame);
    void EncodeFromFifo(OutputStream& ost, bool last);
    // Unbroken audio: silence up to the sample `due`, or the number of this
    // block's samples that lie before what the stream already holds.
    int64_t KeepAudioUnbroken(OutputStream& ost, int64_t due);
    void WriteSilence(OutputStream& ost, int64_t samples);
    // Where the part's pictures end, in samples of `audio`; -1 without video.
    int64_t PicturesEnd(const OutputStream& audio) const;
    void EncodeAudioFrame(OutputStream& ost, AVFrame* frame);
    void FlushAudioEncoder(OutputStream& ost);
    void SubtitleOut(OutputStream& ost, AVSubtitle* sub);
    void CopyPacket(OutputStream& ost, InputStream& ist, const AVPacket* pkt);

    // Sends a frame (nullptr drains) and writes every packet that comes out.
    void EncodeAndWrite(OutputStream& ost, const AVFrame* frame);
    void WritePacket(OutputStream& ost, AVPacket* pkt);
    // Ends the conversion for a write to the current output that failed.
    [[noreturn]] void FailWriting(int ret, const std::string& what);
    // Why a write to the current output failed: the file's own error names
    // the file, its folder and the system's reason; a muxer that refused
    // `what` is named as the format's refusal.
    std::string WriteFailureReason(int ret, const char* action, const std::string& what) const;
    // The failure sentence for an encoder (its kind and name) that failed.
    static std::string EncoderFailureReason(const OutputStream& ost, const char* action, int ret);

    TranscodeOptions& m_opt;
    Progress m_progress;
    std::function<void()> m_safePoint;

    InputFile m_inputFile;  // outlives m_input, which reads through it
    InputContextPtr m_input;
    std::vector<std::unique_ptr<InputStream>> m_inputStreams;
    int64_t m_inputOffset = 0;  // microseconds added to every input timestamp
    bool m_inputEof = false;
    int64_t m_inputReached = 0;  // end of the furthest packet read, microseconds
    bool m_anyPacket = false;    // at least one packet processed in the conversion
    int64_t m_partPackets = 0;   // packets processed in the current part

    OutputContextPtr m_output;
    std::vector<std::unique_ptr<OutputStream>> m_outputStreams;
    const AVOutputFormat* m_partFormat = nullptr;  // the muxer of the first part
    const AVCodec* m_partVideoCodec = nullptr;     // encoders of the first part
    const AVCodec* m_partAudioCodec = nullptr;
    std::string m_containerKey;
    PacketPtr m_readPacket;
    // Split parts (converting thread only).
    int64_t m_partEnd = INT64_MAX;         // microseconds of input where the current part ends; INT64_MAX open
    bool m_lastPart = false;               // no further part: the rest of the input goes into this one
    std::deque<PacketPtr> m_heldPackets;   // read for a later part, in reading order
    std::deque<PacketPtr> m_replay;        // held packets the current part takes before reading on
    int64_t m_heldPacketsEnd = INT64_MIN;  // latest timestamp among the held packets
    int64_t m_partHeaderBytes = 0;         // bytes of the part's header
    double m_bytesPerSecond[2] = {0, 0};   // video, audio: encoders' rate in the last finished part
};
