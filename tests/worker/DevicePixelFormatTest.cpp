// Real Tovo workers convert 4:4:4, 4:2:2 and 10-bit sources into every video
// target of the shipped profiles, as the window program sends such jobs:
// each output is in the picture format devices decode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowSide.h"
#include "WorkerFixture.h"
#include "common/JobCodes.h"
#include "common/JobProtocol.h"
#include "support/DeviceFormatCases.h"
#include "support/Probe.h"
#include "support/TestClips.h"

using qxtest::WindowSide;

namespace {

constexpr int kEndWithinMs = 20000;

bool IsFinal(const ProcessStatusBlock& b)
{
    return b.state == JobState_Finished || b.state == JobState_Stopped || b.state == JobState_Failed;
}

std::vector<qxtest::VideoTarget> ShippedTargets()
{
    std::vector<qxtest::VideoTarget> shipped;
    for (const auto& t : qxtest::DeviceVideoTargets()) {
        if (t.shipped)
            shipped.push_back(t);
    }
    return shipped;
}

class DevicePixelFormat : public qxtest::WorkerFixture, public testing::WithParamInterface<qxtest::VideoTarget> {};

// One worker per source, all at once; each output is checked once its
// worker has sent its final report.
TEST_P(DevicePixelFormat, EveryReportedSourceGivesThePlayableFormat)
{
    const qxtest::VideoTarget& target = GetParam();
    struct Run {
        qxtest::PictureSource source;
        std::string output;
        pid_t pid = -1;
    };
    std::vector<Run> runs;
    for (const auto& source : qxtest::UnplayableSources()) {
        if (source.deviceIssue)
            runs.push_back({source, m_out.File(std::string(source.name) + "-" + target.file)});
    }

    WindowSide window;
    for (Run& run : runs) {
        run.pid = window.Launch();
        ASSERT_GT(run.pid, 0);
        const ConvertJob job = qxtest::DeviceJob(target, qxtest::Clip(run.source.clip), run.output);
        ASSERT_EQ(window.Send(run.pid, JobCommand_Start, job), SendResult_Taken) << run.source.name;
    }
    for (Run& run : runs) {
        SCOPED_TRACE(run.source.name);
        ASSERT_TRUE(window.PumpUntil(run.pid, 120000, IsFinal))
            << "no final report in 120 s; reports seen: " << window.Reports(run.pid).size();
        ASSERT_EQ(window.Reports(run.pid).back().block.state, JobState_Finished) << "final state";
        EXPECT_EQ(window.WaitExit(run.pid, kEndWithinMs), 0);

        qxtest::ExpectDeviceFormat(target, run.output);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedTargets, DevicePixelFormat, testing::ValuesIn(ShippedTargets()),
                         [](const testing::TestParamInfo<qxtest::VideoTarget>& info) { return info.param.name; });

}  // namespace
