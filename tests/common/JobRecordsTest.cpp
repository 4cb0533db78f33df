// The job record: the keep-everything defaults of a new job, the equality of
// its audio and video parameters, and copies that keep every field.
#include <gtest/gtest.h>

#include "common/ConvertJob.h"
#include "common/JobCodes.h"

// Each audio and video value of a new job starts at -1, the value that the equality test below
// calls "keep", while both paths start empty.
TEST(JobRecords, NewJobHasKeepEverythingDefaults)
{
    ConvertJob job;
    EXPECT_TRUE(job.sourcePath.empty());
    EXPECT_TRUE(job.outputPath.empty());
    EXPECT_EQ(job.audio.channels, -1);
    EXPECT_EQ(job.audio.bitrateKbps, -1.0f);
    EXPECT_EQ(job.audio.sampleRateHz, -1);
    EXPECT_EQ(job.video.bitrateKbps, -1);
    EXPECT_EQ(job.video.width, -1);
    EXPECT_EQ(job.video.height, -1);

    // A list row starts with no process (-1), idle, and with its job's status at none.
    ListFile_Process row;
    EXPECT_EQ(row.pid, -1);
    EXPECT_EQ(row.state, JobState_Idle);
    EXPECT_EQ(row.job.status, JobStatus_None);
}

TEST(JobRecords, AudioEquality)
{
    AudioOptions a, b;
    EXPECT_TRUE(a == b);  // both keep: -1.0 equals -1.0
    a.codecKey = "AAC";
    b.codecKey = "aac";
    EXPECT_TRUE(a != b);  // case matters
    b.codecKey = "AAC";
    b.bitrateKbps = 128.0f;
    // The bitrate takes part in equality: 128 against the default -1 makes the two differ.
    EXPECT_FALSE(a == b);
    a.bitrateKbps = 128.0f;
    a.channels = 2;
    EXPECT_NE(a, b);
    b.channels = 2;
    a.sampleRateHz = b.sampleRateHz = 44100;
    EXPECT_EQ(a, b);
}

TEST(JobRecords, VideoEquality)
{
    VideoOptions a, b;
    a.frameRateText = "25";
    b.frameRateText = "25.0";
    EXPECT_NE(a, b);  // texts compare exactly
    b.frameRateText = "25";
    EXPECT_EQ(a, b);
    // Each pass changes one of four fields in a copy of an equal value, so a field that equality
    // leaves out fails with its number in the message.
    for (int field = 0; field < 4; ++field) {
        VideoOptions c = a;
        // clang-format off
        if (field == 0) c.codecKey = "h264";
        if (field == 1) c.bitrateKbps = 1000;
        if (field == 2) c.width = 640;
        if (field == 3) c.height = 480;
        // clang-format on
        EXPECT_NE(a, c) << "field " << field;
    }
}

TEST(JobRecords, CopyKeepsEveryField)
{
    ListFile_Process row;
    // A path with a non-ASCII letter must come through the copy unchanged.
    row.job.sourcePath = "/home/u/Vidéo.avi";
    // The products are 5 × 60 000 000 = 300 000 000 and 700 × 1 048 576 = 734 003 200, the numbers
    // the copy is checked against.
    row.job.splitDuration = 5LL * 60000000;
    row.job.splitSize = 700LL * 1048576;
    row.job.audio.codecKey = "N/A";
    row.pid = 1234;
    row.state = JobState_Converting;
    ListFile_Process copy = row;
    EXPECT_EQ(copy.job.sourcePath, row.job.sourcePath);
    EXPECT_EQ(copy.job.splitDuration, 300000000);
    EXPECT_EQ(copy.job.splitSize, 734003200);
    EXPECT_EQ(copy.job.audio, row.job.audio);
    EXPECT_EQ(copy.pid, 1234);
    EXPECT_EQ(copy.state, JobState_Converting);
}
