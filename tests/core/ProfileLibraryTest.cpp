// The profile library on the fixture catalogue: queries, loading every group,
// failed loads, and the life of user-defined profiles (saving, names,
// deleting, failed writes, an unreadable user catalogue).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

#include "CoreTestEnv.h"
#include "core/CProfileManager.h"

using coretest::ReadFile;
using coretest::WriteFile;

namespace {

// Points at the fixtures in the source tree. QX_SOURCE_DIR is a string literal joined to the rest
// at compile time, so the path does not depend on the folder the tests run from.
const QString kFixtures = QStringLiteral(QX_SOURCE_DIR "/tests/core/fixtures");

// A program folder with the fixture "Profiles" in it and a user of our own.
class ProfileLibrary : public ::testing::Test {
protected:
    // Copies every plain file of the fixture "Profiles" folder into a fresh program folder under
    // the isolated root, so a test may add, remove or block files without touching the fixtures.
    // The two snapshots taken here are what TearDown compares against. An ASSERT failing inside
    // SetUp makes gtest skip the test body.
    void SetUp() override
    {
        m_programDir = m_user.Root() + "/program";
        QDir().mkpath(m_programDir + "/Profiles");
        for (const QString& name : QDir(kFixtures + "/Profiles").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kFixtures + "/Profiles/" + name, m_programDir + "/Profiles/" + name));
        m_shippedCatalog = ReadFile(m_programDir + "/Profiles/index.xml");
        m_shippedTemplate = ReadFile(m_programDir + "/Profiles/UserDefined.xml");
        // TearDown's comparison only means something if there was a catalogue to snapshot.
        ASSERT_FALSE(m_shippedCatalog.isEmpty());
    }
    // Tests that change the shipped catalogue on purpose replace m_shippedCatalog first, as
    // NoUserBrandMeansNoWrites does, so this check still holds for them.
    void TearDown() override
    {
        // Whatever a test did, the shipped files stay as shipped.
        EXPECT_EQ(ReadFile(m_programDir + "/Profiles/index.xml"), m_shippedCatalog);
        EXPECT_EQ(ReadFile(m_programDir + "/Profiles/UserDefined.xml"), m_shippedTemplate);
    }

    // A library as start-up makes it.
    std::unique_ptr<CProfileManager> Start()
    {
        // SetProgramDir has to come before InitProfiles, which reads the catalogue from that
        // folder and returns 1 on success. EXPECT is used because an ASSERT cannot stand in a
        // function that returns a value.
        auto lib = std::make_unique<CProfileManager>();
        lib->SetProgramDir(m_programDir);
        EXPECT_EQ(lib->InitProfiles(), 1);
        return lib;
    }
    // Ends in a slash, so callers append a file name directly.
    QString UserDir() const { return m_user.DataHome() + "/Ravix Video Converter/User Defined Profile/"; }
    // Lists the model names under the user brand. When ids is given it receives the ProfIDs in the
    // same order, so ids[i] belongs to the i-th name. Icons are read and dropped.
    static QStringList UserNames(const CProfileManager& lib, QStringList* ids = nullptr)
    {
        QStringList names, profIds, icons;
        lib.GetProfiles("IDS_USER_DEFINE_BRAND", names, profIds, icons);
        if (ids)
            *ids = profIds;
        return names;
    }
    // Starts from the reset state and fills every group with at least one value. Several groups
    // have a non-zero choice, so a round trip shows which field is written and which is read back.
    static ProfileSettings Sample(const QString& name)
    {
        ProfileSettings p;
        ResetProfileSettings(p);
        p.name = name;
        p.fileExt = "mkv";
        p.useFFmpeg = 1;
        p.videoCodec = {1, 0, {"h264", "mpeg4"}};
        p.videoBitrate = {2, 2, {"512", "768", "1024"}};
        p.frameRate = {0, 0, {"25"}};
        p.videoSize = {1, 0, {"", "640x480"}};  // a leading empty value keeps its place
        p.audioCodec = {0, 0, {"aac"}};
        p.audioChannels = {1, 1, {"1", "2"}};
        p.audioBitrate = {0, 0, {"128", "192"}};
        p.audioSampleRate = {1, 1, {"44100", "48000"}};
        return p;
    }

