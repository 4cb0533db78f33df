// The application's settings through a real CQuillexApp: the first start,
// values that round-trip, stored values out of range read as their defaults,
// the current profile, option-only saves and the language paths.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <string>
#include <utility>

#include "CoreTestEnv.h"
#include "core/CQuillexApp.h"

namespace {

// Fixture catalogue and definitions in the source tree, copied into each test's program folder.
const QString kFixtures = QStringLiteral(QX_SOURCE_DIR "/tests/core/fixtures");

// clang-format off
const char* const kSaveList[] = {"Device Type", "Brand", "Model", "Configuration Type", "Original",
                                 "Default Directory", "Started Guide", "Language Path",
                                 "Selected language", "Split Size", "Split Time", "HD Original Flag",
                                 "Added Max Files", "Max Process Num"};
const char* const kOptionList[] = {"Check Update", "Prompt Converting", "Show Notification",
                                   "Play Sound", "Close Tovo", "Aspect Ratio", "Option Time",
                                   "Sound Path", "Show Started Guide", "CPU State",
                                   "Max Process Number", "Confirm remove items message",
                                   "Unsupported format warning"};
// clang-format on

class Settings : public ::testing::Test {
protected:
    // Gives each test its own program folder holding the fixture profiles, so Start can initialise
    // a working library.
    void SetUp() override
    {
        m_programDir = m_user.Root() + "/program";
        QDir().mkpath(m_programDir + "/Profiles");
        for (const QString& name : QDir(kFixtures + "/Profiles").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kFixtures + "/Profiles/" + name, m_programDir + "/Profiles/" + name));
    }
    // The application as start-up leaves it just before the settings load.
    std::unique_ptr<CQuillexApp> Start()
    {
        // Builds the app on the test's program folder, loads the catalogue and resets the current
        // profile. LoadSettings is then called by each test.
        auto app = std::make_unique<CQuillexApp>(m_programDir);
        EXPECT_EQ(app->m_profileManager.InitProfiles(), 1);
        ResetProfileSettings(app->m_currentProfile);
        return app;
    }
    // The stored values of section "Tovo".
    static QSettings* Store(std::unique_ptr<QSettings>& holder)
    {
        holder =
            std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Ravix Software", "Quillex");
        holder->beginGroup("Tovo");
        return holder.get();
    }
    // The QSettings is destroyed on return, which flushes the value before the next Start reads
    // the store.
    void Put(const char* name, const QVariant& value)
    {
        std::unique_ptr<QSettings> h;
        Store(h)->setValue(name, value);
    }

    coretest::IsolatedUser m_user;
    QString m_programDir;
};

}  // namespace

