// Reading the engine's thread count from the environment's decimal text.
#include "worker/EngineThreads.h"

#include <cstdlib>

#include "common/JobProtocol.h"

int EngineThreadsFromText(const char* text)
{
    constexpr int kOneThread = 1;
    if (!text || !*text)
        return kOneThread;
    int value = 0;
    for (const char* c = text; *c; ++c) {
        // Any non-digit, including a sign or a space, falls back to one thread: "4 " gives 1.
        if (*c < '0' || *c > '9')
            return kOneThread;
        value = value * 10 + (*c - '0');
        // Checking after each digit keeps the value at most ten times the ceiling plus nine, even
        // for a long run of digits.
        if (value > kWorkerThreadsCeiling)
            return kOneThread;
    }
    return value;
}

int EngineThreadsFromEnvironment()
{
    return EngineThreadsFromText(std::getenv(kWorkerThreadsVariable));
}