    // Tests expect the per-user data home to start with no saved profiles. It also provides the
    // root for the program folder.
    coretest::IsolatedUser m_user;
    QString m_programDir;
    QByteArray m_shippedCatalog;
    QByteArray m_shippedTemplate;
};

// Checks all three fields of one group. Each failure carries `what`, because loops reach the same
// lines for different groups.
void ExpectGroup(const ProfileParam& g, int sel, int def, const QStringList& values, const char* what)
{
    EXPECT_EQ(g.selected, sel) << what;
    EXPECT_EQ(g.defaultIndex, def) << what;
    EXPECT_EQ(g.values, values) << what;
}

}  // namespace

// ResetProfileSettings clears every group to choice 0, default 0 and one empty value. Name,
// extension and the FFmpeg flag keep what they held.
TEST(ProfileRecord, ResetAndCopy)
{
    ProfileSettings a;
    a.name = "Name";
    a.fileExt = "mp4";
    a.useFFmpeg = 1;
    a.videoCodec = {1, 1, {"h264", "mpeg4"}};
    ResetProfileSettings(a);
    EXPECT_EQ(a.name, "Name");
    EXPECT_EQ(a.fileExt, "mp4");
    EXPECT_EQ(a.useFFmpeg, 1);
    for (int i = 0; i < ProfileSettings::kGroupCount; ++i)
        ExpectGroup(a.Group(i), 0, 0, {""}, "reset group");

    a.audioBitrate = {1, 0, {"96", "128"}};
    ProfileSettings b;
    b = a;
    // Assigning a record to itself must leave its values intact.
    a = *&a;
    EXPECT_EQ(a.audioBitrate.values, QStringList({"96", "128"}));
    b.audioBitrate.values[0] = "64";
    EXPECT_EQ(a.audioBitrate.values[0], "96");  // no shared list
    // Group returns a reference to the named member itself, not to a copy.
    EXPECT_EQ(&b.Group(2), &b.audioBitrate);
    EXPECT_EQ(&b.Group(7), &b.videoSize);
}

// Each getter returns 1 when it found something and 0 otherwise. Lookups match IDs exactly and
// case-sensitively.
TEST_F(ProfileLibrary, CatalogueQueries)
{
    auto lib = Start();
    QStringList ids, icons, names, profIds;
    ASSERT_EQ(lib->GetCategories(ids, icons), 1);
    EXPECT_EQ(ids, QStringList({"IDS_GENERAL_VIDEO", "IDS_GENERAL_AUDIO", "IDS_USER_DEFINE"}));
    // Icon paths come back as the catalogue stores them, relative to the program folder.
    EXPECT_EQ(icons[1], "Profiles/Devices/audio16.png");

    ASSERT_EQ(lib->GetSubCategories("IDS_GENERAL_VIDEO", ids, icons), 1);
    EXPECT_EQ(ids, QStringList({"IDS_GENERAL_VIDEO_BRAND", "IDS_HD_VIDEO"}));
    EXPECT_EQ(lib->GetSubCategories("ids_general_video", ids, icons), 0);  // case counts
    // ids held two entries from the previous call, so a failed lookup clears its output list
    // instead of keeping old results.
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_EQ(lib->GetSubCategories("IDS_GENERAL*", ids, icons), 0);  // no wildcards

    icons.clear();
    ASSERT_EQ(lib->GetProfiles("IDS_GENERAL_VIDEO_BRAND", names, profIds, icons), 1);
    // Only the first three models are pinned; the brand may list more.
    EXPECT_EQ(names.mid(0, 3), QStringList({"MP4 Video", "AVI Video", "Video*"}));
    EXPECT_EQ(profIds.mid(0, 3), QStringList({"MP4", "AVI", "STAR"}));
    EXPECT_EQ(icons[0], "Profiles/Devices/mp4_16.png");
    EXPECT_EQ(lib->GetProfiles("IDS_HD_VIDEO", names, profIds, icons), 0);  // no models
    // Nothing has been saved yet, so the user brand is empty and the call returns 0.
    EXPECT_EQ(lib->GetProfiles("IDS_USER_DEFINE_BRAND", names, profIds, icons), 0);

    // Gives the definition file the catalogue names for a brand, or an empty string for an unknown
    // brand.
    EXPECT_EQ(lib->GetDefinitionFile("IDS_AUDIO_BRAND"), "General.xml");
    EXPECT_EQ(lib->GetDefinitionFile("IDS_USER_DEFINE_BRAND"), "UserDefined.xml");
    EXPECT_EQ(lib->GetDefinitionFile("IDS_NONE"), "");

    EXPECT_EQ(lib->GetAppearance("IDS_GENERAL_VIDEO_BRAND", "AVI Video"), "Profiles/Devices/avi.png");
    EXPECT_EQ(lib->GetAppearance("IDS_GENERAL_VIDEO_BRAND", "Video*"), "Profiles/Devices/star.png");
    EXPECT_EQ(lib->GetAppearance("IDS_GENERAL_VIDEO_BRAND", "Video MP4"), "");  // "*" is literal
    EXPECT_EQ(lib->GetAppearance("IDS_GENERAL_VIDEO_BRAND", "avi video"), "");
    // Under the user brand every model name, even an unknown one, gets the same icon.
    EXPECT_EQ(lib->GetAppearance("IDS_USER_DEFINE_BRAND", "anything"), "Profiles/Devices/user.png");
    EXPECT_EQ(lib->GetAppearance("IDS_NONE", "AVI Video"), "");
}

