/*
 * Gives the service tests their shared scaffolding: a receiver that records posted window
 * messages, event-loop pumps with generous bounds, and the ServiceTest fixture. Each fixture
 * points the data home at its own temporary folder, builds and initialises a service, makes jobs
 * and appends rows, and queues commands. It waits for a row to reach a state, and when it gives up
 * it reports the row together with the tail of its conversion log. ProcessGone reads /proc to tell
 * when a worker process has been reaped.
 */
#include "ServiceFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/stat.h>

#include <QCoreApplication>

#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/ThreadLib.h"
#include "core/PostedMessage.h"
#include "support/TestClips.h"

namespace qxtest {

// Posted messages are recorded with their arrival time and consumed; any other event goes on to
// QObject.
bool MessageRecorder::event(QEvent* event)
{
    if (auto* posted = dynamic_cast<CPostedMessage*>(event)) {
        // The event's Qt type must be the one MessageEventType derives from its message code.
        EXPECT_EQ(event->type(), MessageEventType(posted->Message()));
        messages.push_back({posted->Message(), posted->WParam(), posted->LParam(), Clock::now()});
        return true;
    }
    return QObject::event(event);
}

void EnsureApplication()
{
    // These are static because QCoreApplication keeps references to argc and argv for as long as
    // it lives.
    static int argc = 1;
    static char name[] = "test_service";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);  // lives as long as the test program
    ThreadLibInit();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    // A wait for something that must happen ends as soon as it has: its bound
    // only decides when to give up, so a loaded machine gets a generous one,
    // and a sanitizer build one as many times longer as its time limits.
    constexpr int kLeastGiveUpMs = 60000;
    // For example, with timeoutMs 5000 and a scale of 3, the bound is max(5000, 60000) ms × 3,
    // which is 180 s.
    auto deadline =
        Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, kLeastGiveUpMs)) * QX_TEST_WAIT_SCALE;
    for (;;) {
        // Events are processed before each check, so a message posted just before the condition
        // came true is delivered first. With a deadline at least a minute away, done is always
        // tested at least once.
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void PumpFor(int ms)
{
    // Unlike PumpUntil, this time is not scaled and has no floor.
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ServiceTest::SetUp()
{
    EnsureApplication();
    // Conversion logs land under this test's own data home, so DescribeRow reads only this test's
    // logs.
    setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
    mkdir((m_home.Path() + "/Ravix Video Converter").c_str(), 0700);
}

void ServiceTest::TearDown()
{
    // Shutdown comes before destruction, and the pump that follows delivers whatever was posted
    // meanwhile to m_receiver, which is still alive.
    if (m_service) {
        m_service->ShutdownService();
        m_service.reset();
    }
    PumpFor(10);
}

void ServiceTest::MakeService(int32_t maxRunning, const std::string& workerFolder, bool start, int32_t stallTimeoutMs,
                              int32_t startTimeoutMs)
{
    m_service = std::make_unique<CConvertService>();
    // The worker folder and receiver are set before InitService, and the row limit after it.
    m_service->SetWorkerFolder(workerFolder);
    m_service->SetReceiver(&m_receiver);
    ServiceSettings settings;
    // A sanitizer build's worker starts and reports as much slower as its
    // time limits are longer: only a worker silent for that long is hung.
    settings.stallTimeoutMs = stallTimeoutMs * QX_TEST_WAIT_SCALE;
    settings.startTimeoutMs = startTimeoutMs * QX_TEST_WAIT_SCALE;
    m_service->InitService(settings);
    m_service->SetMaxRunning(maxRunning);
    if (start) {
        // On failure, ASSERT_EQ leaves only MakeService; the calling test goes on unless it checks
        // for fatal failures.
        ASSERT_EQ(m_service->StartServiceThreads(), 1);
    }
}

ConvertJob ServiceTest::Job(const std::string& outputName, Length length) const
{
    ConvertJob job;
    // VeryLong builds its 30 s source through CustomClip from the given lavfi arguments. Quick and
    // Long share the named 10 s clip.
    if (length == Length::VeryLong)
        job.sourcePath = CustomClip("h264_aac_1280x720_30s.mp4",
                                    {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=30", "-f", "lavfi",
                                     "-i", "sine=frequency=440:sample_rate=44100:duration=30", "-c:v", "libx264",
                                     "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    else
        job.sourcePath = Clip("h264_aac_1280x720_10s.mp4");
    job.outputPath = m_out.File(outputName);
    job.containerKey = "mp4";
    job.extensionKey = "mp4";
    if (length != Length::Quick)
        job.video = {"h264", 2000, "25", -1, -1};
    else
        job.video = {"mpeg4", 800, "25", 320, 180};
    job.audio = {"mpeg4aac", 2, 96.0f, 44100};
    job.splitDuration = -1;
    job.splitSize = 0;
    return job;
}

uint32_t ServiceTest::AddRow(const ConvertJob& job)
{
    // Pre-increment from 9000 makes the first key 9001.
    const uint32_t key = ++m_nextKey;
    ListFile_Process row;
    row.job = job;
    // The row starts fresh as idle with no worker, whatever status the given job carried.
    row.job.status = JobStatus_None;
    row.pid = -1;
    row.state = JobState_Idle;
    m_service->Queue().AppendRow(key, row);
    return key;
}

int ServiceTest::Push(int32_t code, const std::vector<uint32_t>& keys)
{
    auto command = std::make_unique<ServiceCommand>();
    // Seconds since the epoch.
    command->created = static_cast<int64_t>(std::time(nullptr));
    command->keys = keys;
    command->code = code;
    return m_service->PushCommand(command);
}

ListFile_Process ServiceTest::Row(uint32_t key) const
{
    ListFile_Process row;
    // EXPECT rather than ASSERT: for an unknown key, the failure is recorded and a
    // default-constructed row is returned.
    EXPECT_TRUE(m_service->CopyRow(key, &row)) << key;
    return row;
}

::testing::AssertionResult ServiceTest::WaitState(uint32_t key, int32_t state, int timeoutMs)
{
    if (PumpUntil([&] { return State(key) == state; }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited for state " << state << "; " << DescribeRow(key);
}

::testing::AssertionResult ServiceTest::WaitStateAndStatus(uint32_t key, int32_t state, int32_t status,
                                                           int timeoutMs)
{
    if (PumpUntil([&] { return State(key) == state && Status(key) == status; }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited for state " << state << ", status " << status << "; "
                                         << DescribeRow(key);
}

std::string ServiceTest::DescribeRow(uint32_t key) const
{
    const ListFile_Process row = Row(key);
    // A missing log leaves the stream failed, so log stays empty.
    std::ifstream in(LogFilePath(row.job.sourcePath), std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t kTail = 600;
    // For example, a 1000-byte log becomes "..." followed by its last 600 bytes.
    if (log.size() > kTail)
        log = "..." + log.substr(log.size() - kTail);
    return "row " + std::to_string(key) + " has state " + std::to_string(row.state) + ", status " +
           std::to_string(row.job.status) + ", pid " + std::to_string(row.pid) + ", " +
           std::to_string(row.job.secondsDone) + " s done; its log ends:\n" + log;
}

bool ProcessGone(int pid)
{
    // A zombie still has its /proc entry, so true means the process has been reaped.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    return !in.good();
}

bool WaitProcessGone(int pid, int timeoutMs)
{
    return PumpUntil([pid] { return ProcessGone(pid); }, timeoutMs);
}

}  // namespace qxtest
