#pragma once
#include <cstdint>
#include <pthread.h>
#include <time.h>

// Helpers for process-shared, robust objects living in shared memory.
// Internal to the platform layer.
namespace robust {

enum class LockResult { Locked, Recovered, Timeout, Failed };

// Initialises a process-shared robust mutex (recursive when asked).
bool InitMutex(pthread_mutex_t* m, bool recursive);

// Locks `m`, waiting at most timeoutMs (negative: without limit). A mutex
// whose owner died is made consistent and counts as locked (Recovered).
LockResult Lock(pthread_mutex_t* m, int timeoutMs);
void Unlock(pthread_mutex_t* m);

// Absolute monotonic deadline timeoutMs from now.
timespec DeadlineAfter(int timeoutMs);

// A generation word: the way a waiter sleeps until the state that a robust
// mutex guards has changed. The changer bumps the word under the mutex and
// wakes every sleeper after unlocking; a waiter reads the word under the
// mutex, unlocks and sleeps only while the word still has that value.
//
// Unlike a process-shared condition variable, the word keeps no record of
// its sleepers: a waiter that is killed while it sleeps leaves nothing
// behind that a later wake-up would wait for.
//
// Bumps the word (call with the guarding mutex held).
void BumpGeneration(uint32_t* word);
// Wakes every process sleeping on the word.
void WakeAll(uint32_t* word);
// Reads the word (call with the guarding mutex held).
uint32_t LoadGeneration(uint32_t* word);
// Sleeps while the word equals `seen`, until the deadline (`forever`: no
// deadline) or a wake-up; never more than a second at a time. Returns false
// once the deadline has passed. Call without the guarding mutex.
bool SleepWhileUnchanged(uint32_t* word, uint32_t seen, const timespec& deadline, bool forever);

}  // namespace robust