// Without index.xml, InitProfiles returns 0. Every later query and every write then fails, and no
// per-user catalogue is created.
TEST_F(ProfileLibrary, MissingCatalogueLeavesTheLibraryEmpty)
{
    QFile::remove(m_programDir + "/Profiles/index.xml");
    CProfileManager lib;
    lib.SetProgramDir(m_programDir);
    EXPECT_EQ(lib.InitProfiles(), 0);
    QStringList ids, icons, names;
    EXPECT_EQ(lib.GetCategories(ids, icons), 0);
    EXPECT_EQ(lib.GetProfiles("IDS_USER_DEFINE_BRAND", names, ids, icons), 0);
    EXPECT_EQ(lib.SaveUserProfile(Sample("x"), 0), 0);
    EXPECT_EQ(lib.DeleteUserProfile("x"), 0);
    EXPECT_FALSE(QFileInfo::exists(lib.UserCatalogPath()));
    m_shippedCatalog.clear();  // gone on purpose
}

// LoadProfile finds the model by ProfID in the named definition file. It fills the name, the
// extension, the FFmpeg flag and all eight groups, and returns 1.
TEST_F(ProfileLibrary, LoadProfileReadsEveryGroup)
{
    auto lib = Start();
    ProfileSettings p;
    ASSERT_EQ(lib->LoadProfile(p, "General.xml", "MP4"), 1);
    EXPECT_EQ(p.name, "MP4 Video");
    EXPECT_EQ(p.fileExt, "mp4");
    EXPECT_EQ(p.useFFmpeg, 1);
    ExpectGroup(p.videoCodec, 0, 0, {"h264", "mpeg4"}, "videoCodec");
    ExpectGroup(p.videoBitrate, 2, 2, {"512", "768", "1024", "1500"}, "videoBitrate");
    ExpectGroup(p.frameRate, 1, 1, {"23.976", "25", "29.97"}, "frameRate");
    ExpectGroup(p.videoSize, 0, 0, {"640x360", "1280x720"}, "videoSize");
    ExpectGroup(p.audioCodec, 0, 0, {"aac"}, "audioCodec");
    ExpectGroup(p.audioChannels, 1, 1, {"1", "2"}, "audioChannels");
    ExpectGroup(p.audioBitrate, 1, 1, {"96", "128", "192"}, "audioBitrate");
    ExpectGroup(p.audioSampleRate, 0, 0, {"44100", "48000"}, "audioSampleRate");

    // DefTranscoder other than exactly "FFmpeg"; empty video groups.
    ASSERT_EQ(lib->LoadProfile(p, "General.xml", "MP3"), 1);
    EXPECT_EQ(p.useFFmpeg, 0);
    // A group the model does not define reads as reset: choice 0 and one empty value.
    ExpectGroup(p.videoCodec, 0, 0, {""}, "missing group");
    ExpectGroup(p.audioBitrate, 2, 2, {"128", "160", "192"}, "audioBitrate");
}

