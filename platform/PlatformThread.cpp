// The thread gates: creating held pthreads, the calling thread's own record,
// the suspend and end requests honoured at SafePoint, waits that an end
// request wakes (EndAwareWait), and per-thread niceness.
#include "PlatformThread.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {
// Holds the calling thread's record; for a thread from CreateHeld, this reference keeps the record
// alive while its body runs.
thread_local std::shared_ptr<PlatformThread> t_current;
}

uint32_t PlatformThread::CurrentId()
{
    // The kernel thread id, which SetNice and CurrentNice pass to setpriority and getpriority.
    return static_cast<uint32_t>(::gettid());
}

std::shared_ptr<PlatformThread> PlatformThread::Current()
{
    return t_current;
}

std::shared_ptr<PlatformThread> PlatformThread::CreateHeld(Body body, size_t stackBytes)
{
    std::shared_ptr<PlatformThread> thread(new PlatformThread());
    thread->m_body = std::move(body);
    thread->m_ownsEntry = true;
    // The record points to itself until Entry takes this reference, so it outlives a caller that
    // drops its pointer early; each failure path clears it, or the object would never be freed.
    thread->m_keepAlive = thread;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        thread->m_keepAlive.reset();
        return nullptr;
    }
    // Nobody joins the thread; its end is seen through m_ended instead.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackBytes > 0) {
        if (stackBytes < static_cast<size_t>(PTHREAD_STACK_MIN))
            stackBytes = PTHREAD_STACK_MIN;
        pthread_attr_setstacksize(&attr, stackBytes);
    }
    pthread_t handle;
    int rc = pthread_create(&handle, &attr, &PlatformThread::Entry, thread.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        thread->m_keepAlive.reset();
        return nullptr;
    }
    // The id is known once the thread runs; it publishes it before its gate.
    std::unique_lock lock(thread->m_mutex);
    thread->m_cv.wait(lock, [&] { return thread->m_idKnown; });
    return thread;
}

void* PlatformThread::Entry(void* raw)
{
    auto* self = static_cast<PlatformThread*>(raw);
    std::shared_ptr<PlatformThread> keep;
    {
        std::unique_lock lock(self->m_mutex);
        // The reference moves to this thread's locals, so the record lives as long as the thread
        // does.
        keep = std::move(self->m_keepAlive);
        self->m_id = CurrentId();
        self->m_idKnown = true;
        self->m_cv.notify_all();
        // RequestEnd sets its flag and then notifies under this mutex, so this wait cannot miss
        // it.
        self->m_cv.wait(lock, [&] { return self->m_started || self->m_endRequested.load(); });
    }
    t_current = keep;
    // Marks the end also when the body leaves through pthread_exit.
    struct EndMark {
        PlatformThread* self;
        ~EndMark()
        {
            t_current.reset();
            {
                std::lock_guard lock(self->m_mutex);
                self->m_ended = true;
            }
            self->m_cv.notify_all();
        }
    } endMark{self};
    // Declared after endMark, so the body and what it captured are destroyed before m_ended is
    // set; keep goes last, after EndMark has used self.
    Body body = std::move(self->m_body);
    body();
    return nullptr;
}

std::shared_ptr<PlatformThread> PlatformThread::AdoptCurrent()
{
    if (t_current)
        return t_current;
    // An adopted record starts with its gate open and m_ownsEntry false, so WaitEnded on it
    // returns false at once; t_current alone keeps it alive.
    std::shared_ptr<PlatformThread> thread(new PlatformThread());
    thread->m_id = CurrentId();
    thread->m_idKnown = true;
    thread->m_started = true;
    t_current = thread;
    return thread;
}

void PlatformThread::ForgetCurrent()
{
    t_current.reset();
}

bool PlatformThread::SafePoint()
{
    PlatformThread* self = t_current.get();
    if (!self)
        return true;
    std::unique_lock lock(self->m_mutex);
    // An end request also releases a suspended thread, so that it can wind down.
    self->m_cv.wait(lock, [&] { return !self->m_suspended || self->m_endRequested.load(); });
    return !self->m_endRequested.load();
}

bool PlatformThread::CurrentEndRequested()
{
    PlatformThread* self = t_current.get();
    return self && self->m_endRequested.load();
}

bool PlatformThread::Start()
{
    std::lock_guard lock(m_mutex);
    if (m_started)
        return false;
    m_started = true;
    m_cv.notify_all();
    return true;
}

void PlatformThread::Suspend()
{
    std::lock_guard lock(m_mutex);
    // No notify: nobody waits for the suspension to begin, and the thread sees it at its next
    // SafePoint.
    m_suspended = true;
}

void PlatformThread::Resume()
{
    std::lock_guard lock(m_mutex);
    m_suspended = false;
    m_cv.notify_all();
}

void PlatformThread::RequestEnd()
{
    m_endRequested.store(true);
    {
        std::lock_guard lock(m_mutex);
        m_cv.notify_all();
    }
    // The flag is set before the wait's mutex is taken, so a waiter either
    // sees it in its predicate or is already waiting and gets the wake-up.
    std::lock_guard reg(m_waitLock);
    // m_mutex is already released here, keeping the header's lock order; holding m_waitLock stops
    // the registered wait from clearing these pointers meanwhile.
    if (m_waitMutex) {
        std::lock_guard lock(*m_waitMutex);
        m_waitCv->notify_all();
    }
}

bool PlatformThread::EndRequested() const
{
    return m_endRequested.load();
}

bool PlatformThread::HasEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

bool PlatformThread::WaitEnded(int timeoutMs)
{
    if (!m_ownsEntry)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Registers the calling thread, not this one, so an end request for the caller stops the wait;
    // it is built before the lock, keeping m_waitLock outside m_mutex.
    EndAwareWait wait(m_mutex, m_cv);
    std::unique_lock lock(m_mutex);
    // wait_until gives the predicate's value, so a wake by the caller's own end yields false
    // unless this thread has ended too.
    return m_cv.wait_until(lock, deadline, [&] { return m_ended || wait.Ended(); }) && m_ended;
}

int PlatformThread::SetNice(int nice)
{
    // Out-of-range values are clamped rather than refused: 25 becomes 19.
    if (nice < -20)
        nice = -20;
    if (nice > 19)
        nice = 19;
    // On Linux the niceness belongs to each thread: PRIO_PROCESS with a
    // thread id addresses that thread alone.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(m_id), nice) == 0 ? 0 : -1;
}

int PlatformThread::CurrentNice()
{
    // getpriority may return -1 as a real value, so errno is cleared first to tell it from a
    // failure, which gives 0.
    errno = 0;
    int value = ::getpriority(PRIO_PROCESS, static_cast<id_t>(CurrentId()));
    if (value == -1 && errno != 0)
        return 0;
    return value;
}

EndAwareWait::EndAwareWait(std::mutex& mutex, std::condition_variable& cv) : m_self(PlatformThread::Current())
{
    if (!m_self)
        return;
    std::lock_guard reg(m_self->m_waitLock);
    m_self->m_waitMutex = &mutex;
    m_self->m_waitCv = &cv;
}

EndAwareWait::~EndAwareWait()
{
    if (!m_self)
        return;
    // Cleared under m_waitLock so that RequestEnd never notifies a wait that has finished.
    std::lock_guard reg(m_self->m_waitLock);
    m_self->m_waitMutex = nullptr;
    m_self->m_waitCv = nullptr;
}

bool EndAwareWait::Ended() const
{
    return m_self && m_self->m_endRequested.load();
}

}  // namespace platform
