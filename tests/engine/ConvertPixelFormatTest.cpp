// Sources in picture formats devices do not play (4:4:4, 4:2:2, 10-bit,
// alpha, full range) through the real engine into every video target of the
// profiles: each output is 8-bit 4:2:0, or the DV preset's own format.
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "engine/CFFmpeg.h"
#include "support/DeviceFormatCases.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

namespace {

using Case = std::tuple<qxtest::VideoTarget, qxtest::PictureSource>;

class ConvertPixelFormat : public testing::TestWithParam<Case> {};

TEST_P(ConvertPixelFormat, OutputIsInTheFormatDevicesDecode)
{
    const auto& [target, source] = GetParam();
    const std::string clip = qxtest::Clip(source.clip);
    const auto in = qxtest::Probe(clip);
    ASSERT_TRUE(in.ok && in.First("video"));
    ASSERT_EQ(source.pixFmt, in.First("video")->Get("pix_fmt")) << "the source clip itself";

    qxtest::TempDir dir;
    const ConvertJob job = qxtest::DeviceJob(target, clip, dir.File(target.file));
    CFFmpeg engine;
    ASSERT_EQ(0, enginetest::RunConvert(engine, job));

    qxtest::ExpectDeviceFormat(target, job.outputPath);
}

INSTANTIATE_TEST_SUITE_P(Targets, ConvertPixelFormat,
                         testing::Combine(testing::ValuesIn(qxtest::DeviceVideoTargets()),
                                          testing::ValuesIn(qxtest::UnplayableSources())),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