TEST_F(ProfileLibrary, GroupReadingRules)
{
    auto lib = Start();
    ProfileSettings p;
    // The GROUPS model tests one rule per group. DefID counts from 1, so "2 of two" becomes index
    // 1 for both the choice and the default. A DefID of 0, one past the list, a missing one or a
    // non-number all give index 0.
    ASSERT_EQ(lib->LoadProfile(p, "General.xml", "GROUPS"), 1);
    ExpectGroup(p.videoCodec, 1, 1, {"h264", "mpeg4"}, "DefID 2 of two");
    ExpectGroup(p.videoBitrate, 0, 0, {"512", "768"}, "DefID past the list");
    ExpectGroup(p.frameRate, 0, 0, {"25", "30"}, "DefID 0");
    ExpectGroup(p.videoSize, 0, 0, {"320x240", "640x480"}, "no DefID");
    ExpectGroup(p.audioCodec, 0, 0, {"aac", "mp3"}, "DefID not a number");
    // Splitting on commas keeps empty pieces, so "2," gives "2" and "".
    ExpectGroup(p.audioChannels, 0, 0, {"2", ""}, "trailing comma");
    ExpectGroup(p.audioBitrate, 0, 0, {""}, "empty Value");
    ExpectGroup(p.audioSampleRate, 0, 0, {""}, "no element");
}

// Every failed load returns 0. How much of the record stays depends on how far reading got before
// the failure.
TEST_F(ProfileLibrary, FailedLoads)
{
    auto lib = Start();
    ProfileSettings p;
    // No "AudioParam": video read, audio reset, failure.
    EXPECT_EQ(lib->LoadProfile(p, "General.xml", "NOAUDIO"), 0);
    // Fields read before the missing AudioParam are not undone: the header and the video groups
    // stay, and only the audio groups are reset.
    EXPECT_EQ(p.name, "NoAudio");
    EXPECT_EQ(p.fileExt, "avi");
    EXPECT_EQ(p.useFFmpeg, 1);
    ExpectGroup(p.videoCodec, 0, 0, {"xvid"}, "video kept");
    ExpectGroup(p.audioCodec, 0, 0, {""}, "audio reset");

    struct Case {
        const char* file;
        const char* profId;
        const char* name;  // what stays of the name
    } cases[] = {
        {"General.xml", "NOPARAM", "NoParameter"},
        {"General.xml", "NOSUCH", ""},
        {"General.xml", "", ""},
        {"Missing.xml", "MP4", ""},
        {"", "MP4", ""},
        // The user definition file is looked for by its exact name only; a
        // user who has saved nothing has none.
        {"UserDefined.xml", "MP4", ""},
    };
    // q starts with values that differ from reset. Each case therefore shows that a failed load
    // clears the flag to 0 and every group to one empty value, instead of leaving the old content
    // in place.
    for (const Case& c : cases) {
        ProfileSettings q;
        q.name = "old";
        q.fileExt = "old";
        q.useFFmpeg = 1;
        q.videoCodec = {1, 1, {"a", "b"}};
        EXPECT_EQ(lib->LoadProfile(q, c.file, c.profId), 0) << c.file << " " << c.profId;
        EXPECT_EQ(q.name, c.name) << c.profId;
        EXPECT_EQ(q.useFFmpeg, 0) << c.profId;
        for (int i = 0; i < ProfileSettings::kGroupCount; ++i)
            ExpectGroup(q.Group(i), 0, 0, {""}, c.profId);
    }
    // A name differing only in case is read from the program's "Profiles".
    EXPECT_EQ(lib->LoadProfile(p, "userdefined.xml", "MP4"), 1);
}

// The largest block the XML reader asked for since the counter was reset.
size_t g_largestXmlAllocation = 0;
void* CountingXmlAllocate(size_t size)
{
    g_largestXmlAllocation = std::max(g_largestXmlAllocation, size);
    return std::malloc(size);
}

