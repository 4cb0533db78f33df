// Every shipped profile loads completely, and its default choices, turned
// into a job the way the main window prepares one, convert a clip with the
// engine; ffprobe then finds what the profile asked for.
#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <cstdlib>
#include <map>

#include "ShippedCatalogue.h"
#include "common/ConvertJob.h"
#include "core/CProfileManager.h"
#include "core/DecimalText.h"
#include "core/ProfileSettings.h"
#include "engine/CFFmpeg.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"

namespace {

using datatest::CatalogueModel;

// The clip's known properties; expected values fall back to these when a job follows its source.
const char* const kClip = "h264_aac_640x360_25.mp4";  // 640x360, 25 fps, AAC stereo 44.1 kHz
constexpr int kClipWidth = 640, kClipHeight = 360, kClipRate = 44100, kClipChannels = 2;
constexpr double kClipFps = 25.0;
constexpr int kAspectCrop = 2;  // the program's default aspect setting

// QList::value returns an empty QString for an index out of range, so a bad selection reads as
// empty instead of faulting.
QString Value(const ProfileParam& p)
{
    return p.values.value(p.selected);
}

std::string Std(const QString& s)
{
    return s.toStdString();
}

// The window's preparation of one row's job from the current profile.
ConvertJob PrepareJob(ProfileSettings& profile, bool original, bool hdFlag, const std::string& source,
                      const std::string& output)
{
    ConvertJob job;
    job.sourcePath = source;
    job.outputPath = output;
    // The lower-cased codec is written back through the reference, so the caller's profile
    // changes; the same happens to the audio codec below and to fileExt.
    QString& vcodecStored = profile.videoCodec.values[profile.videoCodec.selected];
    vcodecStored = vcodecStored.toLower();
    const QString vcodec = vcodecStored;
    // The keep-source branch runs only for an ORIGINAL model whose video codec is neither MPEG-1
    // nor MPEG-2 and whose brand is not high-definition; other ORIGINAL models take the full
    // branch with keepSource still set.
    if (original && vcodec != "mpeg1" && vcodec != "mpeg2" && !hdFlag) {
        const QString acodec = Value(profile.audioCodec);
        // "automatic selection" becomes an empty key.
        job.audio.codecKey = acodec == "automatic selection" ? std::string() : Std(acodec);
        job.video.codecKey = vcodec == "automatic selection" ? std::string() : Std(vcodec);
        // -1 in every numeric field, as the keep-source job sends it.
        job.audio.channels = -1;
        job.audio.bitrateKbps = -1.0f;
        job.audio.sampleRateHz = -1;
        job.video.bitrateKbps = -1;
        job.video.width = job.video.height = -1;
        job.video.frameRateText = "-1";
        job.keepSource = 1;
        job.reconcileVariant = 0;
    } else {
        job.keepSource = original ? 1 : 0;
        job.reconcileVariant = hdFlag ? 1 : 0;
        QString& acodec = profile.audioCodec.values[profile.audioCodec.selected];
        acodec = acodec.toLower();
        job.audio.codecKey = Std(acodec);
        const QString ab = Value(profile.audioBitrate);
        // The bitrate text is parsed as a float, so "128" gives 128.0; the automatic choice
        // becomes -1.
        job.audio.bitrateKbps = ab == "Automatic Selection" ? -1.0f : std::strtof(Std(ab).c_str(), nullptr);
        job.audio.sampleRateHz = ParseDecimalInt(Value(profile.audioSampleRate));
        job.audio.channels = ParseDecimalInt(Value(profile.audioChannels));
        const QString vb = Value(profile.videoBitrate);
        job.video.bitrateKbps = (vb == "N/A" || vb == "Automatic Selection") ? -1 : ParseDecimalInt(vb);
        const QString size = Value(profile.videoSize);
        // The last 'x' splits the size, so "1280x720" gives 1280 and 720; the input-size choice,
        // or text without an 'x', sets both to -1.
        const qsizetype x = size.lastIndexOf(u'x');
        if (size == "Input Video Frame Size" || x < 0) {
            job.video.width = job.video.height = -1;
        } else {
            job.video.width = ParseDecimalInt(size.left(x));
            job.video.height = ParseDecimalInt(size.mid(x + 1));
        }
        const QString fr = Value(profile.frameRate);
        // The frame rate stays as text, such as "29.97"; "N/A" becomes "-1", as in the keep-source
        // branch.
        job.video.frameRateText = fr == "N/A" ? std::string("-1") : Std(fr);
        job.video.codecKey = Std(vcodec);
    }
    job.spareInt1 = 0;
    job.spareInt2 = 2147483647;
    job.useFFmpeg = profile.useFFmpeg;
    profile.fileExt = profile.fileExt.toLower();
    job.extensionKey = job.containerKey = Std(profile.fileExt);
    job.splitDuration = -1;
    job.splitSize = 0;
    job.aspectMode = kAspectCrop;
    return job;
}

// What ffprobe calls the streams and containers the codec and container keys make.
std::string ProbedCodec(const std::string& key)
{
    static const std::map<std::string, std::string> names = {
        {"h264", "h264"},        {"xvid", "mpeg4"},         {"wmv2", "wmv2"}, {"mpeg2", "mpeg2video"},
        {"mpeg1", "mpeg1video"}, {"flv", "flv1"},           {"h263", "h263"}, {"libvpx", "vp8"},
        {"theora", "theora"},    {"dvvideo", "dvvideo"},    {"aac", "aac"},   {"mpeg4aac", "aac"},
        {"mp3", "mp3"},          {"wma", "wmav2"},          {"ac3", "ac3"},   {"vorbis", "vorbis"},
        {"mp2", "mp2"},          {"pcm_s16le", "pcm_s16le"}};
    // A key missing from the table is expected under its own name.
    auto it = names.find(key);
    return it == names.end() ? key : it->second;
}

std::string ProbedFormat(const std::string& ext)
{
    static const std::map<std::string, std::string> names = {
        {"mp4", "mp4"},  {"mov", "mov"},   {"3gp", "3gp"}, {"mkv", "matroska"}, {"webm", "webm"},
        {"avi", "avi"},  {"wmv", "asf"},   {"wma", "asf"}, {"flv", "flv"},      {"mpg", "mpeg"},
        {"vob", "mpeg"}, {"ts", "mpegts"}, {"ogv", "ogg"}, {"ogg", "ogg"},      {"dv", "dv"},
        {"mp3", "mp3"},  {"mp2", "mp3"},   {"wav", "wav"}, {"ac3", "ac3"}};
    auto it = names.find(ext);
    // Unlisted extensions pass through unchanged, and several extensions share a probed name, as
    // "wmv" and "wma" both give "asf".
    return it == names.end() ? ext : it->second;
}

double Fps(const qxtest::ProbeStream& s)
{
    // r_frame_rate is a fraction such as "30000/1001", which gives about 29.97; a zero denominator
    // gives 0, and text without a slash is read as a plain number.
    const std::string r = s.Get("r_frame_rate");
    const auto slash = r.find('/');
    if (slash == std::string::npos)
        return std::atof(r.c_str());
    const double den = std::atof(r.c_str() + slash + 1);
    return den ? std::atof(r.c_str()) / den : 0.0;
}

class ShippedProfile : public testing::TestWithParam<CatalogueModel> {};

TEST_P(ShippedProfile, LoadsAndItsDefaultsConvert)
{
    const CatalogueModel& m = GetParam();
    // Each case gets a fresh app-data folder, so user profiles saved by other tests cannot change
    // what the library lists.
    qxtest::TempDir appData;
    CProfileManager library;
    library.SetProgramDir(QString::fromStdString(qxtest::BinDir()));
    library.SetAppDataDir(QString::fromStdString(appData.Path()));
    ASSERT_EQ(library.InitProfiles(), 1);

    // The library lists the model under its brand and finds its definition.
    QStringList names, profIds, icons;
    ASSERT_EQ(library.GetProfiles(QString::fromStdString(m.brand), names, profIds, icons), 1);
    ASSERT_TRUE(profIds.contains(QString::fromStdString(m.profId)));
    const QString defFile = library.GetDefinitionFile(QString::fromStdString(m.brand));
    EXPECT_EQ(Std(defFile), m.defId);
    EXPECT_EQ(Std(library.GetAppearance(QString::fromStdString(m.brand), QString::fromStdString(m.model))),
              m.appearance);

    ProfileSettings profile;
    ASSERT_EQ(library.LoadProfile(profile, defFile, QString::fromStdString(m.profId)), 1);
    EXPECT_EQ(Std(profile.name), m.model);
    EXPECT_EQ(profile.useFFmpeg, 1);
    EXPECT_FALSE(profile.fileExt.isEmpty());
    // Every parameter group must point at an existing, non-empty choice, because PrepareJob reads
    // the selected value of each group.
    for (int g = 0; g < ProfileSettings::kGroupCount; ++g) {
        const ProfileParam& p = profile.Group(g);
        ASSERT_GE(p.selected, 0) << "group " << g;
        ASSERT_LT(p.selected, p.values.size()) << "group " << g;
        EXPECT_FALSE(Value(p).isEmpty()) << "group " << g;
    }

    // A model counts as ORIGINAL when either its model or its brand LangID contains the word.
    const bool original =
        m.model.find("ORIGINAL") != std::string::npos || m.brand.find("ORIGINAL") != std::string::npos;
    const bool hd = m.brand.find("IDS_HD") != std::string::npos;
    qxtest::TempDir out;
    // Lower-cased here as well, because PrepareJob lowers the profile's extension only after the
    // output name has been built.
    const std::string ext = Std(profile.fileExt.toLower());
    ConvertJob job = PrepareJob(profile, original, hd, qxtest::Clip(kClip), out.File("clip." + ext));

    CFFmpeg engine;
    engine.ResetOptions();
    engine.RegisterAll();
    // Convert returns 0 on success; any other value fails this model.
    ASSERT_EQ(engine.Convert(job), 0) << m.profId;

    qxtest::ProbeResult probe = qxtest::Probe(job.outputPath);
    ASSERT_TRUE(probe.ok);
    // ffprobe's format_name may list several names (for mp4 it lists the whole mov family), so
    // finding a substring is enough.
    EXPECT_NE(probe.FormatName().find(ProbedFormat(ext)), std::string::npos) << probe.FormatName();

    // Values that follow the source: a keep-source job sends -1, and the
    // MPEG/AC-3 rules of a high-definition ORIGINAL profile keep a clip that
    // already fits them.
    const bool followsSource = job.keepSource != 0;
    const bool dv = ext == "dv";

    const qxtest::ProbeStream* video = probe.First("video");
    if (job.video.codecKey == "n/a") {
        EXPECT_EQ(video, nullptr);
    } else {
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->Codec(), ProbedCodec(job.video.codecKey));
        int w = job.video.width, h = job.video.height;
        double fps = std::atof(job.video.frameRateText.c_str());
        if (dv) {
            // DV has two frame layouts: a requested 29.97 or 23.976 fps, compared in thousandths,
            // gives 720x480 at 30000/1001, and anything else gives 720x576 at 25. For example,
            // "23.976" becomes 23976 and selects 480 lines.
            const bool ntsc = std::lround(fps * 1000) == 29970 || std::lround(fps * 1000) == 23976;
            w = 720;
            h = ntsc ? 480 : 576;
            fps = ntsc ? 30000.0 / 1001 : 25.0;
        } else if (followsSource) {
            w = kClipWidth;
            h = kClipHeight;
            fps = kClipFps;
        }
        EXPECT_EQ(video->Int("width"), w);
        EXPECT_EQ(video->Int("height"), h);
        // The 0.05 tolerance absorbs the rounding of fractional rates, such as 29.97 against
        // 30000/1001.
        EXPECT_NEAR(Fps(*video), fps, 0.05);
    }

