#pragma once

// Outcome of waiting on a named object.
enum class WaitResult {
    Signaled,   // obtained
    Abandoned,  // a mutex obtained from an owner that died holding it
    Timeout,
    Failed,  // no object, or the system refused
};

// Time-out value that waits without limit.
constexpr int kWaitForever = -1;

inline bool WaitSucceeded(WaitResult r)
{
    return r == WaitResult::Signaled || r == WaitResult::Abandoned;
}
