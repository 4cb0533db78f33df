#pragma once
// The ground of every worker test: a data home of the test's own, so that
// the worker's logs go to "<data home>/Ravix Video Converter/Log", an output
// folder, and the job a test sends unless it needs another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "common/ConvertJob.h"
#include "common/LogFileName.h"
#include "support/TempDir.h"

namespace qxtest {

class WorkerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
        mkdir((m_home.Path() + "/Ravix Video Converter").c_str(), 0700);
    }

    std::string LogPathFor(const std::string& source) const
    {
        return m_home.Path() + "/Ravix Video Converter/Log/" + LogFileName(source);
    }

    // A small MPEG-4 conversion into an MP4 file.
    static ConvertJob Job(const std::string& source, const std::string& output)
    {
        ConvertJob job;
        job.sourcePath = source;
        job.outputPath = output;
        job.containerKey = "mp4";
        job.extensionKey = "mp4";
        job.video = {"mpeg4", 800, "25", 320, 180};
        job.audio = {"mpeg4aac", 2, 96.0f, 44100};
        job.splitDuration = -1;
        job.splitSize = 0;
        return job;
    }

    TempDir m_home;
    TempDir m_out;
};

}  // namespace qxtest
