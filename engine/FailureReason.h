#pragma once
// The plain sentences that end the log of a failed conversion: why it
// failed, naming the file or folder concerned and the system's own reason.
// English, like every line of the conversion log.
#include <string>
#include <vector>

#include "common/ConvertJob.h"

// FFmpeg's text for one of its error codes ("No space left on device").
std::string SystemReason(int averror);

// The input could not be opened, its streams read, or reading it went wrong
// (action: "open", "read the streams of", "read on in").
std::string InputFailureReason(const char* action, const std::string& path, int averror);
// The output file could not be created or written (action: "create",
// "write"): names the file and its folder.
std::string OutputFailureReason(const char* action, const std::string& path, int averror);
// The output format's muxer refused what it was given (what: "a packet of
// stream 1", "the streams", ...) while the file itself took every write: names
// the format and the output file.
std::string MuxerRefusalReason(const std::string& formatName, const std::string& formatLongName,
                               const std::string& what, const std::string& path, int averror);
// An encoder or decoder failed (role: "video encoder", "decoder of stream #1",
// ...; action: "refuses its settings", "failed on a frame", ...).
std::string CodecFailureReason(const std::string& role, const std::string& name, const char* action, int averror);
// Not a single packet of the input could be converted.
std::string NoPacketReason(const std::string& inputPath);
// The input ended before the end its container states; what could be read
// went properly into the outputs, which stay.
std::string CutOffReason(const std::string& inputPath, const std::vector<std::string>& outputs);
// The sentence of a failure code whose step gave no reason of its own
// (-1: out of memory).
std::string DefaultFailureReason(int code, const ConvertJob& job);
