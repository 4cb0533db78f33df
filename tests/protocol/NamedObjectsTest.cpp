// The named objects across processes: a killed holder's mutex recovered,
// re-entry, both kinds of events, timed waits, semaphores, simultaneous
// create-or-open, objects of a killed run made afresh, last close and privacy.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ForkedChild.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSemaphore.h"
#include "platform/NamedSharedMemory.h"
#include "platform/ObjectName.h"

using qxtest::ForkedChild;
using Clock = std::chrono::steady_clock;

namespace {

long long MsSince(Clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

}  // namespace

TEST(NamedObjects, MutexOfKilledHolderIsRecovered)
{
    // UniqueObjectPrefix gives each test its own names, so its objects never meet those of another
    // test.
    const std::string name = qxtest::UniqueObjectPrefix("robust");
    // The child takes the mutex and only then signals ready. It sleeps in pause() until killed, so
    // the mutex ends up owned by a process that dies without releasing it.
    ForkedChild holder([&] {
        NamedMutex m;
        if (!m.CreateOrOpen(name) || m.Wait(1000) != WaitResult::Signaled)
            _exit(1);
        ForkedChild::SignalReady();
        pause();
    });
    ASSERT_TRUE(holder.WaitReady(5000));

    NamedMutex mine;
    ASSERT_TRUE(mine.CreateOrOpen(name));
    // The 50 ms timeout shows that the child really holds the mutex before the kill. Without this
    // check, the later Abandoned result could not be told apart from a mutex that was never taken.
    EXPECT_EQ(mine.Wait(50), WaitResult::Timeout);  // held by the live child
    holder.Kill();
    holder.Join();
    // Once the holder is reaped, the next waiter expects Abandoned, not Signaled, and gets
    // ownership with it. The release and retake that follow show the mutex works again and does
    // not report Abandoned a second time.
    EXPECT_EQ(mine.Wait(2000), WaitResult::Abandoned);  // ours now
    EXPECT_TRUE(mine.Release());
    EXPECT_EQ(mine.Wait(0), WaitResult::Signaled);  // healthy again
    EXPECT_TRUE(mine.Release());
}

TEST(NamedObjects, MutexOwnerMayReenterAndOthersWait)
{
    const std::string name = qxtest::UniqueObjectPrefix("recursive");
    NamedMutex m;
    ASSERT_TRUE(m.CreateOrOpen(name));
    ASSERT_EQ(m.Wait(0), WaitResult::Signaled);
    // A second Wait on the same handle succeeds at once, so ownership is counted. The owner must
    // Release twice before anyone else can take the mutex.
    ASSERT_EQ(m.Wait(0), WaitResult::Signaled);  // the owner re-enters

    // Each probe opens its own handle and waits on a separate thread, which never owns m. If the
    // probe gets the mutex it releases it at once, so the next probe starts from the same state. r
    // is read only after join.
    auto otherTakes = [&](int timeoutMs) {
        NamedMutex other;
        if (!other.CreateOrOpen(name))
            return WaitResult::Failed;
        WaitResult r = WaitResult::Failed;
        std::thread t([&] {
            r = other.Wait(timeoutMs);
            if (WaitSucceeded(r))
                other.Release();
        });
        t.join();
        return r;
    };
    EXPECT_EQ(otherTakes(30), WaitResult::Timeout);
    EXPECT_TRUE(m.Release());
    // After one of the two Releases the count is still one, so the other thread still times out.
    EXPECT_EQ(otherTakes(30), WaitResult::Timeout);  // still held once
    EXPECT_TRUE(m.Release());
    EXPECT_EQ(otherTakes(30), WaitResult::Signaled);
    // The last probe took and released the mutex, and m has already released twice, so m no longer
    // owns it and Release is expected to fail.
    EXPECT_FALSE(m.Release());  // not the owner any more
}

TEST(NamedObjects, ManualAndAutomaticResetEvents)
{
    const std::string prefix = qxtest::UniqueObjectPrefix("ev");
    NamedEvent manual, automatic;
    ASSERT_TRUE(manual.CreateOrOpen(prefix + "Manual", NamedEvent::ResetMode::Manual));
    ASSERT_TRUE(automatic.CreateOrOpen(prefix + "Auto", NamedEvent::ResetMode::Automatic));

    EXPECT_EQ(manual.Wait(0), WaitResult::Timeout);  // not signalled at creation
    manual.Set();
    EXPECT_EQ(manual.Wait(0), WaitResult::Signaled);
    EXPECT_EQ(manual.Wait(0), WaitResult::Signaled);  // stays set
    manual.Reset();
    EXPECT_EQ(manual.Wait(0), WaitResult::Timeout);

    automatic.Set();
    // Two Sets before any wait leave the automatic event set only once. The first Wait(0) consumes
    // it and the second times out.
    automatic.Set();  // does not count
    EXPECT_EQ(automatic.Wait(0), WaitResult::Signaled);
    EXPECT_EQ(automatic.Wait(0), WaitResult::Timeout);  // consumed by one waiter

    // A second handle on the same name sees the same object.
    NamedEvent again;
    ASSERT_TRUE(again.CreateOrOpen(prefix + "Auto", NamedEvent::ResetMode::Automatic));
    // The setter uses a second handle opened by name and fires 50 ms later. The wait can only
    // return Signaled if that Set reached the shared object. The 4000 ms bound shows it woke on
    // the Set and not at its 5000 ms timeout.
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        again.Set();
    });
    auto t0 = Clock::now();
    EXPECT_EQ(automatic.Wait(5000), WaitResult::Signaled);
    EXPECT_LT(MsSince(t0), 4000);
    setter.join();
}