// pugixml's allocation hooks are global. The previous pair is saved and put back, and only EXPECTs
// run in between, so the restore always happens. The final load shows the library still works
// afterwards.
TEST_F(ProfileLibrary, FolderIsRefusedWithoutBeingRead)
{
    auto lib = Start();
    ASSERT_TRUE(QDir().mkpath(m_programDir + "/Profiles/Folder.xml"));
    // A folder opened as a file claims to be 2^63 bytes long on Linux.
    const auto allocate = pugi::get_memory_allocation_function();
    const auto deallocate = pugi::get_memory_deallocation_function();
    pugi::set_memory_management_functions(CountingXmlAllocate, std::free);
    // Both a folder created under the program's "Profiles" and "." must be refused.
    for (const char* file : {"Folder.xml", "."}) {
        g_largestXmlAllocation = 0;
        ProfileSettings p;
        EXPECT_EQ(lib->LoadProfile(p, file, "MP4"), 0) << file;
        // 1 << 20 is 1 MiB. Refusing a folder must happen before the reader allocates a buffer
        // sized to the length the folder claims.
        EXPECT_LT(g_largestXmlAllocation, size_t(1) << 20) << file;
    }
    pugi::set_memory_management_functions(allocate, deallocate);
    ProfileSettings p;
    EXPECT_EQ(lib->LoadProfile(p, "General.xml", "MP4"), 1);
}

TEST_F(ProfileLibrary, UserProfileLifeCycle)
{
    auto lib = Start();
    // The ProfID has whole-second resolution, so the window is widened by a second on each side of
    // the save.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_EQ(lib->SaveUserProfile(Sample("My Phone"), 1), 1);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    QStringList ids;
    ASSERT_EQ(UserNames(*lib, &ids), QStringList({"My Phone"}));
    const QString profId = ids[0];
    // A letter and the 14-digit local creation time.
    ASSERT_TRUE(QRegularExpression("^U\\d{14}(-\\d+)?$").match(profId).hasMatch()) << profId.toStdString();
    const QDateTime created = QDateTime::fromString(profId.mid(1, 14), "yyyyMMddHHmmss");
    // before is cut to the whole second because the ID has no milliseconds. For example, before at
    // 10:00:04.700 becomes 10:00:04.000, so an ID stamped 10:00:04 still falls inside the window.
    EXPECT_TRUE(created >= before.addMSecs(-before.time().msec()) && created <= after) << profId.toStdString();
    EXPECT_EQ(lib->GetAppearance("IDS_USER_DEFINE_BRAND", "My Phone"), "Profiles/Devices/user.png");
    EXPECT_TRUE(QFileInfo::exists(UserDir() + "UserDefined.xml"));
    EXPECT_TRUE(QFileInfo::exists(UserDir() + "index.xml"));

    // Read back after a restart: the choices became the defaults.
    lib = Start();
    EXPECT_EQ(UserNames(*lib, &ids), QStringList({"My Phone"}));
    EXPECT_EQ(ids[0], profId);
    ProfileSettings p;
    ASSERT_EQ(lib->LoadProfile(p, lib->GetDefinitionFile("IDS_USER_DEFINE_BRAND"), profId), 1);
    const ProfileSettings s = Sample("My Phone");
    EXPECT_EQ(p.name, "My Phone");
    EXPECT_EQ(p.fileExt, "mkv");
    EXPECT_EQ(p.useFFmpeg, 1);
    for (int i = 0; i < ProfileSettings::kGroupCount; ++i)
        ExpectGroup(p.Group(i), s.Group(i).selected, s.Group(i).selected, s.Group(i).values, "saved");

    // The same name with the refuse flag: 2, nothing written.
    const QByteArray catalogBefore = ReadFile(UserDir() + "index.xml");
    const QByteArray defsBefore = ReadFile(UserDir() + "UserDefined.xml");
    ProfileSettings changed = Sample("My Phone");
    changed.fileExt = "mp4";
    changed.useFFmpeg = 0;
    changed.audioBitrate.selected = 1;
    // The second argument 1 refuses an existing name. The result is 2, and both files stay byte
    // for byte as they were.
    EXPECT_EQ(lib->SaveUserProfile(changed, 1), 2);
    EXPECT_EQ(ReadFile(UserDir() + "index.xml"), catalogBefore);
    EXPECT_EQ(ReadFile(UserDir() + "UserDefined.xml"), defsBefore);

    // Without it: overwritten in place, same ProfID.
    EXPECT_EQ(lib->SaveUserProfile(changed, 0), 1);
    EXPECT_EQ(UserNames(*lib, &ids), QStringList({"My Phone"}));
    EXPECT_EQ(ids, QStringList({profId}));
    lib = Start();
    ASSERT_EQ(lib->LoadProfile(p, "UserDefined.xml", profId), 1);
    EXPECT_EQ(p.fileExt, "mp4");
    EXPECT_EQ(p.useFFmpeg, 0);
    EXPECT_EQ(p.audioBitrate.defaultIndex, 1);

    // Deleted: gone from both files, also after a restart; a second delete finds nothing.
    EXPECT_EQ(lib->DeleteUserProfile("My Phone"), 1);
    EXPECT_TRUE(UserNames(*lib).isEmpty());
    EXPECT_EQ(lib->LoadProfile(p, "UserDefined.xml", profId), 0);
    lib = Start();
    EXPECT_TRUE(UserNames(*lib).isEmpty());
    EXPECT_FALSE(ReadFile(UserDir() + "UserDefined.xml").contains(profId.toUtf8()));
    EXPECT_EQ(lib->DeleteUserProfile("My Phone"), 0);

    // The shipped catalogue still serves the shipped models.
    EXPECT_EQ(lib->LoadProfile(p, "General.xml", "MP4"), 1);
}

