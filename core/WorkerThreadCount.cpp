// The share of the cores per conversion, rounded up and clamped.
#include "core/WorkerThreadCount.h"

#include <algorithm>

int32_t WorkerThreadCount(int32_t cores, int32_t conversionsAtOnce)
{
    const int64_t available = std::max<int32_t>(cores, 1);
    const int64_t atOnce = std::max<int32_t>(conversionsAtOnce, 1);
    // ceil(1.5 * cores / atOnce)
    const int64_t share = (3 * available + 2 * atOnce - 1) / (2 * atOnce);
    return static_cast<int32_t>(std::clamp<int64_t>(share, 1, kMaxWorkerThreads));
}