TEST_F(Settings, FirstStartWithAnEmptyStore)
{
    auto app = Start();
    EXPECT_EQ(CQuillexApp::Instance(), app.get());
    app->LoadSettings();
    EXPECT_FALSE(QFileInfo::exists(m_user.SettingsFile()));  // reading writes nothing

    EXPECT_EQ(app->m_deviceType, "");
    EXPECT_EQ(app->m_brand, "");
    EXPECT_EQ(app->m_model, "");
    EXPECT_EQ(app->m_configurationType, "");
    EXPECT_EQ(app->m_defaultDirectory, "");
    EXPECT_EQ(app->m_original, 0);
    EXPECT_EQ(app->m_checkUpdate, 1);
    EXPECT_EQ(app->m_promptConverting, 1);
    EXPECT_EQ(app->m_showNotification, 1);
    EXPECT_EQ(app->m_playSound, 1);
    EXPECT_EQ(app->m_closeWhenDone, 0);
    EXPECT_EQ(app->m_aspectRatio, 2);
    EXPECT_EQ(app->m_optionTime, 3);
    EXPECT_EQ(app->m_soundPath, "Sounds/tovoCompleted.wav");
    EXPECT_EQ(app->m_showStartedGuide, 1);
    EXPECT_EQ(app->m_splitSize, "200");
    EXPECT_EQ(app->m_splitTime, "10");
    EXPECT_EQ(app->m_cpuState, 0);
    EXPECT_EQ(app->m_maxProcessNumber, 2);
    EXPECT_EQ(app->m_confirmRemove, 1);
    EXPECT_EQ(app->m_unsupportedWarning, 1);
    EXPECT_EQ(app->m_maxProcessNum, 10);
    EXPECT_EQ(app->m_hdOriginalFlag, 0);
    EXPECT_EQ(app->m_addedMaxFiles, 100);
    EXPECT_EQ(app->m_selectedLanguage, -1);
    // With no language stored, the path is the program's Languages folder itself.
    EXPECT_EQ(app->GetLanguagePath(), m_programDir + "/Languages");
    EXPECT_EQ(app->m_appDataDir, m_user.DataHome());
    EXPECT_TRUE(app->m_defaultOutputDir.endsWith("/Ravix Video Converter"));
    EXPECT_EQ(app->m_currentProfile.name, "");
    EXPECT_EQ(app->m_currentProfile.videoCodec.values, QStringList({""}));
    // After loading, every saved copy equals its live value, so no option counts as changed.
    EXPECT_FALSE(app->OptionSettingsChanged());
    EXPECT_EQ(app->m_savedSoundPath, "Sounds/tovoCompleted.wav");
    EXPECT_EQ(app->m_savedMaxProcessNumber, 2);

    // Exit: both save lists land in the store, with the defaults.
    app->SetLanguageFile("English");
    app->SaveSettings();
    app->SaveOptionSettings();
    EXPECT_TRUE(QFileInfo::exists(m_user.SettingsFile()));
    std::unique_ptr<QSettings> h;
    QSettings* s = Store(h);
    for (const char* name : kSaveList)
        EXPECT_TRUE(s->contains(name)) << name;
    for (const char* name : kOptionList)
        EXPECT_TRUE(s->contains(name)) << name;
    // 14 + 13 = 27, so no key was written outside the two lists.
    EXPECT_EQ(s->childKeys().size(), 27);
    EXPECT_EQ(s->value("Language Path").toString(), "/English.ini");
    EXPECT_EQ(s->value("Device Type").toString(), "");
    EXPECT_EQ(s->value("Sound Path").toString(), "Sounds/tovoCompleted.wav");
    EXPECT_EQ(s->value("Aspect Ratio").toInt(), 2);
    EXPECT_EQ(s->value("Selected language").toInt(), -1);
    EXPECT_EQ(s->value("Added Max Files").toInt(), 100);

    // The next start finds the same language file.
    auto next = Start();
    next->LoadSettings();
    EXPECT_EQ(next->GetLanguagePath(), m_programDir + "/Languages/English.ini");
}

// The inner block ends the first app after both saves. The second app then sees only what reached
// the store.
TEST_F(Settings, EveryValueRoundTrips)
{
    {
        auto app = Start();
        app->LoadSettings();
        app->m_deviceType = "IDS_GENERAL_VIDEO";
        app->m_brand = "IDS_GENERAL_VIDEO_BRAND";
        app->m_model = "MP4 Video";
        app->m_configurationType = "kept as is";
        app->m_defaultDirectory = "/home/someone/Videos out";
        app->m_original = 1;
        app->m_checkUpdate = 0;
        app->m_promptConverting = 0;
        app->m_showNotification = 0;
        app->m_playSound = 0;
        app->m_closeWhenDone = 1;
        app->m_aspectRatio = 1;
        app->m_optionTime = 7;
        // '=' and ';' in a value must survive the store's file format.
        app->m_soundPath = "/usr/share/sounds/ding=dong;.wav";
        app->m_showStartedGuide = 0;
        app->m_splitSize = "350";
        app->m_splitTime = "45";
        app->m_cpuState = 1;
        app->m_maxProcessNumber = 1;
        app->m_confirmRemove = 0;
        app->m_unsupportedWarning = 0;
        app->m_maxProcessNum = 3;
        app->m_hdOriginalFlag = 1;
        app->m_addedMaxFiles = 150;
        app->m_selectedLanguage = 2;
        app->SetLanguageFile("Deutsch");
        app->SaveSettings();
        app->SaveOptionSettings();
    }
    auto app = Start();
    app->LoadSettings();
    EXPECT_EQ(app->m_deviceType, "IDS_GENERAL_VIDEO");
    EXPECT_EQ(app->m_brand, "IDS_GENERAL_VIDEO_BRAND");
    EXPECT_EQ(app->m_model, "MP4 Video");
    EXPECT_EQ(app->m_configurationType, "kept as is");
    EXPECT_EQ(app->m_defaultDirectory, "/home/someone/Videos out");
    EXPECT_EQ(app->m_original, 1);
    EXPECT_EQ(app->m_checkUpdate, 0);
    EXPECT_EQ(app->m_promptConverting, 0);
    EXPECT_EQ(app->m_showNotification, 0);
    EXPECT_EQ(app->m_playSound, 0);
    EXPECT_EQ(app->m_closeWhenDone, 1);
    EXPECT_EQ(app->m_aspectRatio, 1);
    // Loading also sets the saved copy, so the reloaded app reports no option change.
    EXPECT_EQ(app->m_savedAspectRatio, 1);
    EXPECT_EQ(app->m_optionTime, 7);
    EXPECT_EQ(app->m_soundPath, "/usr/share/sounds/ding=dong;.wav");
    EXPECT_EQ(app->m_showStartedGuide, 0);
    EXPECT_EQ(app->m_splitSize, "350");
    EXPECT_EQ(app->m_splitTime, "45");
    EXPECT_EQ(app->m_cpuState, 1);
    EXPECT_EQ(app->m_maxProcessNumber, 1);
    EXPECT_EQ(app->m_confirmRemove, 0);
    EXPECT_EQ(app->m_unsupportedWarning, 0);
    EXPECT_EQ(app->m_maxProcessNum, 3);
    EXPECT_EQ(app->m_hdOriginalFlag, 1);
    EXPECT_EQ(app->m_addedMaxFiles, 150);
    EXPECT_EQ(app->m_selectedLanguage, 2);
    EXPECT_EQ(app->GetLanguagePath(), m_programDir + "/Languages/Deutsch.ini");
    EXPECT_FALSE(app->OptionSettingsChanged());
    // The stored brand and model chose the current profile.
    EXPECT_EQ(app->m_currentProfile.name, "MP4 Video");
}