// Four saves in a row usually fall within one second. Their IDs must still differ, and the list
// keeps the order of saving.
TEST_F(ProfileLibrary, ProfilesSavedInOneSecondDiffer)
{
    auto lib = Start();
    const QStringList names = {"One", "Two", "Three", "Four"};
    for (const QString& n : names)
        ASSERT_EQ(lib->SaveUserProfile(Sample(n), 1), 1);
    QStringList ids;
    EXPECT_EQ(UserNames(*lib, &ids), names);
    // A set as large as the name list proves that no two ProfIDs collide.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), names.size());
    // Every one loads as its own profile, also after a restart.
    lib = Start();
    for (int i = 0; i < names.size(); ++i) {
        ProfileSettings p;
        ASSERT_EQ(lib->LoadProfile(p, "UserDefined.xml", ids[i]), 1);
        EXPECT_EQ(p.name, names[i]);
    }
    // Deleting one leaves the others.
    EXPECT_EQ(lib->DeleteUserProfile("Two"), 1);
    EXPECT_EQ(UserNames(*lib), QStringList({"One", "Three", "Four"}));
    ProfileSettings p;
    // ids[2] was taken before the delete and belongs to "Three". The remaining profiles keep their
    // own IDs.
    EXPECT_EQ(lib->LoadProfile(p, "UserDefined.xml", ids[2]), 1);
}

TEST_F(ProfileLibrary, UserTypedNames)
{
    auto lib = Start();
    // Literal names: "*" matches itself only; letters outside ASCII survive.
    ASSERT_EQ(lib->SaveUserProfile(Sample("A*"), 1), 1);
    ASSERT_EQ(lib->SaveUserProfile(Sample("AB"), 1), 1);
    // XML special characters and a character outside the Basic Multilingual Plane must survive
    // storage and reading back.
    ASSERT_EQ(lib->SaveUserProfile(Sample("Größe <&\"'> 🎬"), 1), 1);
    EXPECT_EQ(lib->SaveUserProfile(Sample("a*"), 1), 1);  // case counts
    // "A*" is taken by now, so the refuse flag makes this call return 2.
    EXPECT_EQ(lib->SaveUserProfile(Sample("A*"), 1), 2);
    lib = Start();
    // Saving order survives a restart.
    EXPECT_EQ(UserNames(*lib), QStringList({"A*", "AB", "Größe <&\"'> 🎬", "a*"}));
    EXPECT_EQ(lib->DeleteUserProfile("A*"), 1);
    EXPECT_EQ(UserNames(*lib), QStringList({"AB", "Größe <&\"'> 🎬", "a*"}));

    // Control characters are refused and nothing is written.
    const QByteArray catalogBefore = ReadFile(UserDir() + "index.xml");
    for (const char* bad : {"tab\there", "line\nfeed", "bell\a", "del\x7f"})
        EXPECT_EQ(lib->SaveUserProfile(Sample(QString::fromUtf8(bad)), 0), 0) << bad;
    // The NUL is built with QChar(0) because a C string would end at it.
    EXPECT_EQ(lib->SaveUserProfile(Sample(QString("nul") + QChar(0) + "x"), 0), 0);
    EXPECT_EQ(ReadFile(UserDir() + "index.xml"), catalogBefore);
}

