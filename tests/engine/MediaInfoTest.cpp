// Media information: the rules by table (durations, VOB names, PCM widths,
// frame rates, bit-rate estimates) and the values read from real clips.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/CFFmpeg.h"
#include "engine/MediaInfoRules.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

TEST(MediaInfoRules, DurationTextAndVobNames)
{
    // Durations come in microseconds and drop their fraction of a second rather than rounding it.
    // So 2 h 5 min 9.7 s shows as 02:05:09 and 999999 µs as 00:00:00, while the hours grow past
    // two digits.
    EXPECT_EQ("02:05:09", FormatDuration((2 * 3600 + 5 * 60 + 9) * 1000000LL + 700000));
    EXPECT_EQ("100:00:00", FormatDuration(100 * 3600 * 1000000LL));
    EXPECT_EQ("00:00:00", FormatDuration(999999));
    EXPECT_EQ("00:01:00", FormatDuration(60 * 1000000LL));

    // Only the extension counts, in either case: ".vob2" and a bare "vob" with no dot are not VOB
    // names.
    EXPECT_TRUE(IsVobName("/media/movie.vob"));
    EXPECT_TRUE(IsVobName("MOVIE.VOB"));
    EXPECT_FALSE(IsVobName("movie.vob2"));
    EXPECT_FALSE(IsVobName("vob"));
    EXPECT_FALSE(IsVobName("movie.mpg"));
}

TEST(MediaInfoRules, PcmWidthsFrameRatesAndBitRateEstimates)
{
    // Plain PCM codecs map to their sample width in bits, planar or not; PCM_DVD and a compressed
    // codec such as MP3 give 0.
    struct {
        AVCodecID id;
        int bits;
    } pcm[] = {{AV_CODEC_ID_PCM_S16LE, 16}, {AV_CODEC_ID_PCM_S16LE_PLANAR, 16}, {AV_CODEC_ID_PCM_U8, 8},
               {AV_CODEC_ID_PCM_ALAW, 8},   {AV_CODEC_ID_PCM_S24DAUD, 24},      {AV_CODEC_ID_PCM_F32LE, 32},
               {AV_CODEC_ID_PCM_F64BE, 64}, {AV_CODEC_ID_PCM_DVD, 0},           {AV_CODEC_ID_MP3, 0}};
    for (const auto& c : pcm)
        EXPECT_EQ(c.bits, PcmSampleBits(c.id)) << avcodec_get_name(c.id);

    // The first rate is shown unless the last argument is true, when the second wins. A zero
    // numerator falls back to the second rate, and with both zero the inverse of the time base
    // 1/25 gives 25.
    EXPECT_DOUBLE_EQ(25.0, ShownFrameRate({50, 1}, {25, 1}, {1, 12800}, true));
    EXPECT_DOUBLE_EQ(50.0, ShownFrameRate({50, 1}, {25, 1}, {1, 12800}, false));
    EXPECT_DOUBLE_EQ(25.0, ShownFrameRate({0, 1}, {25, 1}, {1, 12800}, false));
    EXPECT_DOUBLE_EQ(25.0, ShownFrameRate({0, 0}, {0, 0}, {1, 25}, false));

    // The total is shared by the weights 400/4 = 100 and 9000/10 = 900, so audio takes 100/1000 of
    // 1000000. The outputs are zeroed again so the second call is judged on fresh values; a zero
    // divisor there leaves both at 0.
    int64_t audio = 0, video = 0;
    SplitBitRates(1000000, 400, 4, 9000, 10, &audio, &video);  // weights 100 and 900
    EXPECT_EQ(100000, audio);
    EXPECT_EQ(900000, video);
    audio = video = 0;
    SplitBitRates(1000000, 400, 0, 9000, 10, &audio, &video);
    EXPECT_EQ(0, audio);
    EXPECT_EQ(0, video);

    // 10 MB over 100 s with 128 kbit/s audio: 1562 KB of audio.
    EXPECT_EQ((10000u - 1562u) / 1562u * 128000u, EstimateVideoBitRate(10240000, 128000, 100));
    // The line above works out in integers to (10000 - 1562) / 1562 = 5 times 128000, so 640000.
    // Here 1 KB of file is below the 1562 KB of audio, so the estimate is 0.
    EXPECT_EQ(0u, EstimateVideoBitRate(1024, 128000, 100));    // less file than audio
    EXPECT_EQ(0u, EstimateVideoBitRate(10240000, 1000, 100));  // no audio kilobytes
}

