// A service thread's pause, cut short when the thread is told to end.
#include "ThreadNap.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "common/ThreadLib.h"

namespace {

constexpr int kNapSliceMs = 20;

}  // namespace

bool ThreadNap(int ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (!ThreadSafePoint())
            return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(left.count(), kNapSliceMs)));
    }
}
