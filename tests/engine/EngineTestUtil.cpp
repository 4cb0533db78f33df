// Whole-file reads and writes, a job with every value "keep", one conversion
// as the worker runs it, and a stream's frame rate as a number.
#include "EngineTestUtil.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/CFFmpeg.h"

namespace enginetest {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

ConvertJob MakeJob(const std::string& source, const std::string& output, const std::string& container,
                   const std::string& videoCodec, const std::string& audioCodec)
{
    ConvertJob job;
    job.sourcePath = source;
    job.outputPath = output;
    job.containerKey = container;
    job.video.codecKey = videoCodec;
    job.video.frameRateText = "-1";
    job.audio.codecKey = audioCodec;
    return job;
}

int RunConvert(CFFmpeg& engine, const ConvertJob& job)
{
    engine.ResetOptions();
    engine.RegisterAll();
    return engine.Convert(job);
}

double FrameRate(const qxtest::ProbeStream& stream)
{
    std::string r = stream.Get("r_frame_rate");
    auto slash = r.find('/');
    if (slash == std::string::npos)
        return std::atof(r.c_str());
    double den = std::atof(r.substr(slash + 1).c_str());
    return den ? std::atof(r.substr(0, slash).c_str()) / den : 0;
}

}  // namespace enginetest
