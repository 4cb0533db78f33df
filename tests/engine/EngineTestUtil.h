#pragma once
#include <string>

#include "common/ConvertJob.h"
#include "support/Probe.h"

class CFFmpeg;

// What the engine test programs share: a job as the window program writes it,
// a conversion run as the worker runs it, file bytes, and frame rates.
namespace enginetest {

// A job as the window program writes it for a profile, every value "keep".
ConvertJob MakeJob(const std::string& source, const std::string& output, const std::string& container,
                   const std::string& videoCodec, const std::string& audioCodec);

// ResetOptions, RegisterAll and Convert, as the worker calls them.
int RunConvert(CFFmpeg& engine, const ConvertJob& job);

// A whole file's bytes (empty when it cannot be read), and a file written
// anew with the given bytes.
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

// ffprobe's r_frame_rate as a number.
double FrameRate(const qxtest::ProbeStream& stream);

}  // namespace enginetest
