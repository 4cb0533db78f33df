#pragma once
#include <cstdint>

// How many threads a worker's engine gives its decoders and encoders.
//
// The cores are shared among the conversions that will run at once: a lone
// file gets the whole machine, a full queue an equal share each. Each share
// is half as large again as its cores, as FFmpeg's own automatic choice for
// encoders is, because a conversion has stretches that one thread does alone
// (reading, filtering, writing) and would leave its cores idle there.
// Never fewer than 1; never more than kMaxWorkerThreads, so that a machine
// with many cores does not multiply each worker's frame buffers.
inline constexpr int32_t kMaxWorkerThreads = 16;
int32_t WorkerThreadCount(int32_t cores, int32_t conversionsAtOnce);