    const qxtest::ProbeStream* audio = probe.First("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->Codec(), ProbedCodec(job.audio.codecKey));
    int rate = job.audio.sampleRateHz, channels = job.audio.channels;
    if (followsSource) {
        rate = kClipRate;
        channels = kClipChannels;
    }
    // DV audio is always expected as 48 kHz stereo, overriding the source values set just above.
    if (dv) {
        rate = 48000;
        channels = 2;
    }
    // A five-channel request is expected to come out with six channels.
    if (channels == 5)
        channels = 6;
    EXPECT_EQ(audio->Int("sample_rate"), rate);
    EXPECT_EQ(audio->Int("channels"), channels);
}

std::string CaseName(const testing::TestParamInfo<CatalogueModel>& info)
{
    return info.param.profId;
}

// One case per shipped model, each named by its ProfID.
INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedProfile, testing::ValuesIn(datatest::ShippedModels()), CaseName);

// The shipped template of the per-user definition file takes a user profile
// that reads back the same, and the shipped catalogue stays as it is.
TEST(ShippedUserTemplate, TakesAUserProfileThatReadsBack)
{
    qxtest::TempDir appData;
    const std::string shipped = datatest::CataloguePath();
    // The shipped catalogue's size is taken before anything runs, so it can be compared again
    // after the save.
    const long long shippedSize = qxtest::FileSize(shipped);
    CProfileManager library;
    library.SetProgramDir(QString::fromStdString(qxtest::BinDir()));
    library.SetAppDataDir(QString::fromStdString(appData.Path()));
    ASSERT_EQ(library.InitProfiles(), 1);

    ProfileSettings profile;
    ASSERT_EQ(library.LoadProfile(profile, "GeneralVideo.xml", "GV_MP4_H264"), 1);
    profile.name = "My Phone Copy";
    // Index 0 is set so that the read-back can check the selection and not only the list.
    profile.videoSize.selected = 0;
    ASSERT_EQ(library.SaveUserProfile(profile, 1), CProfileManager::kSaved);

    QStringList names, profIds, icons;
    // The saved profile must be the only one under the user brand, which the fresh app-data folder
    // allows.
    ASSERT_EQ(library.GetProfiles("IDS_USER_DEFINE_BRAND", names, profIds, icons), 1);
    ASSERT_EQ(names, QStringList{"My Phone Copy"});
    ProfileSettings back;
    // The id comes from the listing, so the test does not rely on how the save assigns ids.
    ASSERT_EQ(library.LoadProfile(back, "UserDefined.xml", profIds[0]), 1);
    EXPECT_EQ(back.name, "My Phone Copy");
    EXPECT_EQ(back.fileExt, profile.fileExt);
    EXPECT_EQ(back.videoSize.values, profile.videoSize.values);
    EXPECT_EQ(back.videoSize.selected, 0);
    EXPECT_EQ(Std(library.GetAppearance("IDS_USER_DEFINE_BRAND", "My Phone Copy")), "Profiles/Devices/userdefined.png");
    // An unchanged size shows that saving did not add to the shipped index.xml.
    EXPECT_EQ(qxtest::FileSize(shipped), shippedSize);
}

}  // namespace
