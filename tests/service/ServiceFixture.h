#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "common/ConvertJob.h"
#include "core/CConvertService.h"
#include "support/TempDir.h"

namespace qxtest {

using Clock = std::chrono::steady_clock;

// One window message as the test's receiver got it.
struct SeenMessage {
    int message;
    uintptr_t wParam;
    intptr_t lParam;
    Clock::time_point at;
};

// Stands in for the main window: records every posted window message.
class MessageRecorder : public QObject {
public:
    bool event(QEvent* event) override;
    std::vector<SeenMessage> messages;
};

// Makes sure a QCoreApplication and the thread library exist (once per
// test program).
void EnsureApplication();

// Runs the receiver's event loop until `done` holds; true when it held.
// Gives up after `timeoutMs`, but never before a minute: what is waited for
// must happen, and a loaded machine may take long.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for a while.
void PumpFor(int ms);

// A worker converts with one thread at the lowest priority: a Long row takes
// a minute or more on a loaded machine before it finishes.
inline constexpr int kLongConversionMs = 300000;

// A conversion service with the test's receiver, the built Tovo and a row
// helper; every test gets its own data home (for the conversion logs) and
// output folder.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and initialises the service; `start` also starts its threads.
    // The stall and start-up bounds are the service's own, scaled like every
    // wait of the tests.
    void MakeService(int32_t maxRunning, const std::string& workerFolder = BinDir(), bool start = true,
                     int32_t stallTimeoutMs = 10000, int32_t startTimeoutMs = 120000);

    // Quick: the 10 s clip to a small MPEG-4 file, about a second. Long: the
    // same clip to H.264 at 1280x720, several seconds. VeryLong: a 30 s clip
    // to H.264 at 1280x720, for rows that are stopped or paused for good.
    enum class Length { Quick, Long, VeryLong };
    ConvertJob Job(const std::string& outputName, Length length = Length::Quick) const;
    // Appends a row (next key from 9001) and returns its key.
    uint32_t AddRow(const ConvertJob& job);
    // Queues a command; 1 when the queue took it.
    int Push(int32_t code, const std::vector<uint32_t>& keys);

    ListFile_Process Row(uint32_t key) const;
    int32_t State(uint32_t key) const { return Row(key).state; }
    int32_t Status(uint32_t key) const { return Row(key).job.status; }
    // On giving up, the result says where the row was and how its log ends.
    ::testing::AssertionResult WaitState(uint32_t key, int32_t state, int timeoutMs);
    ::testing::AssertionResult WaitStateAndStatus(uint32_t key, int32_t state, int32_t status, int timeoutMs);
    std::string DescribeRow(uint32_t key) const;

    std::unique_ptr<CConvertService> m_service;
    MessageRecorder m_receiver;
    TempDir m_home;
    TempDir m_out;
    uint32_t m_nextKey = 9000;
};

// True once the process no longer exists (reaped; not even a zombie).
bool ProcessGone(int pid);
bool WaitProcessGone(int pid, int timeoutMs);

}  // namespace qxtest
