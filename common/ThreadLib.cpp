// The thread table and its locks, creating and starting threads, suspend and
// end requests at safe points, and the message rendezvous between threads
// (Send/Receive/Reply at the end of the file).
#include "ThreadLib.h"

#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <new>

#include "CSemLock.h"
#include "PtrList.h"
#include "platform/PlatformThread.h"
#include "platform/SysLog.h"

namespace {

using platform::PlatformThread;

// One thread the library knows.
struct ThreadRecord {
    std::shared_ptr<PlatformThread> handle;  // none once the thread is ended
    uint32_t id = 0;
    int32_t state = 0;  // 0 ended, 1 created, 2 running, 3/4/5 rendezvous
    std::string name;   // empty: none
    ThreadRoutine routine = nullptr;
    void* argument = nullptr;
    // Shared so that a thread still inside its wait keeps it alive when its
    // record is freed by ThreadTerminate.
    std::shared_ptr<CSemLock> signal;
    std::unique_ptr<PtrList> messages;  // senders waiting for this thread to receive
    std::unique_ptr<PtrList> replies;   // senders waiting for this thread's reply
    uint32_t* message = nullptr;        // being sent, or the buffer received into
    uint32_t partnerId = 0;             // the thread this one sends to
    bool answered = false;              // the rendezvous reached this thread
};

enum : int32_t {
    StateEnded = 0,
    StateCreated = 1,
    StateRunning = 2,
    StateSending = 3,
    StateReceiving = 4,
    StateAwaitingReply = 5,
};

constexpr int TerminateWaitMs = 2000;
constexpr int ShutdownWaitMs = 2000;
constexpr int PriorityOffsets[] = {+10, +5, 0, -5, -10};

}  // namespace

// The library's four locks: created taken, released once by ThreadLibInit.
class ThreadLibLocks {
public:
    CSemLock api{0, 1, CSemLock::Steadfast{}};     // every public operation
    CSemLock table{0, 1, CSemLock::Steadfast{}};   // buckets and count; readers as a group
    CSemLock reader{0, 1, CSemLock::Steadfast{}};  // the reader count
    CSemLock exit{0, 1, CSemLock::Steadfast{}};    // a thread's clean-up against shut-down
};