// A folder standing where a file should be makes that write fail. Each failed save or delete must
// return 0 and leave the in-memory list unchanged.
TEST_F(ProfileLibrary, FailedWriteIsReportedAndChangesNothing)
{
    auto lib = Start();
    ASSERT_EQ(lib->SaveUserProfile(Sample("Kept"), 1), 1);
    // The per-user catalogue cannot be replaced while a folder stands in its place.
    const QString catalog = lib->UserCatalogPath();
    const QByteArray saved = ReadFile(catalog);
    ASSERT_TRUE(QFile::rename(catalog, catalog + ".bak"));
    ASSERT_TRUE(QDir().mkpath(catalog + "/blocker"));
    EXPECT_EQ(lib->SaveUserProfile(Sample("New"), 1), 0);
    EXPECT_EQ(UserNames(*lib), QStringList({"Kept"}));
    EXPECT_EQ(lib->DeleteUserProfile("Kept"), 0);
    EXPECT_EQ(UserNames(*lib), QStringList({"Kept"}));
    QDir(catalog).removeRecursively();
    ASSERT_TRUE(QFile::rename(catalog + ".bak", catalog));

    // The user definition file cannot be written either.
    const QString defs = UserDir() + "UserDefined.xml";
    // The catalogue is back in place, and now the definitions file is blocked. The save fails, and
    // the catalogue keeps its earlier bytes, so no half-finished save is left behind.
    ASSERT_TRUE(QFile::remove(defs));
    ASSERT_TRUE(QDir().mkpath(defs + "/blocker"));
    EXPECT_EQ(lib->SaveUserProfile(Sample("Other"), 1), 0);
    EXPECT_EQ(UserNames(*lib), QStringList({"Kept"}));
    EXPECT_EQ(ReadFile(catalog), saved);
}

// The shipped catalogue lacks the user brand. Updating the snapshot keeps TearDown's comparison
// valid for the edited file. Without the brand, writes return 0 and create no per-user files.
TEST_F(ProfileLibrary, NoUserBrandMeansNoWrites)
{
    QByteArray catalog = m_shippedCatalog;
    catalog.replace("IDS_USER_DEFINE_BRAND", "IDS_SOMETHING_ELSE");
    WriteFile(m_programDir + "/Profiles/index.xml", catalog);
    m_shippedCatalog = catalog;
    auto lib = Start();
    EXPECT_EQ(lib->SaveUserProfile(Sample("x"), 0), 0);
    EXPECT_EQ(lib->DeleteUserProfile("x"), 0);
    EXPECT_FALSE(QFileInfo::exists(lib->UserCatalogPath()));
    EXPECT_FALSE(QFileInfo::exists(UserDir() + "UserDefined.xml"));
}

// The inner block destroys the first library before its catalogue is overwritten with text that is
// not valid XML. The next start must still read the shipped categories, and it lists no user
// profiles.
TEST_F(ProfileLibrary, UnreadableUserCatalogueFallsBackToTheShippedOne)
{
    {
        auto lib = Start();
        ASSERT_EQ(lib->SaveUserProfile(Sample("Mine"), 1), 1);
    }
    WriteFile(UserDir() + "index.xml", "<broken");
    auto lib = Start();
    QStringList ids, icons;
    EXPECT_EQ(lib->GetCategories(ids, icons), 1);
    EXPECT_TRUE(UserNames(*lib).isEmpty());
}
