#include "EngineTestUtil.h"

namespace enginetest {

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

}  // namespace enginetest
