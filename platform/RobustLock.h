#pragma once
#include <pthread.h>
#include <time.h>

// Helpers for process-shared, robust pthread objects living in shared
// memory. Internal to the platform layer.
namespace robust {

enum class LockResult { Locked, Recovered, Timeout, Failed };

// Initialises a process-shared robust mutex (recursive when asked).
bool InitMutex(pthread_mutex_t* m, bool recursive);
// Initialises a process-shared condition variable on the monotonic clock.
bool InitCond(pthread_cond_t* c);

// Locks `m`, waiting at most timeoutMs (negative: without limit). A mutex
// whose owner died is made consistent and counts as locked (Recovered).
LockResult Lock(pthread_mutex_t* m, int timeoutMs);
void Unlock(pthread_mutex_t* m);

// Absolute monotonic deadline timeoutMs from now.
timespec DeadlineAfter(int timeoutMs);
// Waits on `c` (with `m` held) until the deadline or a wake-up; a waiter
// never sleeps more than a second at a time, so a lost wake-up costs at
// most that. Returns false on time-out. `m` is held again on return.
bool WaitUntil(pthread_cond_t* c, pthread_mutex_t* m, const timespec& deadline, bool forever);

}  // namespace robust