TEST(NamedObjects, TimedWaitsTimeOut)
{
    const std::string prefix = qxtest::UniqueObjectPrefix("timeout");
    NamedEvent ev;
    NamedSemaphore sem;
    NamedMutex mutex;
    ASSERT_TRUE(ev.CreateOrOpen(prefix + "E", NamedEvent::ResetMode::Automatic));
    ASSERT_TRUE(sem.CreateOrOpen(prefix + "S", 0, 1));
    ASSERT_TRUE(mutex.CreateOrOpen(prefix + "M"));

    auto t0 = Clock::now();
    EXPECT_EQ(ev.Wait(120), WaitResult::Timeout);
    // This lower bound checks only that the timed wait did not return early. 115 rather than 120
    // allows for the truncation in MsSince.
    EXPECT_GE(MsSince(t0), 115);
    t0 = Clock::now();
    EXPECT_EQ(sem.Wait(120), WaitResult::Timeout);
    EXPECT_GE(MsSince(t0), 115);

    // The mutex must be held by another process. A wait from the owning thread would re-enter and
    // succeed at once, as the re-entry test shows.
    ForkedChild holder([&] {
        NamedMutex m;
        if (!m.CreateOrOpen(prefix + "M") || !WaitSucceeded(m.Wait(1000)))
            _exit(1);
        ForkedChild::SignalReady();
        pause();
    });
    ASSERT_TRUE(holder.WaitReady(5000));
    t0 = Clock::now();
    EXPECT_EQ(mutex.Wait(120), WaitResult::Timeout);
    EXPECT_GE(MsSince(t0), 115);
    EXPECT_LT(MsSince(t0), 5000);
}