namespace {

// Never destroyed: a thread may still be finishing its clean-up while the
// process exits.
ThreadLibLocks& g_locks = *new ThreadLibLocks;
std::mutex g_initMutex;        // the first release of the locks
bool g_locksReleased = false;  // under g_initMutex

PtrList* g_buckets = nullptr;          // under g_locks.table (and api)
int g_threadCount = 0;                 // under g_locks.table
ThreadRecord* g_mainRecord = nullptr;  // under g_locks.api
int g_readers = 0;                     // under g_locks.reader
bool g_shutDown = false;               // under g_locks.exit (set also under api)
bool g_initialised = false;            // under g_locks.api
int g_baseNice = 0;                    // under g_locks.api

class ApiLock {
public:
    ApiLock() { g_locks.api.Lock(); }
    ~ApiLock() { g_locks.api.Unlock(); }
    ApiLock(const ApiLock&) = delete;
    ApiLock& operator=(const ApiLock&) = delete;
};

void BeginRead()
{
    g_locks.reader.Lock();
    if (g_readers == 0) {
        // Never wait for the table lock while holding the reader lock.
        g_locks.reader.Unlock();
        g_locks.table.Lock();
        g_locks.reader.Lock();
    }
    ++g_readers;
    g_locks.reader.Unlock();
}

void EndRead()
{
    g_locks.reader.Lock();
    if (--g_readers == 0)
        g_locks.table.Unlock();
    g_locks.reader.Unlock();
}

ThreadRecord* Find(uint32_t id)
{
    if (!g_buckets)
        return nullptr;
    ThreadRecord* found = nullptr;
    BeginRead();
    PtrList& bucket = g_buckets[ThreadBucket(id)];
    PtrList::Node* node = bucket.Head();
    while (node) {
        PtrList::Node* next = node->next;
        auto* rec = static_cast<ThreadRecord*>(node->data);
        if (!rec)
            bucket.RemoveNode(node);
        else if (rec->id == id && !found)
            found = rec;
        node = next;
    }
    EndRead();
    return found;
}

int AddRecord(ThreadRecord* rec)
{
    g_locks.table.Lock();
    g_locks.reader.Lock();
    int ok = g_buckets[ThreadBucket(rec->id)].AddTail(rec);
    if (ok)
        ++g_threadCount;
    g_locks.reader.Unlock();
    g_locks.table.Unlock();
    return ok;
}

void RemoveRecord(ThreadRecord* rec)
{
    g_locks.table.Lock();
    g_locks.reader.Lock();
    if (g_buckets[ThreadBucket(rec->id)].Remove(rec))
        --g_threadCount;
    g_locks.reader.Unlock();
    g_locks.table.Unlock();
}

ThreadRecord* NewRecord(uint32_t id)
{
    auto* rec = new (std::nothrow) ThreadRecord;
    if (!rec)
        return nullptr;
    rec->id = id;
    rec->signal = std::shared_ptr<CSemLock>(new (std::nothrow) CSemLock(0, 1));
    rec->messages.reset(new (std::nothrow) PtrList);
    rec->replies.reset(new (std::nothrow) PtrList);
    if (!rec->signal || !rec->messages || !rec->replies) {
        delete rec;
        return nullptr;
    }
    return rec;
}

void FreeRecord(ThreadRecord* rec)
{
    if (rec && rec->signal)
        rec->signal->Close();
    delete rec;
}

// Releases every waiting partner of an ended thread.
void WakeThreadWaiters(PtrList& list)
{
    PtrList::Node* node = list.Head();
    while (node) {
        PtrList::Node* next = node->next;
        auto* rec = static_cast<ThreadRecord*>(node->data);
        if (!rec)
            list.RemoveNode(node);
        else
            rec->signal->Unlock();
        node = next;
    }
}

// Under the API lock: forgets an ended thread and frees its record.
void RetireRecord(ThreadRecord* rec)
{
    RemoveRecord(rec);
    rec->handle.reset();
    rec->state = StateEnded;
    // A thread ended in the middle of a send leaves its partner's lists.
    if (rec->partnerId != 0) {
        if (ThreadRecord* partner = Find(rec->partnerId)) {
            partner->messages->Remove(rec);
            partner->replies->Remove(rec);
        }
    }
    WakeThreadWaiters(*rec->messages);
    WakeThreadWaiters(*rec->replies);
    FreeRecord(rec);
}

// The last step of every library thread.
void CleanUpAfterThread(uint32_t id)
{
    g_locks.exit.Lock();
    if (!g_shutDown) {
        ApiLock api;
        if (ThreadRecord* rec = Find(id))
            RetireRecord(rec);
    }
    g_locks.exit.Unlock();
}

void ReportThreadException(uint32_t id)
{
    std::string name;
    {
        ApiLock api;
        if (ThreadRecord* rec = Find(id))
            name = rec->name;
    }
    platform::ReportErrorEvent("ThreadLib", ThreadExceptionText(name.c_str()));
}

// What every library thread runs once started.
void ThreadEntry(ThreadRoutine routine, void* argument, ThreadRelease release)
{
    const uint32_t id = PlatformThread::CurrentId();
    // Also when the routine leaves through pthread_exit.
    struct CleanUp {
        uint32_t id;
        ~CleanUp() { CleanUpAfterThread(id); }
    } cleanUp{id};
    // An owned argument goes before the record, whether the routine ran or
    // the thread was ended before it could.
    struct OwnedArgument {
        ThreadRelease release;
        void* argument;
        ~OwnedArgument()
        {
            if (release)
                release(argument);
        }
    } owned{release, argument};
    if (!PlatformThread::CurrentEndRequested()) {
        try {
            routine(argument);
        } catch (abi::__forced_unwind&) {
            throw;
        } catch (...) {
            ReportThreadException(id);
        }
    }
}

}  // namespace

