#pragma once
#include <map>
#include <string>
#include <vector>

namespace qxtest {

// Runs a program with arguments (no shell), captures standard output and,
// when `err` is given, standard error. Returns the exit code, or -1 when it
// could not be run.
int RunProgram(const std::vector<std::string>& argv, std::string* out = nullptr, std::string* err = nullptr);

// One stream as ffprobe describes it, with typed reads of its fields.
struct ProbeStream {
    std::map<std::string, std::string> fields;  // ffprobe's own names
    std::string Get(const std::string& key) const;
    int Int(const std::string& key) const;
    double Double(const std::string& key) const;
    std::string Type() const { return Get("codec_type"); }
    std::string Codec() const { return Get("codec_name"); }
};

// What ffprobe says of a file; ok is false when it could not read it.
struct ProbeResult {
    bool ok = false;
    std::map<std::string, std::string> format;
    std::vector<ProbeStream> streams;

    std::string FormatName() const;
    double Duration() const;                                  // seconds, from the container
    const ProbeStream* First(const std::string& type) const;  // "video", "audio", ...
    int Count(const std::string& type) const;
};

ProbeResult Probe(const std::string& path);

// One stream of a file decoded from start to end: the timestamps its decoded
// frames cover (seconds, as the container counts them).
struct PlayedStream {
    int index = -1;
    std::string type;  // "video", "audio", ...
    int frames = 0;
    double start = 0;  // the first frame's timestamp
    double end = 0;    // the last frame's timestamp plus its duration
};

// What decoding every stream of a file showed.
struct PlayResult {
    bool ran = false;    // ffprobe could be run and opened the file
    std::string errors;  // what the demuxer and decoders complained of; empty when nothing
    std::vector<PlayedStream> streams;

    const PlayedStream* First(const std::string& type) const;
    // The earliest start and the latest end over every stream with frames.
    double Start() const;
    double End() const;
};

// Decodes every frame of every stream of the file with ffprobe, as a player
// would, and reports where each stream's frames lie.
PlayResult Play(const std::string& path);

// Decodes one video frame at time t and returns its pixels as packed RGB24.
bool GrabFrameRgb(const std::string& path, double t, int width, int height, std::vector<unsigned char>* rgb);

}  // namespace qxtest
