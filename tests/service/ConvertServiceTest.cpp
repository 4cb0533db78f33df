#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>

#include "ServiceFixture.h"
#include "common/JobCodes.h"
#include "core/PostedMessage.h"
#include "support/Probe.h"

using namespace qxtest;

namespace {

int64_t Ms(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace

TEST_F(ServiceTest, ThreeRowsWithTwoRunningSlots)
{
    MakeService(2);  // "Max Process Number" 1
    const uint32_t a = AddRow(Job("a.mp4"));
    const uint32_t b = AddRow(Job("b.mp4"));
    const uint32_t c = AddRow(Job("c.mp4"));
    ASSERT_EQ(Push(JobCommand_Start, {a, b, c}), 1);

    // Watch every row's state as it moves.
    std::map<uint32_t, std::vector<int32_t>> seen;
    std::map<uint32_t, Clock::time_point> finishedAt;
    Clock::time_point cStartingAt{};
    auto watch = [&] {
        for (uint32_t key : {a, b, c}) {
            int32_t state = State(key);
            if (seen[key].empty() || seen[key].back() != state)
                seen[key].push_back(state);
            if (state == JobState_Finished && !finishedAt.count(key))
                finishedAt[key] = Clock::now();
            if (key == c && state == JobState_Starting && cStartingAt == Clock::time_point{})
                cStartingAt = Clock::now();
        }
        return State(a) == JobState_Finished && State(b) == JobState_Finished && State(c) == JobState_Finished;
    };
    ASSERT_TRUE(PumpUntil(watch, 90000));

    // Per row (events are timed as they arrive, so the loop keeps running): WM_ITEM_EVENT (key, 2) 500 ms after its report, then
    // WM_JOB_ENDED (0, 4) 1000 ms after that.
    ASSERT_TRUE(PumpUntil([&] { return m_receiver.messages.size() >= 6; }, 10000));
    PumpFor(300);
    const auto& msgs = m_receiver.messages;
    ASSERT_EQ(msgs.size(), 6u);
    std::vector<uint32_t> itemKeys;
    for (size_t i = 0; i < msgs.size(); i += 2) {
        EXPECT_EQ(msgs[i].message, WM_ITEM_EVENT);
        EXPECT_EQ(msgs[i].lParam, 2);
        itemKeys.push_back(static_cast<uint32_t>(msgs[i].wParam));
        EXPECT_GE(Ms(msgs[i].at - finishedAt[static_cast<uint32_t>(msgs[i].wParam)]), 400);
        EXPECT_EQ(msgs[i + 1].message, WM_JOB_ENDED);
        EXPECT_EQ(msgs[i + 1].wParam, 0u);
        EXPECT_EQ(msgs[i + 1].lParam, 4);
        EXPECT_GE(Ms(msgs[i + 1].at - msgs[i].at), 950);
    }
    std::sort(itemKeys.begin(), itemKeys.end());
    EXPECT_EQ(itemKeys, (std::vector<uint32_t>{a, b, c}));
    for (uint32_t key : {a, b}) {
        ASSERT_GE(seen[key].size(), 3u);
        EXPECT_EQ(seen[key][0], JobState_Idle);
        EXPECT_EQ(seen[key][1], JobState_Starting);
        EXPECT_EQ(seen[key][2], JobState_Converting);
    }
    ASSERT_GE(seen[c].size(), 3u);
    EXPECT_EQ(seen[c][1], JobState_Queued);
    EXPECT_EQ(seen[c][2], JobState_Starting);
    // c started within about a second of the first finished row.
    auto firstFinish = std::min(finishedAt[a], finishedAt[b]);
    EXPECT_LT(Ms(cStartingAt - firstFinish), 1600);
    EXPECT_GT(Ms(cStartingAt - firstFinish), -50);

    for (uint32_t key : {a, b, c}) {
        ListFile_Process row = Row(key);
        EXPECT_EQ(row.job.status, JobStatus_Completed);
        EXPECT_EQ(row.pid, -1);
        ProbeResult probe = Probe(row.job.outputPath);
        ASSERT_TRUE(probe.ok) << row.job.outputPath;
        ASSERT_NE(probe.First("video"), nullptr);
        EXPECT_EQ(probe.First("video")->Int("width"), 320);
        EXPECT_NEAR(probe.Duration(), 10.0, 0.5);
    }

    EXPECT_EQ(m_service->LiveWorkerEntries(), 0);
}
