#pragma once

// The number of threads the window program handed this worker for its
// engine's decoders and encoders, in its environment (kWorkerThreadsVariable):
// a decimal number from 0 (FFmpeg chooses) to kWorkerThreadsCeiling. A worker
// started without it, or with anything else in it, converts with one thread.
int EngineThreadsFromEnvironment();
int EngineThreadsFromText(const char* text);