// "Added Max Files" accepts 1 to 200. 0, negatives, 201 and above, and text all read as 100. Each
// case writes over the last one and starts a new app.
TEST_F(Settings, StoredValuesAsRead)
{
    struct Case {
        QVariant stored;
        int expected;
    } maxFiles[] = {{0, 100}, {1, 1}, {-3, 100}, {200, 200}, {201, 100}, {100000, 100}, {"x", 100}};
    for (const Case& c : maxFiles) {
        Put("Added Max Files", c.stored);
        auto app = Start();
        app->LoadSettings();
        EXPECT_EQ(app->m_addedMaxFiles, c.expected) << c.stored.toString().toStdString();
    }
    // "Started Guide" is overruled by "Show Started Guide"; both are written alike.
    Put("Started Guide", 0);
    Put("Show Started Guide", 1);
    // Text in a number field reads as its default, 1, and -5 for "Option Time" reads as 3.
    Put("Check Update", "not a number");
    Put("Option Time", -5);
    auto app = Start();
    app->LoadSettings();
    EXPECT_EQ(app->m_showStartedGuide, 1);
    EXPECT_EQ(app->m_checkUpdate, 1);
    EXPECT_EQ(app->m_optionTime, 3);
    app->SaveSettings();
    app->SaveOptionSettings();
    std::unique_ptr<QSettings> h;
    // Saving writes the value of "Show Started Guide" under both keys.
    EXPECT_EQ(Store(h)->value("Started Guide").toInt(), 1);
    EXPECT_EQ(h->value("Show Started Guide").toInt(), 1);
}