TEST(NamedObjects, SemaphoreCountsAndMaximum)
{
    NamedSemaphore sem;
    // The semaphore starts at count 1 with maximum 2. Release(1) reports 1 as the previous count
    // and raises the count to 2. A further Release would make 3, above the maximum, so it fails.
    // The two Wait(0) calls then drain the count to 0.
    ASSERT_TRUE(sem.CreateOrOpen(qxtest::UniqueObjectPrefix("sem"), 1, 2));
    int previous = -1;
    EXPECT_TRUE(sem.Release(1, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(sem.Release(1));  // would pass the maximum
    EXPECT_EQ(sem.Wait(0), WaitResult::Signaled);
    EXPECT_EQ(sem.Wait(0), WaitResult::Signaled);
    EXPECT_EQ(sem.Wait(0), WaitResult::Timeout);
}

// Several processes create-or-open the same names at the same moment; all
// of them must end up on one object each (no second initialisation).
TEST(NamedObjects, ProcessesCreateOrOpenTheSameNames)
{
    const std::string prefix = qxtest::UniqueObjectPrefix("race");
    constexpr int kChildren = 8;
    // Every child inherits the pipe and blocks reading it. The parent writes nothing; it closes
    // both ends, the reads see end of file, and all eight children race into CreateOrOpen
    // together. Each child first closes its own copy of the write end, because any open write end
    // would keep its read from returning.
    int startPipe[2];
    ASSERT_EQ(pipe(startPipe), 0);
    std::vector<std::unique_ptr<ForkedChild>> children;
    for (int i = 0; i < kChildren; ++i) {
        children.push_back(std::make_unique<ForkedChild>([&] {
            close(startPipe[1]);
            char c;
            (void)!read(startPipe[0], &c, 1);  // all start together
            NamedSemaphore sem;
            NamedEvent done;
            NamedSharedMemory block;
            if (!sem.CreateOrOpen(prefix + "Count", 0, 100) ||
                !done.CreateOrOpen(prefix + "Done", NamedEvent::ResetMode::Manual) ||
                !block.CreateOrOpen(prefix + "Block", 64))
                _exit(1);
            // The shared counter is bumped atomically, so with all eight processes on one block it
            // reaches exactly eight. A second initialisation by a late creator would zero it and
            // the final count would be lower.
            __atomic_fetch_add(static_cast<int*>(block.Data()), 1, __ATOMIC_SEQ_CST);
            sem.Release(1);
            ForkedChild::SignalReady();
            // The children wait on the manual event so they keep their handles open until the
            // parent has opened and checked everything. Otherwise the last close could remove the
            // names first.
            if (done.Wait(10000) != WaitResult::Signaled)
                _exit(2);
        }));
    }
    close(startPipe[0]);
    close(startPipe[1]);  // releases every child at once
    for (auto& c : children)
        ASSERT_TRUE(c->WaitReady(10000));

    NamedSemaphore sem;
    NamedEvent done;
    NamedSharedMemory block;
    ASSERT_TRUE(sem.CreateOrOpen(prefix + "Count", 0, 100));
    ASSERT_TRUE(done.CreateOrOpen(prefix + "Done", NamedEvent::ResetMode::Manual));
    ASSERT_TRUE(block.CreateOrOpen(prefix + "Block", 64));
    // The parent opens last, so the semaphore must already exist. Eight releases from count 0 give
    // eight successful Wait(0) calls and then a timeout.
    EXPECT_FALSE(sem.Created());
    EXPECT_EQ(*static_cast<int*>(block.Data()), kChildren);
    for (int i = 0; i < kChildren; ++i)
        EXPECT_EQ(sem.Wait(0), WaitResult::Signaled) << i;
    EXPECT_EQ(sem.Wait(0), WaitResult::Timeout);
    done.Set();
    for (auto& c : children)
        EXPECT_EQ(c->Join(), 0);
}

// A killed run leaves its names behind; the next opener must get fresh
// objects (not a signalled event or a half-written block), and its clean
// close removes the names.
TEST(NamedObjects, ObjectsOfAKilledRunAreMadeAfresh)
{
    const std::string prefix = qxtest::UniqueObjectPrefix("stale");
    // The child changes each object's state: it sets the event, writes 42 to byte 0 and creates
    // the semaphore at count 3. It is then killed inside pause(), so no clean close runs and the
    // names stay behind.
    ForkedChild crashed([&] {
        NamedEvent ev;
        NamedSharedMemory block;
        NamedSemaphore sem;
        if (!ev.CreateOrOpen(prefix + "E", NamedEvent::ResetMode::Manual) || !block.CreateOrOpen(prefix + "B", 24) ||
            !sem.CreateOrOpen(prefix + "S", 3, 5))
            _exit(1);
        ev.Set();
        static_cast<char*>(block.Data())[0] = 42;
        ForkedChild::SignalReady();
        pause();
    });
    ASSERT_TRUE(crashed.WaitReady(5000));
    crashed.Kill();
    crashed.Join();
    EXPECT_TRUE(NamedObjectExists(NamedObjectKind::Event, prefix + "E"));  // left behind

    {
        NamedEvent ev;
        NamedSharedMemory block;
        NamedSemaphore sem;
        ASSERT_TRUE(ev.CreateOrOpen(prefix + "E", NamedEvent::ResetMode::Manual));
        ASSERT_TRUE(block.CreateOrOpen(prefix + "B", 24));
        // This run asks for count 0 and maximum 1, where the dead run used 3 and 5. Wait(0) timing
        // out shows the new arguments took effect and the old count of 3 is gone.
        ASSERT_TRUE(sem.CreateOrOpen(prefix + "S", 0, 1));
        EXPECT_TRUE(ev.Created());
        EXPECT_EQ(ev.Wait(0), WaitResult::Timeout);
        EXPECT_EQ(static_cast<char*>(block.Data())[0], 0);
        EXPECT_EQ(sem.Wait(0), WaitResult::Timeout);  // our counts, not the dead run's
    }
    // Leaving the block closed this process's only handles, so all three names are expected to be
    // removed.
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Event, prefix + "E"));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::SharedMemory, prefix + "B"));
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::Semaphore, prefix + "S"));
}