TEST(MediaInfo, ReadsTheValuesOfAFile)
{
    CFFmpeg engine;
    engine.RegisterAll();
    const std::string clip = qxtest::Clip("h264_aac_640x360_25.mp4");
    MediaInfo info;
    // GetMediaInfo returns 1 when the file was read and fills the record in place.
    ASSERT_EQ(1, engine.GetMediaInfo(clip, info));
    EXPECT_NE(std::string::npos, info.container.find("mp4"));
    EXPECT_EQ("00:00:03", info.duration);
    // The size is held as a 32-bit int, so the file's size is cast before comparing.
    EXPECT_EQ(static_cast<int32_t>(std::filesystem::file_size(clip)), info.fileSize);
    EXPECT_EQ("h264", info.videoCodec);
    EXPECT_EQ(640, info.width);
    EXPECT_EQ(360, info.height);
    // The frame rate is text with two decimals.
    EXPECT_EQ("25.00", info.frameRate);
    EXPECT_GT(info.videoBitrate, 0);
    EXPECT_EQ("aac", info.audioCodec);
    EXPECT_EQ(2, info.channels);
    EXPECT_EQ(44100, info.sampleRate);
    // Only a band of 8000 around 128 kbit/s is required of the AAC rate.
    EXPECT_NEAR(128000, info.audioBitrate, 8000);

    MediaInfo ntsc;
    ASSERT_EQ(1, engine.GetMediaInfo(qxtest::Clip("mpeg4_mp3_320x240_ntsc.avi"), ntsc));
    EXPECT_EQ("29.97", ntsc.frameRate);
    EXPECT_EQ("mp3float", ntsc.audioCodec);  // the decoder's name
    EXPECT_EQ(1, ntsc.channels);
}

TEST(MediaInfo, PcmTwoAudioStreamsVobAndVideoOnly)
{
    qxtest::TempDir dir;
    CFFmpeg engine;
    const std::string wav = qxtest::CustomClip(
        "tone_s16_stereo.wav",
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2", "-c:a", "pcm_s16le"});
    MediaInfo pcm;
    ASSERT_EQ(1, engine.GetMediaInfo(wav, pcm));
    // The PCM rate is 44100 samples × 16 bits × 2 channels = 1411200 bit/s, using the width
    // PcmSampleBits gives for s16le.
    EXPECT_FLOAT_EQ(1411200, pcm.audioBitrate);
    EXPECT_EQ("", pcm.videoCodec);  // untouched

    const std::string twoAudio = qxtest::CustomClip(
        "two_audio_rates.mkv", {"-f", "lavfi", "-i", "sine=sample_rate=44100:duration=2", "-f", "lavfi", "-i",
                                "sine=sample_rate=22050:duration=2", "-map", "0:a", "-map", "1:a", "-c:a", "mp2"});
    MediaInfo two;
    ASSERT_EQ(1, engine.GetMediaInfo(twoAudio, two));
    // Of the two audio streams, at 44100 and 22050 Hz, the second's rate is the one reported.
    EXPECT_EQ(22050, two.sampleRate);

    // Copied under an upper-case .VOB name so the VOB rule applies. The duration then reads N/A,
    // while the 5.1 audio still gives 6 channels.
    const std::string vob = dir.File("MOVIE.VOB");
    std::filesystem::copy_file(qxtest::Clip("mpeg2_ac3_720x576_51.mpg"), vob);
    MediaInfo dvd;
    ASSERT_EQ(1, engine.GetMediaInfo(vob, dvd));
    EXPECT_EQ("N/A", dvd.duration);
    EXPECT_EQ(6, dvd.channels);

    const std::string videoOnly = qxtest::CustomClip(
        "video_only_320x240.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-c:v", "libx264",
                                   "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    MediaInfo silent;
    // Preset to -1 so the check shows that the call writes 0 for a file with no audio, rather than
    // leaving the field as it was.
    silent.videoBitrate = -1;
    ASSERT_EQ(1, engine.GetMediaInfo(videoOnly, silent));
    EXPECT_EQ(0, silent.videoBitrate);
    EXPECT_EQ("", silent.audioCodec);
}

TEST(MediaInfo, UnreadableFilesLeaveTheRecordAlone)
{
    qxtest::TempDir dir;
    CFFmpeg engine;
    MediaInfo info;
    // Fields are preset so a failed read, which returns 0, can be seen to write nothing into the
    // record.
    info.duration = "prepared";
    info.width = -1;
    EXPECT_EQ(0, engine.GetMediaInfo(dir.File("missing.avi"), info));
    EXPECT_EQ("prepared", info.duration);
    EXPECT_EQ(-1, info.width);
}
