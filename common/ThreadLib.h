#pragma once
#include <cstdint>
#include <string>

// The thread library: every thread the programs create besides the main
// thread is created through it. Threads are named by their operating-system
// thread id and kept in a table of 1999 buckets.
//
// Suspending and ending a thread: a thread is never stopped or killed from
// outside. ThreadSuspend closes the thread's gate and ThreadTerminate asks it
// to end; the thread honours both at its safe points, places where it holds
// no lock and calls ThreadSafePoint():
//   - while the thread is suspended the call blocks; ThreadResume lets it on;
//   - once the thread's end has been requested the call returns false and the
//     thread must return from its routine at once, doing no further work.
// A thread's waits on a CSemLock also give up (result 0) when its end is
// requested. A thread that never passes a safe point can be neither
// suspended nor ended.
//
// All operations return plain integers; every one needs ThreadLibInit first.

// A thread's routine: its result becomes the thread's result.
using ThreadRoutine = unsigned int (*)(void* argument);
// Frees the argument of a thread that owns it (see ThreadCreateOwning).
using ThreadRelease = void (*)(void* argument);

// A rendezvous message: four 32-bit words; the second holds a thread id, the
// third and fourth the payload.
using ThreadMessage = uint32_t[4];

constexpr int ThreadLibBucketCount = 1999;

// Priority levels of ThreadSetPriority.
enum ThreadPriorityLevel : int {
    ThreadPriorityLowest = 0,
    ThreadPriorityBelowNormal = 1,
    ThreadPriorityNormal = 2,
    ThreadPriorityAboveNormal = 3,
    ThreadPriorityHighest = 4,
};

// Start-up of a program: ThreadLibInit (nothing else needs starting here; the
// table always has 1999 buckets). 1 on success, else 0.
int ThreadLibStartup(int bucketCount);
// Resets the library, registers the calling thread as the main thread;
// returns its id, 0 on failure. Called again while initialised it changes
// nothing and returns the main thread's id.
uint32_t ThreadLibInit();
// Waits at most 2000 ms for threads ending at that moment, then frees the
// table; threads that end later skip their clean-up. Returns 1.
int ThreadLibShutdown();

// Creates a thread held before its routine; it runs once ThreadStart is
// called. Returns its id, 0 on failure.
uint32_t ThreadCreate(ThreadRoutine routine, void* argument);
uint32_t ThreadCreateWithStack(ThreadRoutine routine, void* argument, int stackKb);
// As ThreadCreate, but the thread owns its argument: release(argument) is
// called exactly once, on the thread after its routine has returned (or left
// through an exception), or in place of the routine when the thread is ended
// before the routine ran. The routine only borrows the argument. When the
// thread cannot be created the argument is released as well, so the caller
// never frees it.
uint32_t ThreadCreateOwning(ThreadRoutine routine, void* argument, ThreadRelease release);
// Runs a created thread: 1 when it was held and is now running, else 0.
int ThreadStart(uint32_t id);
// Closes the thread's gate: it stops at its next safe point. 1 when the id
// is registered, else 0.
int ThreadSuspend(uint32_t id);
// Opens the thread's gate (also when it is not suspended): 1 when the id is
// registered, else 0.
int ThreadResume(uint32_t id);
// Asks the thread to end and forgets it (its record is removed at once and
// its message partners are woken); then waits up to 2000 ms for it to reach
// its next safe point and end (not when a thread ends itself, and no longer
// once the caller's own end is requested). 1 when the request was made, 0
// when the id is not registered or the thread is not one the library runs
// (the main thread, an attached thread).
int ThreadTerminate(uint32_t id);
// Replaces the thread's name by a copy: 1 when done, else 0.
int ThreadSetName(uint32_t id, const char* name);
// Level 0 (lowest) to 4 (highest), through the thread's nice value relative
// to the process's niceness at ThreadLibInit: +10, +5, 0, -5, -10 (within
// -20..19). 1 when the system accepted it; 0 when it refused (raising the
// priority needs a privilege), the id is not registered or the level is
// above 4.
int ThreadSetPriority(uint32_t id, int level);
// 1 when the id is registered, else 0.
int ThreadExists(uint32_t id);
// Registers the calling thread (not created by the library) as running: 1,
// or 0 when it is registered already.
int ThreadAttachCurrent();
// Unregisters and frees the calling thread's record.
void ThreadDetachCurrent();
// The number of registered threads.
int ThreadCount();
// The id of the calling thread.
uint32_t ThreadCurrentId();

// The safe point of the calling thread (see above): true to go on, false when
// its end was requested. Never call it while holding a lock.
bool ThreadSafePoint();

// Message rendezvous. Send: the sender's id goes into message[1]; waits for
// the target's reply; result: the replier's id, 0 after a time-out, when the
// target ended first or when either thread is not registered.
uint32_t ThreadSendMessage(ThreadMessage message, uint32_t targetId);
uint32_t ThreadSendMessageTimeout(ThreadMessage message, uint32_t targetId, int timeoutMs);
// Receive: fills buffer[1..3] with the sender's id and payload; result: the
// sender's id, 0 after a time-out.
uint32_t ThreadReceiveMessage(ThreadMessage buffer);
uint32_t ThreadReceiveMessageTimeout(ThreadMessage buffer, int timeoutMs);
// Reply to a sender waiting for the calling thread (or for replierId): the
// replier's id goes into answer[1], answer[1..3] into the sender's message.
// 1 when the sender was waiting for this reply, else 0.
int ThreadReplyMessage(ThreadMessage answer, uint32_t senderId);
int ThreadReplyMessageFrom(ThreadMessage answer, uint32_t senderId, uint32_t replierId);

// The table's bucket of a thread id.
constexpr uint32_t ThreadBucket(uint32_t id)
{
    return static_cast<uint32_t>((id >> 3) * 0x9E3779B1u) % ThreadLibBucketCount;
}

// The event-log text of an exception that escaped a thread: the prefix
// "ThreadLib::Thread Exception::" and the thread's name (when it has one),
// at most 1023 bytes.
std::string ThreadExceptionText(const char* threadName);
