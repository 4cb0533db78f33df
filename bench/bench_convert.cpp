// Converts one file with the engine and prints the wall time, so that
// run_bench.sh can compare it with the ffmpeg command on equal settings.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/CFFmpeg.h"

int main(int argc, char** argv)
{
    if (argc != 13 && argc != 14) {
        std::fprintf(stderr,
                     "usage: %s SOURCE OUTPUT CONTAINER VIDEO_CODEC AUDIO_CODEC WIDTH HEIGHT FPS VIDEO_KBPS "
                     "AUDIO_KBPS SAMPLE_RATE CHANNELS [THREADS]\n",
                     argv[0]);
        return 2;
    }
    ConvertJob job;
    job.sourcePath = argv[1];
    job.outputPath = argv[2];
    job.containerKey = argv[3];
    job.video.codecKey = argv[4];
    job.audio.codecKey = argv[5];
    job.video.width = std::atoi(argv[6]);
    job.video.height = std::atoi(argv[7]);
    job.video.frameRateText = argv[8];
    job.video.bitrateKbps = std::atoi(argv[9]);
    job.audio.bitrateKbps = static_cast<float>(std::atof(argv[10]));
    job.audio.sampleRateHz = std::atoi(argv[11]);
    job.audio.channels = std::atoi(argv[12]);

    CFFmpeg engine;
    if (argc == 14)
        engine.SetThreadCount(std::atoi(argv[13]));  // else the engine's default, one thread
    engine.ResetOptions();
    engine.RegisterAll();
    const auto start = std::chrono::steady_clock::now();
    const int result = engine.Convert(job);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("result %d seconds %.3f\n", result, took.count());
    return result == 0 ? 0 : 1;
}