std::string ThreadExceptionText(const char* threadName)
{
    constexpr size_t MaxBytes = 1023;  // a buffer of 1024 with its terminator
    std::string text = "ThreadLib::Thread Exception::";
    if (threadName)
        text += threadName;
    if (text.size() > MaxBytes) {
        size_t cut = MaxBytes;
        // Never split a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

int ThreadLibStartup(int /*bucketCount*/)
{
    return ThreadLibInit() != 0 ? 1 : 0;
}

uint32_t ThreadLibInit()
{
    {
        std::lock_guard lock(g_initMutex);
        if (!g_locksReleased) {
            g_locks.api.Unlock();
            g_locks.table.Unlock();
            g_locks.reader.Unlock();
            g_locks.exit.Unlock();
            g_locksReleased = true;
        }
    }
    ApiLock api;
    if (g_initialised && g_mainRecord)
        return g_mainRecord->id;

    g_locks.exit.Lock();
    g_shutDown = false;
    g_locks.exit.Unlock();
    g_readers = 0;
    g_threadCount = 0;
    g_buckets = new (std::nothrow) PtrList[ThreadLibBucketCount];
    if (!g_buckets)
        return 0;
    ThreadRecord* main = NewRecord(PlatformThread::CurrentId());
    if (!main) {
        delete[] g_buckets;
        g_buckets = nullptr;
        return 0;
    }
    main->handle = PlatformThread::AdoptCurrent();
    main->state = StateRunning;
    if (!AddRecord(main)) {
        FreeRecord(main);
        delete[] g_buckets;
        g_buckets = nullptr;
        return 0;
    }
    g_mainRecord = main;
    g_baseNice = PlatformThread::CurrentNice();
    g_initialised = true;
    return main->id;
}

int ThreadLibShutdown()
{
    const int gotExit = g_locks.exit.TryLock(ShutdownWaitMs);
    {
        ApiLock api;
        g_shutDown = true;
        if (g_initialised) {
            // Threads still running no longer look at the table, so every
            // record goes with it (a thread inside a wait holds its signal).
            g_locks.table.Lock();
            for (int i = 0; i < ThreadLibBucketCount; ++i)
                while (void* rec = g_buckets[i].PopHead())
                    if (rec != g_mainRecord)
                        FreeRecord(static_cast<ThreadRecord*>(rec));
            delete[] g_buckets;
            g_buckets = nullptr;
            g_threadCount = 0;
            g_locks.table.Unlock();
            FreeRecord(g_mainRecord);
            g_mainRecord = nullptr;
            g_initialised = false;
        }
    }
    if (gotExit)
        g_locks.exit.Unlock();
    return 1;
}

namespace {

// Under the API lock: makes the held thread and its record. False when no
// thread was made (an owned argument is then still the caller's).
bool MakeThread(ThreadRoutine routine, void* argument, ThreadRelease release, int stackKb, uint32_t& id)
{
    id = 0;
    if (!g_initialised)
        return false;
    auto handle = PlatformThread::CreateHeld([routine, argument, release] { ThreadEntry(routine, argument, release); },
                                             stackKb > 0 ? static_cast<size_t>(stackKb) * 1024 : 0);
    if (!handle)
        return false;
    ThreadRecord* rec = NewRecord(handle->Id());
    if (rec) {
        rec->handle = handle;
        rec->state = StateCreated;
        rec->routine = routine;
        rec->argument = argument;
        // A record left with this id belongs to a thread that no longer
        // exists, since the system has given the id to the new one.
        if (ThreadRecord* stale = Find(rec->id))
            RetireRecord(stale);
        if (AddRecord(rec)) {
            id = rec->id;
            return true;
        }
        FreeRecord(rec);
    }
    // Let the held thread go without running its routine (it releases an
    // owned argument).
    handle->RequestEnd();
    return true;
}

uint32_t CreateThread(ThreadRoutine routine, void* argument, ThreadRelease release, int stackKb)
{
    uint32_t id = 0;
    bool made = false;
    if (routine) {
        ApiLock api;
        made = MakeThread(routine, argument, release, stackKb, id);
    }
    // A thread that was never made cannot release what it would have owned;
    // outside the lock, as the release may end other threads.
    if (!made && release)
        release(argument);
    return id;
}

}  // namespace

uint32_t ThreadCreateWithStack(ThreadRoutine routine, void* argument, int stackKb)
{
    return CreateThread(routine, argument, nullptr, stackKb);
}

uint32_t ThreadCreate(ThreadRoutine routine, void* argument)
{
    return CreateThread(routine, argument, nullptr, 0);
}

uint32_t ThreadCreateOwning(ThreadRoutine routine, void* argument, ThreadRelease release)
{
    return CreateThread(routine, argument, release, 0);
}

int ThreadStart(uint32_t id)
{
    ApiLock api;
    ThreadRecord* rec = Find(id);
    if (!rec || rec->state != StateCreated || !rec->handle || !rec->handle->Start())
        return 0;
    rec->state = StateRunning;
    return 1;
}

int ThreadSuspend(uint32_t id)
{
    ApiLock api;
    ThreadRecord* rec = Find(id);
    if (!rec || !rec->handle)
        return 0;
    rec->handle->Suspend();
    return 1;
}

int ThreadResume(uint32_t id)
{
    ApiLock api;
    ThreadRecord* rec = Find(id);
    if (!rec || !rec->handle)
        return 0;
    rec->handle->Resume();
    return 1;
}

int ThreadTerminate(uint32_t id)
{
    std::shared_ptr<PlatformThread> handle;
    {
        ApiLock api;
        ThreadRecord* rec = Find(id);
        if (!rec || !rec->handle || !rec->handle->OwnsEntry())
            return 0;
        handle = rec->handle;
        handle->RequestEnd();
        RetireRecord(rec);
    }
    if (handle->Id() != PlatformThread::CurrentId())
        handle->WaitEnded(TerminateWaitMs);
    return 1;
}

int ThreadSetName(uint32_t id, const char* name)
{
    ApiLock api;
    ThreadRecord* rec = Find(id);
    if (!rec)
        return 0;
    try {
        rec->name = name ? name : "";
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int ThreadSetPriority(uint32_t id, int level)
{
    if (level < 0 || level > ThreadPriorityHighest)
        return 0;
    ApiLock api;
    ThreadRecord* rec = Find(id);
    if (!rec || !rec->handle)
        return 0;
    return rec->handle->SetNice(g_baseNice + PriorityOffsets[level]) == 0 ? 1 : 0;
}

int ThreadExists(uint32_t id)
{
    ApiLock api;
    ThreadRecord* rec = Find(id);
    return rec && rec->handle ? 1 : 0;
}

int ThreadAttachCurrent()
{
    ApiLock api;
    if (!g_initialised)
        return 0;
    const uint32_t id = PlatformThread::CurrentId();
    if (Find(id))
        return 0;
    ThreadRecord* rec = NewRecord(id);
    if (!rec)
        return 0;
    rec->handle = PlatformThread::AdoptCurrent();
    rec->state = StateRunning;
    if (!AddRecord(rec)) {
        FreeRecord(rec);
        return 0;
    }
    return 1;
}

void ThreadDetachCurrent()
{
    ApiLock api;
    ThreadRecord* rec = Find(PlatformThread::CurrentId());
    if (!rec || rec == g_mainRecord)
        return;
    RetireRecord(rec);
    PlatformThread::ForgetCurrent();
}

int ThreadCount()
{
    ApiLock api;
    return g_threadCount;
}

uint32_t ThreadCurrentId()
{
    return PlatformThread::CurrentId();
}

bool ThreadSafePoint()
{
    return PlatformThread::SafePoint();
}

// ---- message rendezvous --------------------------------------------------

namespace {

uint32_t Send(ThreadMessage message, uint32_t targetId, bool limited, int timeoutMs)
{
    const uint32_t selfId = PlatformThread::CurrentId();
    std::shared_ptr<CSemLock> signal;
    {
        ApiLock api;
        ThreadRecord* self = Find(selfId);
        ThreadRecord* target = Find(targetId);
        if (!message || !self || !target || self == target)
            return 0;
        message[1] = selfId;
        self->message = message;
        self->partnerId = targetId;
        self->answered = false;
        if (target->state == StateReceiving && target->message) {
            target->message[1] = message[1];
            target->message[2] = message[2];
            target->message[3] = message[3];
            target->answered = true;
            if (!target->replies->AddTail(self))
                return 0;
            target->signal->Unlock();
            self->state = StateAwaitingReply;
        } else {
            if (!target->messages->AddTail(self))
                return 0;
            self->state = StateSending;
        }
        signal = self->signal;
    }
    const int got = limited ? signal->TryLock(timeoutMs) : signal->Lock();

    ApiLock api;
    ThreadRecord* self = Find(selfId);
    if (!self)
        return 0;  // this thread was ended meanwhile
    if (!self->answered) {
        if (ThreadRecord* target = Find(self->partnerId)) {
            target->messages->Remove(self);
            target->replies->Remove(self);
        }
    }
    if (!got)
        signal->TryLock(0);  // a release that came after the time-out
    const uint32_t result = self->answered ? message[1] : 0;
    self->state = StateRunning;
    self->message = nullptr;
    self->partnerId = 0;
    self->answered = false;
    return result;
}

uint32_t Receive(ThreadMessage buffer, bool limited, int timeoutMs)
{
    const uint32_t selfId = PlatformThread::CurrentId();
    std::shared_ptr<CSemLock> signal;
    {
        ApiLock api;
        ThreadRecord* self = Find(selfId);
        if (!buffer || !self)
            return 0;
        PtrList::Node* node = self->messages->Head();
        while (node) {
            PtrList::Node* next = node->next;
            auto* sender = static_cast<ThreadRecord*>(node->data);
            if (!sender) {
                self->messages->RemoveNode(node);
            } else if (sender->state == StateSending && sender->partnerId == selfId && sender->message) {
                buffer[1] = sender->message[1];
                buffer[2] = sender->message[2];
                buffer[3] = sender->message[3];
                self->messages->RemoveNode(node);
                if (!self->replies->AddTail(sender))
                    return 0;
                sender->state = StateAwaitingReply;
                return sender->id;
            }
            node = next;
        }
        self->state = StateReceiving;
        self->message = buffer;
        self->answered = false;
        signal = self->signal;
    }
    const int got = limited ? signal->TryLock(timeoutMs) : signal->Lock();

    ApiLock api;
    ThreadRecord* self = Find(selfId);
    if (!self)
        return 0;
    if (!got)
        signal->TryLock(0);
    const uint32_t result = self->answered ? buffer[1] : 0;
    self->state = StateRunning;
    self->message = nullptr;
    self->answered = false;
    return result;
}

}  // namespace

uint32_t ThreadSendMessage(ThreadMessage message, uint32_t targetId)
{
    return Send(message, targetId, false, 0);
}

uint32_t ThreadSendMessageTimeout(ThreadMessage message, uint32_t targetId, int timeoutMs)
{
    return Send(message, targetId, true, timeoutMs < 0 ? 0 : timeoutMs);
}

uint32_t ThreadReceiveMessage(ThreadMessage buffer)
{
    return Receive(buffer, false, 0);
}

uint32_t ThreadReceiveMessageTimeout(ThreadMessage buffer, int timeoutMs)
{
    return Receive(buffer, true, timeoutMs < 0 ? 0 : timeoutMs);
}

int ThreadReplyMessageFrom(ThreadMessage answer, uint32_t senderId, uint32_t replierId)
{
    if (!answer)
        return 0;
    ApiLock api;
    answer[1] = replierId;
    ThreadRecord* replier = Find(replierId);
    ThreadRecord* sender = Find(senderId);
    if (!replier || !sender || sender->state != StateAwaitingReply || !sender->message ||
        sender->partnerId != replierId || !replier->replies->Remove(sender))
        return 0;
    sender->message[1] = answer[1];
    sender->message[2] = answer[2];
    sender->message[3] = answer[3];
    sender->answered = true;
    sender->signal->Unlock();
    return 1;
}

int ThreadReplyMessage(ThreadMessage answer, uint32_t senderId)
{
    return ThreadReplyMessageFrom(answer, senderId, PlatformThread::CurrentId());
}
