#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// One thread as the thread library sees it: a start gate (threads are created
// held and run only once started), a suspend gate and an end request. A
// thread cannot be stopped or killed safely from outside here, so suspending
// and ending are requests the thread honours at its safe points (see
// SafePoint); a thread never stops while it holds a lock, because it stops
// only where its own code asks for it.
class PlatformThread : public std::enable_shared_from_this<PlatformThread> {
public:
    using Body = std::function<void()>;

    // Starts an OS thread that waits at its start gate and then runs the body
    // (also when its end was requested before the start, so that the body can
    // clean up; it should then do no work). Null when the thread could not be
    // created. stackBytes 0 keeps the default stack.
    static std::shared_ptr<PlatformThread> CreateHeld(Body body, size_t stackBytes);
    // The gate of the calling thread when it was not created here (the main
    // thread, an attached thread). Its body is the caller's own code.
    static std::shared_ptr<PlatformThread> AdoptCurrent();
    // Forgets the calling thread's gate (the reverse of AdoptCurrent).
    static void ForgetCurrent();
    // The gate of the calling thread; null for a thread unknown here.
    static std::shared_ptr<PlatformThread> Current();
    // The operating system's id of the calling thread.
    static uint32_t CurrentId();

    // Called by a thread at a point where it holds no lock and may stop:
    // blocks while the thread is suspended; true to go on, false when its end
    // was requested (the caller then winds down and returns without further
    // work). A thread unknown here always goes on.
    static bool SafePoint();
    // True when the calling thread's end was requested.
    static bool CurrentEndRequested();

    uint32_t Id() const { return m_id; }
    // True for a thread created by CreateHeld (its end can be awaited).
    bool OwnsEntry() const { return m_ownsEntry; }

    // Opens the start gate; false when it was already open.
    bool Start();
    void Suspend();
    void Resume();
    // Asks the thread to end: opens both gates and wakes an end-aware wait.
    void RequestEnd();
    bool EndRequested() const;
    bool HasEnded() const;
    // Waits until the thread's body has returned, at most timeoutMs; stops
    // early when the calling thread's own end is requested. True when ended.
    bool WaitEnded(int timeoutMs);

    // The thread's scheduling niceness (-20..19); 0 when the call succeeded,
    // -1 when it was refused (raising it needs a privilege).
    int SetNice(int nice);
    // The niceness of the calling thread.
    static int CurrentNice();

    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;
    ~PlatformThread() = default;

private:
    friend class EndAwareWait;
    PlatformThread() = default;
    static void* Entry(void* self);

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;             // gates and the end, under m_mutex
    uint32_t m_id = 0;                        // under m_mutex until published
    bool m_idKnown = false;                   // under m_mutex
    bool m_started = false;                   // under m_mutex
    bool m_suspended = false;                 // under m_mutex
    std::atomic<bool> m_endRequested{false};  // set once; read anywhere
    bool m_ended = false;                     // under m_mutex
    bool m_ownsEntry = false;                 // fixed at creation
    Body m_body;                              // run once by Entry
    // The end-aware wait the thread is in, woken by RequestEnd. m_waitLock
    // is taken alone or before the wait's own mutex, never inside another.
    std::mutex m_waitLock;
    std::mutex* m_waitMutex = nullptr;            // under m_waitLock
    std::condition_variable* m_waitCv = nullptr;  // under m_waitLock
    std::shared_ptr<PlatformThread> m_keepAlive;  // held by the running thread
};

// Registers a wait of the calling thread (on the given mutex and condition
// variable) so that an end request for the thread wakes it. The waiter keeps
// Ended() in its wait predicate, read under the same mutex.
class EndAwareWait {
public:
    EndAwareWait(std::mutex& mutex, std::condition_variable& cv);
    ~EndAwareWait();
    EndAwareWait(const EndAwareWait&) = delete;
    EndAwareWait& operator=(const EndAwareWait&) = delete;

    // True when the calling thread's end was requested.
    bool Ended() const;

private:
    std::shared_ptr<PlatformThread> m_self;
};

}  // namespace platform
