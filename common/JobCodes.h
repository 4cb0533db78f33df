#pragma once
#include <cstdint>

// What a ServiceCommand asks for and what the shared block carries.
enum JobCommand : int32_t {
    JobCommand_Start = 1,
    JobCommand_Pause = 2,
    JobCommand_Stop = 3,
    JobCommand_Quit = 8,
    JobCommand_StartQueued = 9,
};

// The life of a queue row and of a worker.
enum JobState : int32_t {
    JobState_Idle = 0,
    JobState_Converting = 1,
    JobState_Queued = 2,
    JobState_QueuedPaused = 3,
    JobState_Paused = 4,
    JobState_Stopped = 5,
    JobState_Finished = 6,
    JobState_Failed = 7,
    JobState_Starting = 8,
};

// A row's status as the windows show it.
enum JobStatus : int32_t {
    JobStatus_None = 0,
    JobStatus_Converting = 1,
    JobStatus_Completed = 2,
    JobStatus_Failed = 3,
    JobStatus_Paused = 14,
    JobStatus_Waiting = 15,
    JobStatus_Stopped = 16,
};

// True for the states in which a worker's job is over for good: a final
// state is never left again.
constexpr bool IsFinalJobState(int32_t state)
{
    return state == JobState_Stopped || state == JobState_Finished || state == JobState_Failed;
}