TEST(NamedObjects, LastCloseRemovesTheNameAndObjectsArePrivate)
{
    const std::string name = qxtest::UniqueObjectPrefix("life");
    auto first = std::make_unique<NamedSharedMemory>();
    ASSERT_TRUE(first->CreateOrOpen(name, 100));
    EXPECT_TRUE(first->Created());
    // Byte 99 is the last byte of the 100-byte block. A second opener reading 7 there shows that
    // both handles map the same memory.
    static_cast<char*>(first->Data())[99] = 7;

    struct stat st {};
    const std::string sys = NamedObjectSystemName(NamedObjectKind::SharedMemory, name);
    // The system name begins with a slash, so appending it to /dev/shm gives the backing file. Its
    // mode is checked, and the name must contain the effective user id.
    ASSERT_EQ(stat(("/dev/shm" + sys).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(sys.find(std::to_string(geteuid())), std::string::npos);

    {
        NamedSharedMemory second;
        ASSERT_TRUE(second.CreateOrOpen(name, 100));
        EXPECT_FALSE(second.Created());
        EXPECT_EQ(static_cast<char*>(second.Data())[99], 7);
        NamedSharedMemory wrongSize;
        // Opening a name that is in use with a different size must fail rather than resize the
        // block the other handles map.
        EXPECT_FALSE(wrongSize.CreateOrOpen(name, 200));  // in use with another size
    }
    EXPECT_TRUE(NamedObjectExists(NamedObjectKind::SharedMemory, name));  // first still holds it
    first.reset();
    EXPECT_FALSE(NamedObjectExists(NamedObjectKind::SharedMemory, name));

    // A name that someone opened up to others is refused, not used.
    int fd = shm_open(NamedObjectSystemName(NamedObjectKind::Event, name).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    fchmod(fd, 0666);
    close(fd);
    NamedEvent ev;
    EXPECT_FALSE(ev.CreateOrOpen(name, NamedEvent::ResetMode::Manual));
    shm_unlink(NamedObjectSystemName(NamedObjectKind::Event, name).c_str());

    // A name containing a slash yields an empty system name.
    EXPECT_TRUE(NamedObjectSystemName(NamedObjectKind::Mutex, "a/b").empty());
}

namespace {

// The run part this process's names carry while it lives, handed down in the
// environment as a worker gets it from the window program.
class HandedRun {
public:
    // setenv overwrites any existing value and the destructor unsets the variable, so no run part
    // leaks into later tests. Nested HandedRun objects would not restore the outer value.
    explicit HandedRun(const char* run) { setenv(kNamedObjectRunVariable, run, 1); }
    ~HandedRun() { unsetenv(kNamedObjectRunVariable); }
};

constexpr const char* kRunA = "r00000000000000aa";
constexpr const char* kRunB = "r00000000000000bb";

// Tests a full system name for existence, including names of other runs, by opening it read-only
// and closing it at once.
bool ShmNameExists(const std::string& sysName)
{
    const int fd = shm_open(sysName.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

}  // namespace

TEST(NamedObjects, NamesOfOtherRunsAreToldApartByUserNamespaceAndRun)
{
    // The namespace comes from the environment. The expected names are built as
    // quillex.<euid>.<namespace>.<run>.<kind>.<name>, and the run segment is dropped when there is
    // no run part.
    const char* ns = std::getenv("QUILLEX_IPC_NAMESPACE");
    ASSERT_TRUE(ns && *ns);
    const std::string user = "quillex." + std::to_string(geteuid()) + ".";
    const std::string mine = user + ns + ".";
    {
        HandedRun run(kRunA);
        EXPECT_EQ(NamedObjectRun(), kRunA);
        EXPECT_EQ(NamedObjectSystemName(NamedObjectKind::Mutex, "TovoSMFree"),
                  "/" + mine + kRunA + ".mutex.TovoSMFree");
        EXPECT_EQ(NamedObjectPath(NamedObjectKind::SharedMemory, "Tovo"), "/dev/shm/" + mine + kRunA + ".map.Tovo");
        // Each pair holds a name without its leading slash and whether it counts as another run's.
        // Only names of this user and namespace, with a kind and a plain name, whose run part
        // differs from this run's or is absent, are true.
        const std::pair<std::string, bool> cases[] = {
            {mine + kRunB + ".map.Tovo", true},               // another run of ours
            {mine + kRunB + ".event.4242ExecPROCESS", true},  // ... a worker's
            {mine + "mutex.TovoSMFree", true},                // a run without a part
            {mine + kRunA + ".map.Tovo", false},              // this run's
            {user + ns + "x." + kRunB + ".map.Tovo", false},  // another namespace
            {"quillex." + std::to_string(geteuid() + 1) + "." + ns + "." + kRunB + ".map.Tovo", false},  // user
            {mine + kRunB + ".map.a.b", false},            // not a name we make
            {mine + kRunB + ".file.Tovo", false},          // no kind
            {mine + "r00000000000000aZ.map.Tovo", false},  // no run part
            {mine + kRunB + ".map.", false},
        };
        for (const auto& [name, other] : cases)
            EXPECT_EQ(IsOtherRunObjectName(name), other) << name;
    }
    // Without a part of its own, the names without one are this run's.
    EXPECT_EQ(NamedObjectRun(), "");
    EXPECT_EQ(NamedObjectSystemName(NamedObjectKind::SharedMemory, "Tovo"), "/" + mine + "map.Tovo");
    EXPECT_FALSE(IsOtherRunObjectName(mine + "map.Tovo"));
    EXPECT_TRUE(IsOtherRunObjectName(mine + kRunB + ".map.Tovo"));
    {
        // A value that is not a valid run part is ignored, and the run part stays empty.
        HandedRun wrong("r123");  // not a run part: ignored
        EXPECT_EQ(NamedObjectRun(), "");
    }
}

// A crashed run leaves its names; the next run (another part) removes those
// that nobody holds, and leaves held ones, its own, another namespace's and
// another user's alone.
TEST(NamedObjects, LeftoversOfOtherRunsThatNobodyHoldsAreRemoved)
{
    const std::string name = qxtest::UniqueObjectPrefix("leftover");
    std::string crashedName;
    std::string heldName;
    std::string otherNamespace;
    std::string foreign;
    NamedSharedMemory held;
    {
        HandedRun run(kRunB);
        crashedName = NamedObjectSystemName(NamedObjectKind::SharedMemory, name + "Crashed");
        heldName = NamedObjectSystemName(NamedObjectKind::SharedMemory, name + "Held");
        ForkedChild crashed([&] {
            // The block is allocated with new and never deleted, so its destructor never runs. The
            // child then exits normally, leaving the name behind with no process holding it.
            auto* block = new NamedSharedMemory;  // never closed: the process dies with it
            if (!block->CreateOrOpen(name + "Crashed", 64))
                _exit(1);
            ForkedChild::SignalReady();
        });
        ASSERT_TRUE(crashed.WaitReady(5000));
        ASSERT_EQ(crashed.Join(), 0);
        ASSERT_TRUE(held.CreateOrOpen(name + "Held", 64));
        // This name is built by hand with x appended to the namespace, so it belongs to another
        // namespace. O_EXCL makes the setup fail if the name already exists.
        otherNamespace = "/quillex." + std::to_string(geteuid()) + "." + std::getenv("QUILLEX_IPC_NAMESPACE") + "x." +
                         kRunB + ".map." + name;
        const int fd = shm_open(otherNamespace.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
        // Only root can give an object to another user with fchown. Otherwise this case is skipped
        // and foreign stays empty.
        if (geteuid() == 0) {
            foreign = NamedObjectSystemName(NamedObjectKind::Event, name + "Foreign");
            const int other = shm_open(foreign.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(other, 0);
            ASSERT_EQ(fchown(other, 65534, 65534), 0);
            close(other);
        }
    }
    ASSERT_TRUE(ShmNameExists(crashedName));

    HandedRun run(kRunA);
    NamedSharedMemory own;
    ASSERT_TRUE(own.CreateOrOpen(name + "Own", 64));
    // This process now runs as A, so B's crashed and held names are both candidates for removal.
    // Only the crashed one has no holder, so at least one removal is expected. The held name,
    // which this process's held object keeps open, must survive. So must A's own name, the other
    // namespace's and the foreign one.
    EXPECT_GE(SharedObjectSegment::RemoveLeftovers(), 1);
    EXPECT_FALSE(ShmNameExists(crashedName));
    EXPECT_TRUE(ShmNameExists(heldName));
    EXPECT_TRUE(NamedObjectExists(NamedObjectKind::SharedMemory, name + "Own"));
    EXPECT_TRUE(ShmNameExists(otherNamespace));
    if (!foreign.empty()) {
        struct stat st {};
        EXPECT_EQ(stat(("/dev/shm" + foreign).c_str(), &st), 0);
        // The hand-made objects are unlinked here because no named object owns them.
        shm_unlink(foreign.c_str());
    }
    shm_unlink(otherNamespace.c_str());
}
