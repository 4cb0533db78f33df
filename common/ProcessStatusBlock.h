#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// The named block through which one worker reports its state and progress;
// named by the worker's process id in decimal. Written by the worker (and by
// the window program when it creates the block, and when it has ended the
// worker itself); read by the window program.
struct ProcessStatusBlock {
    int32_t pid;           // the worker's process id
    int32_t state;         // JobState
    int32_t status;        // JobStatus
    int32_t heartbeat;     // +1 with every report sent while Converting
    int32_t secondsDone;   // written while Converting
    int32_t totalSeconds;  // written while Converting
};
static_assert(offsetof(ProcessStatusBlock, pid) == 0);
static_assert(offsetof(ProcessStatusBlock, state) == 4);
static_assert(offsetof(ProcessStatusBlock, status) == 8);
static_assert(offsetof(ProcessStatusBlock, heartbeat) == 12);
static_assert(offsetof(ProcessStatusBlock, secondsDone) == 16);
static_assert(offsetof(ProcessStatusBlock, totalSeconds) == 20);
static_assert(sizeof(ProcessStatusBlock) == 24);

// Field access across processes, for this block and the job block alike:
// each 32-bit field is read and written whole (a report may still pair
// fields written at different moments).
inline int32_t LoadStatusField(const int32_t& field)
{
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(field)).load(std::memory_order_acquire);
}
inline void StoreStatusField(int32_t& field, int32_t value)
{
    std::atomic_ref<int32_t>(field).store(value, std::memory_order_release);
}
// A copy of all six fields.
inline ProcessStatusBlock LoadStatusBlock(const ProcessStatusBlock& block)
{
    return {LoadStatusField(block.pid),       LoadStatusField(block.state),       LoadStatusField(block.status),
            LoadStatusField(block.heartbeat), LoadStatusField(block.secondsDone), LoadStatusField(block.totalSeconds)};
}