// Every numeric setting holding a value the program never writes: -5, 0, a
// number beyond the int range and a text. Each reads as its default, or as 0
// where 0 is one of its values (the split fields take their largest for a
// number too large, as they do when typed), and the next save writes what
// was read.
TEST_F(Settings, NumbersOutsideTheirValuesReadAsDefault)
{
    using Member = std::function<QString(const CQuillexApp&)>;
    // These turn a member pointer into a function that returns the member's value as text. That
    // lets int and QString settings share one table of expectations.
    const auto number = [](int CQuillexApp::*m) -> Member {
        return [m](const CQuillexApp& a) { return QString::number(a.*m); };
    };
    const auto text = [](QString CQuillexApp::*m) -> Member { return [m](const CQuillexApp& a) { return a.*m; }; };
    struct Case {
        const char* name;
        const char* def;   // what -5 and "abc" read as
        const char* zero;  // what 0 reads as
        const char* huge;  // what 9999999999 reads as
        Member member;
    } cases[] = {
        // Read first and then overruled by "Show Started Guide", missing here.
        {"Started Guide", "1", "1", "1", number(&CQuillexApp::m_showStartedGuide)},
        {"Original", "0", "0", "0", number(&CQuillexApp::m_original)},
        {"Check Update", "1", "0", "1", number(&CQuillexApp::m_checkUpdate)},
        {"Prompt Converting", "1", "0", "1", number(&CQuillexApp::m_promptConverting)},
        {"Show Notification", "1", "0", "1", number(&CQuillexApp::m_showNotification)},
        {"Play Sound", "1", "0", "1", number(&CQuillexApp::m_playSound)},
        {"Close Tovo", "0", "0", "0", number(&CQuillexApp::m_closeWhenDone)},
        {"Aspect Ratio", "2", "0", "2", number(&CQuillexApp::m_aspectRatio)},
        {"Option Time", "3", "0", "3", number(&CQuillexApp::m_optionTime)},
        {"Show Started Guide", "1", "0", "1", number(&CQuillexApp::m_showStartedGuide)},
        {"Split Size", "200", "200", "9999", text(&CQuillexApp::m_splitSize)},
        {"Split Time", "10", "10", "999", text(&CQuillexApp::m_splitTime)},
        {"CPU State", "0", "0", "0", number(&CQuillexApp::m_cpuState)},
        {"Max Process Number", "2", "0", "2", number(&CQuillexApp::m_maxProcessNumber)},
        {"Confirm remove items message", "1", "0", "1", number(&CQuillexApp::m_confirmRemove)},
        {"Unsupported format warning", "1", "0", "1", number(&CQuillexApp::m_unsupportedWarning)},
        {"Max Process Num", "10", "10", "10", number(&CQuillexApp::m_maxProcessNum)},
        {"HD Original Flag", "0", "0", "0", number(&CQuillexApp::m_hdOriginalFlag)},
        {"Added Max Files", "100", "100", "100", number(&CQuillexApp::m_addedMaxFiles)},
        {"Selected language", "-1", "0", "-1", number(&CQuillexApp::m_selectedLanguage)},
    };
    for (const Case& c : cases) {
        // Each setting is tried with four stored values, each paired with the value it must read
        // as.
        const std::pair<QVariant, const char*> stored[] = {
            {-5, c.def}, {0, c.zero}, {Q_INT64_C(9999999999), c.huge}, {"abc", c.def}};
        for (const auto& [value, expected] : stored) {
            const std::string what = std::string(c.name) + " = " + value.toString().toStdString();
            {
                // The store is emptied first, so a value left over from an earlier case cannot
                // change this one. "Show Started Guide" would otherwise overrule "Started Guide".
                std::unique_ptr<QSettings> h;
                Store(h)->clear();
            }
            Put(c.name, value);
            auto app = Start();
            app->LoadSettings();
            EXPECT_EQ(c.member(*app), expected) << what;
            app->SaveSettings();
            app->SaveOptionSettings();
            std::unique_ptr<QSettings> h;
            // What was read is also what the next save writes.
            EXPECT_EQ(Store(h)->value(c.name).toString(), expected) << what;
        }
    }
    // The file as a user edits it (the store writes blanks in names as "%20").
    coretest::WriteFile(m_user.SettingsFile(),
                        "[Tovo]\nMax%20Process%20Num=-5\nMax%20Process%20Number=abc\nAdded%20Max%20Files=150\n");
    auto app = Start();
    app->LoadSettings();
    EXPECT_EQ(app->m_maxProcessNum, 10);
    EXPECT_EQ(app->m_maxProcessNumber, 2);
    EXPECT_EQ(app->m_addedMaxFiles, 150);
    app->SaveSettings();
    app->SaveOptionSettings();
    const QByteArray file = coretest::ReadFile(m_user.SettingsFile());
    // The surrounding newlines make the match cover the whole line, so "=10" cannot match the
    // start of a longer number.
    EXPECT_TRUE(file.contains("\nMax%20Process%20Num=10\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("\nMax%20Process%20Number=2\n")) << file.toStdString();
}

// The ends of each range are values of their own; one step beyond is not.
TEST_F(Settings, EndsOfEachRange)
{
    struct Case {
        const char* name;
        QVariant stored;
        QString read;
    } cases[] = {
        {"Option Time", 60, "60"},       {"Option Time", 61, "3"},        {"Aspect Ratio", 3, "2"},
        {"CPU State", 1, "1"},           {"CPU State", 2, "0"},           {"Check Update", 2, "1"},
        {"Max Process Number", 3, "2"},  {"Max Process Number", -1, "2"}, {"Max Process Num", 1, "1"},
        {"Max Process Num", 200, "200"}, {"Max Process Num", 201, "10"},  {"Added Max Files", 1, "1"},
        {"Selected language", 39, "39"}, {"Selected language", 40, "-1"}, {"Selected language", -2, "-1"},
        {"Split Size", "9999", "9999"},  {"Split Size", "10000", "9999"}, {"Split Time", "1", "1"},
        {"Split Time", "007", "7"},      {"Split Time", " 45 ", "45"},
    };
    for (const Case& c : cases) {
        Put(c.name, c.stored);
        auto app = Start();
        app->LoadSettings();
        app->SaveSettings();
        app->SaveOptionSettings();
        std::unique_ptr<QSettings> h;
        EXPECT_EQ(Store(h)->value(c.name).toString(), c.read) << c.name << " = " << c.stored.toString().toStdString();
    }
}

// The stored brand and model choose the current profile. When no profile loads, "Device Type" is
// cleared, except when the model is listed without a definition or no brand is stored, in which
// case it stays.
TEST_F(Settings, CurrentProfileFromBrandAndModel)
{
    struct Case {
        const char* brand;
        const char* model;
        const char* profile;     // name of the loaded profile, "" for none
        const char* deviceType;  // what stays of "Device Type"
    } cases[] = {
        {"IDS_GENERAL_VIDEO_BRAND", "MP4 Video", "MP4 Video", "IDS_GENERAL_VIDEO"},
        {"IDS_GENERAL_VIDEO_BRAND", "mp4 video", "", ""},                // case counts
        {"IDS_GENERAL_VIDEO_BRAND", "Video*", "", "IDS_GENERAL_VIDEO"},  // listed, no definition
        {"IDS_GENERAL_VIDEO_BRAND", "MP4*", "", ""},                     // "*" is no wildcard
        {"IDS_NO_SUCH_BRAND", "MP4 Video", "", ""},
        {"", "MP4 Video", "", "IDS_GENERAL_VIDEO"},  // no brand: nothing looked up
    };
    for (const Case& c : cases) {
        Put("Device Type", "IDS_GENERAL_VIDEO");
        Put("Brand", c.brand);
        Put("Model", c.model);
        auto app = Start();
        app->LoadSettings();
        EXPECT_EQ(app->m_currentProfile.name, c.profile) << c.brand << "/" << c.model;
        EXPECT_EQ(app->m_deviceType, c.deviceType) << c.brand << "/" << c.model;
        // When nothing was loaded, the current profile keeps its reset groups.
        if (!*c.profile) {
            EXPECT_EQ(app->m_currentProfile.videoCodec.values, QStringList({""})) << c.model;
        }
    }
    // A user-defined profile is found through the per-user files.
    auto app = Start();
    ProfileSettings mine;
    ResetProfileSettings(mine);
    mine.name = "Mine";
    mine.fileExt = "webm";
    mine.useFFmpeg = 1;
    ASSERT_EQ(app->m_profileManager.SaveUserProfile(mine, 1), 1);
    Put("Brand", "IDS_USER_DEFINE_BRAND");
    Put("Model", "Mine");
    app = Start();
    app->LoadSettings();
    EXPECT_EQ(app->m_currentProfile.fileExt, "webm");
}

// SnapshotSettings copies the live options into their saved copies, and OptionSettingsChanged
// compares the two sets. "Default Directory" counts as an option for that comparison, even though
// SaveOptionSettings never writes it.
TEST_F(Settings, OptionSavesWriteTheOptionsOnly)
{
    auto app = Start();
    app->LoadSettings();
    EXPECT_FALSE(app->OptionSettingsChanged());
    app->m_optionTime = 9;
    EXPECT_TRUE(app->OptionSettingsChanged());
    app->SaveOptionSettings();
    app->SnapshotSettings();
    EXPECT_FALSE(app->OptionSettingsChanged());
    app->m_soundPath = "Sounds/other.wav";
    EXPECT_TRUE(app->OptionSettingsChanged());
    app->SnapshotSettings();
    app->m_defaultDirectory = "/x";
    EXPECT_TRUE(app->OptionSettingsChanged());

    std::unique_ptr<QSettings> h;
    QSettings* s = Store(h);
    // Only SaveOptionSettings ran, so the store holds the 13 option keys and nothing else.
    EXPECT_EQ(s->childKeys().size(), 13);
    for (const char* name : kOptionList)
        EXPECT_TRUE(s->contains(name)) << name;
    EXPECT_EQ(s->value("Option Time").toInt(), 9);
}

// Each option setting alone counts as a change, and its saved copy takes the
// new value at the next snapshot; the other settings never count.
TEST_F(Settings, EachOptionHasItsSavedCopy)
{
    using Change = std::function<void(CQuillexApp&)>;
    using Saved = std::function<bool(const CQuillexApp&)>;  // the saved copy holds the new value
    // A number toggles between 1 and 0, and a text gets "/other" appended. Either way the new
    // value differs from the saved copy.
    const auto number = [](int CQuillexApp::*member, int CQuillexApp::*saved) -> std::pair<Change, Saved> {
        return {[member](CQuillexApp& a) { a.*member = a.*member == 1 ? 0 : 1; },
                [member, saved](const CQuillexApp& a) { return a.*saved == a.*member; }};
    };
    const auto text = [](QString CQuillexApp::*member, QString CQuillexApp::*saved) -> std::pair<Change, Saved> {
        return {[member](CQuillexApp& a) { a.*member += "/other"; },
                [member, saved](const CQuillexApp& a) { return a.*saved == a.*member; }};
    };
    using A = CQuillexApp;
    const std::pair<const char*, std::pair<Change, Saved>> options[] = {
        {"Default Directory", text(&A::m_defaultDirectory, &A::m_savedDefaultDirectory)},
        {"Check Update", number(&A::m_checkUpdate, &A::m_savedCheckUpdate)},
        {"Prompt Converting", number(&A::m_promptConverting, &A::m_savedPromptConverting)},
        {"Show Notification", number(&A::m_showNotification, &A::m_savedShowNotification)},
        {"Play Sound", number(&A::m_playSound, &A::m_savedPlaySound)},
        {"Close Tovo", number(&A::m_closeWhenDone, &A::m_savedCloseWhenDone)},
        {"Aspect Ratio", number(&A::m_aspectRatio, &A::m_savedAspectRatio)},
        {"Option Time", number(&A::m_optionTime, &A::m_savedOptionTime)},
        {"Sound Path", text(&A::m_soundPath, &A::m_savedSoundPath)},
        {"Show Started Guide", number(&A::m_showStartedGuide, &A::m_savedShowStartedGuide)},
        {"CPU State", number(&A::m_cpuState, &A::m_savedCpuState)},
        {"Max Process Number", number(&A::m_maxProcessNumber, &A::m_savedMaxProcessNumber)},
        {"Confirm remove items message", number(&A::m_confirmRemove, &A::m_savedConfirmRemove)},
        {"Unsupported format warning", number(&A::m_unsupportedWarning, &A::m_savedUnsupportedWarning)},
    };
    auto app = Start();
    app->LoadSettings();
    // Each option is changed alone. It must count as a change with a stale copy, and after a
    // snapshot as no change with a matching copy.
    for (const auto& [name, option] : options) {
        option.first(*app);
        EXPECT_TRUE(app->OptionSettingsChanged()) << name;
        EXPECT_FALSE(option.second(*app)) << name;
        app->SnapshotSettings();
        EXPECT_FALSE(app->OptionSettingsChanged()) << name;
        EXPECT_TRUE(option.second(*app)) << name;
    }
    // Settings outside the option list, the language file included, never count as an option
    // change.
    app->m_deviceType = "IDS_GENERAL_VIDEO";
    app->m_brand = "IDS_GENERAL_VIDEO_BRAND";
    app->m_model = "MP4 Video";
    app->m_configurationType = "x";
    app->m_original = 1;
    app->m_splitSize = "350";
    app->m_splitTime = "45";
    app->m_maxProcessNum = 3;
    app->m_hdOriginalFlag = 1;
    app->m_addedMaxFiles = 150;
    app->m_selectedLanguage = 2;
    app->SetLanguageFile("Deutsch");
    EXPECT_FALSE(app->OptionSettingsChanged());
}

TEST_F(Settings, LanguageFilePaths)
{
    auto app = Start();
    EXPECT_EQ(app->SetLanguageFile("Deutsch"), m_programDir + "/Languages/Deutsch.ini");
    EXPECT_EQ(app->GetLanguagePath(), m_programDir + "/Languages/Deutsch.ini");
    // With the program folder at "/", no double slash appears in the path.
    CQuillexApp atRoot("/");
    EXPECT_EQ(atRoot.SetLanguageFile("Deutsch"), "/Languages/Deutsch.ini");
}
