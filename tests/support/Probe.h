#pragma once
#include <map>
#include <string>
#include <vector>

namespace qxtest {

// Runs a program with arguments (no shell), captures standard output.
// Returns the exit code, or -1 when it could not be run.
int RunProgram(const std::vector<std::string>& argv, std::string* out = nullptr);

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

// Decodes one video frame at time t and returns its pixels as packed RGB24.
bool GrabFrameRgb(const std::string& path, double t, int width, int height, std::vector<unsigned char>* rgb);

}  // namespace qxtest
