// The detailed settings dialog: the audio lists offered under each
// compatibility rule and the choice that results, driven by a user's
// choices; every result converts; the save questions and the name dialog.
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "uisupport/ProfileSupport.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "core/CProfileManager.h"
#include "core/CQuillexApp.h"
#include "engine/CFFmpeg.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"
#include "ui/profile/CDetailedSettingDlg.h"
#include "ui/profile/CInPutDefineNameDlg.h"
#include "uisupport/UiTestEnv.h"

using uitest::ChooseText;
using uitest::Items;

namespace {

// Builds one parameter group from a comma-separated list, with both the selected and the default
// index pointing at the chosen value. For example, Group("300,500", "300") gives values {"300",
// "500"} and index 0 for both. A chosen value that is not in the list gives -1 for both, because
// that is what indexOf returns.
ProfileParam Group(const QString& values, const QString& chosen)
{
    ProfileParam p;
    p.values = values.split(u',');
    p.selected = p.defaultIndex = int(p.values.indexOf(chosen));
    return p;
}

// A profile with the given audio values and defaults; the video side is a
// small H.264 picture unless the codec is H.263.
ProfileSettings MakeProfile(const QString& ext, const QString& vcodec, const QString& codecs, const QString& codec,
                            const QString& channels, const QString& channel, const QString& bitrates,
                            const QString& bitrate, const QString& rates, const QString& rate)
{
    ProfileSettings p;
    p.name = QStringLiteral("IDS_MODEL_RULES");
    p.fileExt = ext;
    p.useFFmpeg = 1;
    p.videoCodec = Group(vcodec, vcodec);
    p.videoBitrate = Group(QStringLiteral("300,500"), QStringLiteral("300"));
    p.frameRate = Group(QStringLiteral("15,25"), QStringLiteral("25"));
    // The comparison is case-sensitive. Only the exact text "H263" gets the single 176x144 size,
    // and any other codec text, "h264" included, gets the two larger sizes.
    p.videoSize = vcodec == QLatin1String("H263") ? Group(QStringLiteral("176x144"), QStringLiteral("176x144"))
                                                  : Group(QStringLiteral("320x240,640x480"), QStringLiteral("320x240"));
    p.audioCodec = Group(codecs, codec);
    p.audioChannels = Group(channels, channel);
    p.audioBitrate = Group(bitrates, bitrate);
    p.audioSampleRate = Group(rates, rate);
    return p;
}

// One user action in a rules row. It names the combo box by object name and the item text that
// ChooseText picks in it.
struct Step {
    const char* list;  // object name of the list
    const char* item;  // the text the user picks
};

// One row of the data-driven rules test. The steps run in order, then every item of checkedList is
// compared, in order, with offered. Then the four current texts are compared with chosen.
struct RuleCase {
    const char* name;
    ProfileSettings profile;
    std::vector<Step> steps;
    const char* checkedList;  // the list the rule shapes
    QStringList offered;      // what it offers afterwards
    QStringList chosen;       // codec, channels, sample rate, bitrate shown afterwards
};

// Returns the combo box's current text as the user sees it, including its unit. For example, it
// gives "48000 Hz" rather than the raw "48000" kept in the profile.
QString Shown(CDetailedSettingDlg& dlg, const char* list)
{
    return dlg.findChild<QComboBox*>(QLatin1String(list))->currentText();
}

// The order here must match the chosen lists written in Cases(): codec, channels, sample rate,
// bitrate.
QStringList Chosen(CDetailedSettingDlg& dlg)
{
    return {Shown(dlg, "AudioCodecList"), Shown(dlg, "ChannelList"), Shown(dlg, "SampleRateList"),
            Shown(dlg, "AudioBitrateList")};
}

// Maps a codec name from the codec list to the name the probe reports. Lowercasing covers the
// names used here, for example "AC3" to "ac3" and "AAC" to "aac". Only "mpeg4aac" needs its own
// mapping to "aac".
std::string ProbedAudio(const QString& codec)
{
    const QString c = codec.toLower();
    if (c == QLatin1String("mpeg4aac"))
        return "aac";
    return c.toStdString();
}

}  // namespace

// Qt Test runs the private slots in declaration order, with initTestCase once and init before each
// test function and each data row. The shared m_app serves the tests that only read profiles.
// Tests that save profiles, or that need a given language, each build their own application.
class DetailedSettingsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CQuillexApp> m_app;
    // Path of the generated source clip that every rules row converts.
    QString m_clip;

private slots:
    void initTestCase()
    {
        m_app = uitest::MakeProfileApp();
        // A one-second clip with 320x240 H.264 video and a 440 Hz tone at 48000 Hz, upmixed to six
        // channels. 48000 Hz and six channels are the highest rate and the most channels any row
        // asks for, so each row's conversion resamples or downmixes to its target.
        m_clip = QString::fromStdString(qxtest::CustomClip(
            "rules_1s_51.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                                "sine=frequency=440:sample_rate=48000:duration=1", "-ac", "6", "-c:v", "libx264",
                                "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}));
        // An empty path means the clip could not be made. Every rules row would then have nothing
        // to convert, so the failure is reported here first.
        QVERIFY(!m_clip.isEmpty());
    }

    // Runs before every test function and every data row. Answers queued by AnswerBox or
    // AnswerBoxes are set up before the click that raises a box, so this call keeps each test
    // starting without any leftover queued state.
    void init() { uitest::ForgetPendingAnswers(); }

    void rules_data()
    {
        // Each row carries only an index into Cases(). The column stays a plain int, and both
        // slots look up the same static vector.
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(Cases().size()); ++i)
            QTest::newRow(Cases()[size_t(i)].name) << i;
    }

    // For each rule: the user's choices, the list the rule shapes, what the
    // four audio lists then show; OK (without saving) hands back a profile
    // that converts to what the lists showed.
    void rules()
    {
        QFETCH(int, row);
        const RuleCase& c = Cases()[size_t(row)];
        CDetailedSettingDlg dlg(m_app.get());
        // The profile is handed in before show(), the same order every test in this file uses.
        dlg.m_profile = c.profile;
        dlg.show();
        // Waiting for exposure makes sure the combo box changes and clicks below reach a dialog
        // that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Steps apply in order, and each one sees the lists as the earlier ones left them. For
        // example, "320 leaves out mono" picks 320 kbps first, and only then 5.1. The failure
        // message is the item text that could not be chosen.
        for (const Step& step : c.steps)
            QVERIFY2(ChooseText(dlg.findChild<QComboBox*>(QLatin1String(step.list)), QLatin1String(step.item)),
                     step.item);
        // The whole item list is compared, in order, so an extra or a reordered entry fails as
        // well as a missing one.
        QCOMPARE(Items(dlg.findChild<QComboBox*>(QLatin1String(c.checkedList))), c.offered);
        QCOMPARE(Chosen(dlg), c.chosen);

        // A changed profile, not saved: No closes with the changes.
        if (!c.steps.empty())
            uitest::AnswerBox(QMessageBox::No);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        // QTRY polls because the queued answer to the save question arrives through the event loop
        // before the dialog can close.
        QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
        const ProfileSettings& out = dlg.m_profile;
        QCOMPARE(uitest::Value(out.audioCodec), c.chosen[0]);
        QCOMPARE(uitest::Value(out.audioChannels), c.chosen[1]);
        // The profile keeps the bare number, so " Hz" is added to compare it with the displayed
        // text.
        QCOMPARE(uitest::Value(out.audioSampleRate) + QStringLiteral(" Hz"), c.chosen[2]);
        // OK hands back the extension in upper case, for example "mkv" in and "MKV" out.
        QVERIFY(out.fileExt == out.fileExt.toUpper());

        qxtest::TempDir dir;
        // The extension is lowered again for the output name, so "MKV" becomes "rule.mkv" and
        // "3GP" becomes "rule.3gp".
        const std::string output = dir.File("rule." + out.fileExt.toLower().toStdString());
        const ConvertJob job = uitest::PrepareJob(out, m_clip.toStdString(), output);
        CFFmpeg engine;
        // The engine's options are reset and its formats registered before Convert, the order used
        // for every conversion here.
        engine.ResetOptions();
        engine.RegisterAll();
        // A return of 0 is taken as a successful conversion.
        QCOMPARE(engine.Convert(job), 0);
        const qxtest::ProbeResult probe = qxtest::Probe(output);
        QVERIFY(probe.ok);
        // First("audio") gives the first audio stream or null. The QVERIFY stops the test before a
        // null pointer would be used.
        const qxtest::ProbeStream* audio = probe.First("audio");
        QVERIFY(audio);
        QCOMPARE(audio->Codec(), ProbedAudio(c.chosen[0]));
        QCOMPARE(audio->Int("sample_rate"), uitest::Value(out.audioSampleRate).toInt());
        // The list shows six channels as "5.1", so that text maps to 6. Every other value is
        // already a count, for example "1" gives 1 and "2" gives 2.
        const int channels =
            uitest::Value(out.audioChannels) == QLatin1String("5.1") ? 6 : uitest::Value(out.audioChannels).toInt();
        QCOMPARE(audio->Int("channels"), channels);
    }

    // The rules follow the values current now, whichever list was chosen
    // last: mono never meets 320 kbit/s.
    void monoNeverMeets320AfterOtherChoices()
    {
        CDetailedSettingDlg dlg(m_app.get());
        // The AC3 profile opens with 2 channels, 128 kbps and 48000 Hz, and offers 32 to 384 kbps,
        // including 320.
        dlg.m_profile = AC3();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(ChooseText(dlg.findChild<QComboBox*>(QStringLiteral("ChannelList")), QStringLiteral("1")));
        QVERIFY(ChooseText(dlg.findChild<QComboBox*>(QStringLiteral("AudioBitrateList")), QStringLiteral("128 kbps")));
        QVERIFY(ChooseText(dlg.findChild<QComboBox*>(QStringLiteral("SampleRateList")), QStringLiteral("44100 Hz")));
        // After mono, then 128 kbps, then 44100 Hz, the bitrate list still lacks 320. The later
        // choices of bitrate and rate do not bring it back while mono stays current.
        QVERIFY(
            !Items(dlg.findChild<QComboBox*>(QStringLiteral("AudioBitrateList"))).contains(QStringLiteral("320 kbps")));
        QVERIFY(ChooseText(dlg.findChild<QComboBox*>(QStringLiteral("AudioBitrateList")), QStringLiteral("256 kbps")));
        // Going the other way, 256 kbps is compatible with mono, so choosing it keeps "1" in the
        // channel list.
        QVERIFY(Items(dlg.findChild<QComboBox*>(QStringLiteral("ChannelList"))).contains(QStringLiteral("1")));
        // And 5.1 chosen keeps MP3 away from the codec list until it changes.
        CDetailedSettingDlg mp3(m_app.get());
        // Same values as the "mixed" rules profile. Here 5.1 is chosen, followed by bitrate and
        // rate changes, and MP3 must stay out after each of them.
        mp3.m_profile = MakeProfile("mkv", "H264", "AAC,MP3,AC3", "AAC", "1,2,5.1", "2", "64,128,192", "128",
                                    "44100,48000", "48000");
        mp3.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mp3));
        QVERIFY(ChooseText(mp3.findChild<QComboBox*>(QStringLiteral("ChannelList")), QStringLiteral("5.1")));
        QVERIFY(ChooseText(mp3.findChild<QComboBox*>(QStringLiteral("AudioBitrateList")), QStringLiteral("64 kbps")));
        QVERIFY(ChooseText(mp3.findChild<QComboBox*>(QStringLiteral("SampleRateList")), QStringLiteral("44100 Hz")));
        QCOMPARE(Items(mp3.findChild<QComboBox*>(QStringLiteral("AudioCodecList"))), (QStringList{"AAC", "AC3"}));
    }

    // A list the rules leave empty: the message, no rate stays chosen, and OK
    // refuses until another bitrate brings rates back.
    void emptyListRefusesOk()
    {
        CDetailedSettingDlg dlg(m_app.get());
        // Vorbis, mono, 32 or 64 kbps, and 48000 Hz as the only rate. Dropping to 32 kbps leaves
        // no rate at all, the same rule as the row "Vorbis at 32 leaves out 48000".
        dlg.m_profile = MakeProfile("mkv", "H264", "vorbis", "vorbis", "1", "1", "32,64", "64", "48000", "48000");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QString said;
        // The box appears while the bitrate is being chosen, so its answer is queued before the
        // choice. The box text is written to said.
        uitest::AnswerBox(QMessageBox::Ok, &said);
        QVERIFY(ChooseText(dlg.findChild<QComboBox*>(QStringLiteral("AudioBitrateList")), QStringLiteral("32 kbps")));
        QTRY_VERIFY(!said.isEmpty());
        QCOMPARE(said, QStringLiteral("Cannot find a suitable sample rate. Please select another audio bitrate!"));
        QCOMPARE(dlg.findChild<QComboBox*>(QStringLiteral("SampleRateList"))->count(), 0);
        // With the list empty, the dialog's stored rate index is -1 rather than a stale index.
        QCOMPARE(dlg.m_sampleRateIndex, -1);

        said.clear();
        uitest::AnswerBox(QMessageBox::Ok, &said);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        QTRY_VERIFY(!said.isEmpty());
        // OK with no rate shows a message and leaves the dialog open instead of accepting.
        QVERIFY(dlg.isVisible());

        QVERIFY(ChooseText(dlg.findChild<QComboBox*>(QStringLiteral("AudioBitrateList")), QStringLiteral("64 kbps")));
        // Returning to 64 kbps restores 48000 Hz, and it becomes the current rate again.
        QCOMPARE(Items(dlg.findChild<QComboBox*>(QStringLiteral("SampleRateList"))), QStringList{"48000 Hz"});
        QCOMPARE(Shown(dlg, "SampleRateList"), QStringLiteral("48000 Hz"));
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        // No answer is queued and no polling is done. With the bitrate back at its default of 64,
        // the test expects OK to close at once without a save question.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // Opening shows the defaults; an audio-only profile has no video lists;
    // OK without a change closes at once; Cancel keeps the question open;
    // after OK the extension and the video codecs are upper case.
    void openingAndOkWithoutChange()
    {
        CDetailedSettingDlg dlg(m_app.get());
        ProfileSettings p =
            MakeProfile("mp4", "h264", "AAC", "AAC", "1,2", "2", "64,128", "128", "44100,48000", "44100");
        // The video codecs are given in lower case, with xvid as the default, to show that opening
        // and OK both present them in upper case.
        p.videoCodec = Group(QStringLiteral("h264,xvid"), QStringLiteral("xvid"));
        dlg.m_profile = p;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(Shown(dlg, "VideoCodecList"), QStringLiteral("XVID"));
        QCOMPARE(Shown(dlg, "FormatList"), QStringLiteral("File-MP4"));
        // m_userDefined is left as constructed, and the test expects Save As to be hidden in that
        // state.
        QVERIFY(!dlg.findChild<QPushButton*>(QStringLiteral("SaveAsButton"))->isVisible());
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_profile.fileExt, QStringLiteral("MP4"));
        // OK rewrote the values in place, "h264,xvid" becoming "H264", "XVID", in the same order.
        QCOMPARE(dlg.m_profile.videoCodec.values, (QStringList{"H264", "XVID"}));

        // A current "32" shows the item of 32, not the one of 320.
        CDetailedSettingDlg low(m_app.get());
        // "32" is a prefix of "320", and "320" comes first in the list. Showing "32 kbps" proves
        // the current value is matched exactly, not by prefix.
        low.m_profile = MakeProfile("mkv", "H264", "AC3", "AC3", "2", "2", "320,32", "32", "48000", "48000");
        low.show();
        QVERIFY(QTest::qWaitForWindowExposed(&low));
        QCOMPARE(Shown(low, "AudioBitrateList"), QStringLiteral("32 kbps"));

        CDetailedSettingDlg audio(m_app.get());
        // m_audioOnly is set before the profile and before show(). The same profile with video
        // values then opens with the video lists disabled or empty.
        audio.m_audioOnly = 1;
        audio.m_profile = p;
        audio.show();
        QVERIFY(QTest::qWaitForWindowExposed(&audio));
        QVERIFY(!audio.findChild<QComboBox*>(QStringLiteral("VideoCodecList"))->isEnabled());
        QCOMPARE(audio.findChild<QComboBox*>(QStringLiteral("VideoSizeList"))->count(), 0);
        QVERIFY(ChooseText(audio.findChild<QComboBox*>(QStringLiteral("AudioBitrateList")), QStringLiteral("64 kbps")));
        // Cancel on the save question must keep the dialog open. QDialog::Rejected is 0, the same
        // value result() holds before any close, so this checks only that nothing accepted the
        // dialog.
        uitest::AnswerBox(QMessageBox::Cancel);
        QTest::mouseClick(audio.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        QVERIFY(audio.isVisible());
        QCOMPARE(audio.result(), int(QDialog::Rejected));
    }

    // Mono at 256 kbit/s is saved at 128 kbit/s, also under a new name; the
    // suggested name ends before " - ".
    void saveAsNewProfileWithMono256()
    {
        // A fresh application, so the m_userProfileSaved check below starts from its own state.
        auto app = uitest::MakeProfileApp();
        CDetailedSettingDlg dlg(app.get());
        // An audio-only MP3 profile with 256 kbps current. Choosing mono next is what the test
        // expects to bring the bitrate down to 128 when saved.
        dlg.m_profile = MakeProfile("mp3", "N/A", "MP3", "MP3", "1,2", "2", "128,256,320", "256", "44100", "44100");
        dlg.m_profile.name = QStringLiteral("Wi-Fi Phone - HD");
        dlg.m_audioOnly = 1;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(ChooseText(dlg.findChild<QComboBox*>(QStringLiteral("ChannelList")), QStringLiteral("1")));
        QString suggested;
        // The question first, then the name dialog.
        uitest::AnswerBox(QMessageBox::Yes);
        // OnModal sets up a handler for the name dialog before the click that will open it. The
        // handler reads the suggestion, selects it all and types over it, so the typed name
        // replaces the suggestion.
        uitest::OnModal(QStringLiteral("InPutDefineNameDlg"), [&](QWidget* modal) {
            auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("NameEdit"));
            suggested = edit->text();
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Mono Test"));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        });
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
        // "Wi-Fi Phone - HD" is suggested as "Wi-Fi Phone", the text before " - ".
        QCOMPARE(suggested, QStringLiteral("Wi-Fi Phone"));
        QCOMPARE(dlg.GetSavedName(), QStringLiteral("Mono Test"));
        // The test expects this counter to be 1 after saving under a new name. After overwriting
        // an existing user profile in saveOverUserProfile, it expects 0.
        QCOMPARE(app->m_userProfileSaved, 1);
        QCOMPARE(uitest::Value(dlg.m_profile.audioBitrate), QStringLiteral("128"));

        QStringList names, ids, icons;
        app->m_profileManager.GetProfiles(QStringLiteral("IDS_USER_DEFINE_BRAND"), names, ids, icons);
        QVERIFY(names.contains(QStringLiteral("Mono Test")));
        ProfileSettings stored;
        // GetProfiles fills names and ids as parallel lists, so the id of "Mono Test" is found at
        // the same index as its name.
        QCOMPARE(app->m_profileManager.LoadProfile(stored, QStringLiteral("UserDefined.xml"),
                                                   ids[names.indexOf("Mono Test")]),
                 1);
        QCOMPARE(uitest::Value(stored.audioChannels), QStringLiteral("1"));
        QCOMPARE(uitest::Value(stored.audioBitrate), QStringLiteral("128"));
        // The saved profile is removed before the test ends.
        app->m_profileManager.DeleteUserProfile(QStringLiteral("Mono Test"));
    }

    // The name box opens with the caret after its suggestion and nothing
    // selected: the first key the user types is added to the suggestion. It
    // opens from OK answered Yes (the model's name) and from Save As of a
    // user-defined profile (the brand's name).
    void nameBoxAddsTheFirstKeyToTheSuggestion_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<QString>("suggested");
        // OK answered Yes on a model profile suggests the part of the model name before " - ".
        // Save As on the user profile "Mine" suggests "Mine".
        QTest::newRow("OK, Yes") << false << QStringLiteral("Wi-Fi Phone");
        QTest::newRow("Save As") << true << QStringLiteral("Mine");
    }

    void nameBoxAddsTheFirstKeyToTheSuggestion()
    {
        QFETCH(bool, saveAs);
        QFETCH(QString, suggested);
        auto app = uitest::MakeProfileApp();
        ProfileSettings p = MakeProfile("mp4", "H264", "AAC", "AAC", "1,2", "2", "64,128", "128", "44100", "44100");
        p.name = saveAs ? QStringLiteral("Mine") : QStringLiteral("Wi-Fi Phone - HD");
        if (saveAs)
            QCOMPARE(app->m_profileManager.SaveUserProfile(p, 1), int(CProfileManager::kSaved));
        // The guard runs on every exit from this function, including the early return of a failed
        // check, so "Mine" is removed in both rows.
        const auto cleanUp = qScopeGuard([&app] { app->m_profileManager.DeleteUserProfile(QStringLiteral("Mine")); });
        CDetailedSettingDlg dlg(app.get());
        dlg.m_userDefined = saveAs ? 1 : 0;
        dlg.m_profile = p;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(ChooseText(dlg.findChild<QComboBox*>(QStringLiteral("ChannelList")), QStringLiteral("1")));

        QString shown, selected, typed;
        uitest::OnModal(QStringLiteral("InPutDefineNameDlg"), [&](QWidget* modal) {
            auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("NameEdit"));
            // The handler reads the edit before and after the key. A box whose focus is not on the
            // edit still ends with typed equal to the suggestion and fails at the final
            // comparison, not at the wait.
            shown = edit->text();
            selected = edit->selectedText();
            // The key goes where the keyboard focus is, as a user's key does.
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_X);
            typed = edit->text();
            // Cancel in the name box, so the outer dialog must stay open with nothing saved.
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        });
        if (saveAs) {
            // In this row m_userDefined is 1, which makes Save As visible, as saveOverUserProfile
            // also checks.
            QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("SaveAsButton")), Qt::LeftButton);
        } else {
            uitest::AnswerBox(QMessageBox::Yes);
            QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        }
        // typed is set only inside the handler, so it stays empty until the name box has actually
        // opened.
        QTRY_VERIFY2(!typed.isEmpty(), "the name box did not open");
        QCOMPARE(shown, suggested);
        QVERIFY2(selected.isEmpty(), qPrintable(QStringLiteral("the box opened with \"%1\" selected").arg(selected)));
        // The key is appended, not typed over a selection. For example, "Mine" becomes "Minex".
        QCOMPARE(typed, suggested + u'x');
        // Cancelled: nothing saved, the settings stay open.
        QVERIFY(dlg.isVisible());
        // The settings dialog is still open after the cancelled name box, so it is closed here.
        dlg.reject();
    }

    // Saving over a user-defined profile that cannot be written: reported,
    // the dialog stays open; once it can be written, Yes saves it.
    void saveOverUserProfile()
    {
        auto app = uitest::MakeProfileApp();
        ProfileSettings p = MakeProfile("mp4", "H264", "AAC", "AAC", "1,2", "2", "64,128", "128", "44100", "44100");
        p.name = QStringLiteral("Mine");
        // "Mine" must exist as a user profile before the dialog edits it, so that OK asks about
        // saving over it.
        QCOMPARE(app->m_profileManager.SaveUserProfile(p, 1), int(CProfileManager::kSaved));
        CDetailedSettingDlg dlg(app.get());
        dlg.m_userDefined = 1;
        dlg.m_profile = p;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.findChild<QPushButton*>(QStringLiteral("SaveAsButton"))->isVisible());
        QVERIFY(ChooseText(dlg.findChild<QComboBox*>(QStringLiteral("ChannelList")), QStringLiteral("1")));
        QStringList said;
        {
            // The folder stays blocked only while blocked is alive. Leaving this scope lets the
            // second attempt write. chopped(1) drops the last character of the directory path
            // before it is handed over.
            uitest::BlockedFolder blocked(app->m_profileManager.UserProfileDir().chopped(1));
            // Two answers are queued in the order the boxes come: Yes to the save question, then
            // Ok to the failure message. Both texts are collected in said.
            uitest::AnswerBoxes({QMessageBox::Yes, QMessageBox::Ok}, &said);
            QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
            QTRY_COMPARE(said.size(), 2);
        }
        QCOMPARE(said[0], QStringLiteral("The settings have been changed. Do you want to save the changes in the "
                                         "profile <Mine>?"));
        QCOMPARE(said[1], QStringLiteral("The profile could not be saved."));
        // A failed save leaves the settings dialog open, so the user can try again.
        QVERIFY(dlg.isVisible());
        // With the folder writable again, Yes alone is enough, and the dialog accepts.
        uitest::AnswerBoxes({QMessageBox::Yes});
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(app->m_userProfileSaved, 0);
        QStringList names, ids, icons;
        app->m_profileManager.GetProfiles(QStringLiteral("IDS_USER_DEFINE_BRAND"), names, ids, icons);
        ProfileSettings stored;
        QCOMPARE(
            app->m_profileManager.LoadProfile(stored, QStringLiteral("UserDefined.xml"), ids[names.indexOf("Mine")]),
            1);
        QCOMPARE(uitest::Value(stored.audioChannels), QStringLiteral("1"));
        app->m_profileManager.DeleteUserProfile(QStringLiteral("Mine"));
    }

    // The name dialog: suggestions, blanks only, the byte limit, a name
    // that exists.
    void nameDialog()
    {
        auto app = uitest::MakeProfileApp();
        struct Suggestion {
            // Each pair is a model name and the suggestion expected from it.
            QString model, suggested;
        } suggestions[] = {{"Wi-Fi Phone - HD", "Wi-Fi Phone"},
                           {" - x", ""},
                           {"-abc", "-abc"},
                           {"Plain", "Plain"},
                           {"IDS_MODEL_MP4_ORIGINAL", "MP4"}};
        for (const Suggestion& s : suggestions) {
            CInPutDefineNameDlg dlg(app.get());
            dlg.SuggestNameFromModel(s.model);
            QCOMPARE(dlg.findChild<QLineEdit*>(QStringLiteral("NameEdit"))->text(), s.suggested);
        }

        CInPutDefineNameDlg dlg(app.get());
        dlg.m_profile = MakeProfile("mp4", "H264", "AAC", "AAC", "2", "2", "128", "128", "44100", "44100");
        dlg.m_choices = {0, 0, 0, 0, 0, 0, 0, 0};
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("NameEdit"));
        auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("OkButton"));
        // Three blanks count as a blank name. The check below only looks at how the message
        // starts.
        QTest::keyClicks(edit, QStringLiteral("   "));
        QString said;
        uitest::AnswerBox(QMessageBox::Ok, &said);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!said.isEmpty());
        QVERIFY(said.startsWith(QStringLiteral("The name of a user-defined profile cannot be blank")));
        QVERIFY(dlg.isVisible());

        edit->clear();
        QTest::keyClicks(edit, QString(28, u'a'));
        // Each "ä" is sent as a key event that carries the character as text, as a typed key does.
        // With 28 of the 29 bytes used, one is left and "ä" needs two, so both are refused.
        for (int i = 0; i < 2; ++i)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("ä"), Qt::NoModifier);
        QCOMPARE(edit->text(), QString(28, u'a'));  // "ä" takes two bytes: the 29 bytes are full
        edit->clear();
        // Trailing blanks are trimmed from the accepted name, so "Taken  " becomes "Taken".
        QTest::keyClicks(edit, QStringLiteral("Taken  "));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.GetName(), QStringLiteral("Taken"));

        // A second name dialog for the same profile. Because the first one stored "Taken", typing
        // the same name is refused and the dialog stays open.
        CInPutDefineNameDlg again(app.get());
        again.m_profile = dlg.m_profile;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QTest::keyClicks(again.findChild<QLineEdit*>(QStringLiteral("NameEdit")), QStringLiteral("Taken"));
        said.clear();
        uitest::AnswerBox(QMessageBox::Ok, &said);
        QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        QTRY_COMPARE(said, QStringLiteral("This name already exists. Please use another name."));
        QVERIFY(again.isVisible());
        // "Taken" is removed so it is not left among the user profiles.
        app->m_profileManager.DeleteUserProfile(QStringLiteral("Taken"));
    }

    void screens()
    {
        // With the skin, as the program shows them: its padding must not cut
        // a button's text.
        uitest::LoadStyleSheet();
        const QStringList languages = {QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")};
        for (const QString& language : languages) {
            // A fresh application per language, so each dialog shows its texts in that language.
            auto app = uitest::MakeProfileApp(language);
            CDetailedSettingDlg dlg(app.get());
            // m_userDefined is 1 so Save As is visible, and its text is checked for cutting as
            // well.
            dlg.m_userDefined = 1;
            ProfileSettings p;
            QCOMPARE(
                app->m_profileManager.LoadProfile(p, QStringLiteral("GeneralVideo.xml"), QStringLiteral("GV_MKV_H264")),
                1);
            dlg.m_profile = p;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // CutOffButton gives the text of a button whose text does not fit, or an empty string.
            // That text becomes the failure message.
            QString cut = uitest::CutOffButton(&dlg);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
            QVERIFY(!uitest::SaveScreen(&dlg, QStringLiteral("detailed_settings_") + language).isEmpty());

            CInPutDefineNameDlg name(app.get());
            name.SuggestNameFromModel(QStringLiteral("IDS_MODEL_MKV_H264"));
            name.show();
            QVERIFY(QTest::qWaitForWindowExposed(&name));
            cut = uitest::CutOffButton(&name);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
            QVERIFY(!uitest::SaveScreen(&name, QStringLiteral("profile_name_") + language).isEmpty());
        }
        // The application-wide style sheet is cleared so it does not outlast this test.
        qApp->setStyleSheet(QString());
    }

private:
    // AC3 with 1, 2 and 5.1 channels, 32 to 384 kbps including 320, and 32000 to 48000 Hz. It
    // opens at 2 channels, 128 kbps and 48000 Hz. It is shared by
    // monoNeverMeets320AfterOtherChoices and two rules rows.
    static ProfileSettings AC3()
    {
        return MakeProfile("mkv", "H264", "AC3", "AC3", "1,2,5.1", "2", "32,96,128,256,320,384", "128",
                           "32000,44100,48000", "48000");
    }

    static const std::vector<RuleCase>& Cases()
    {
        // The vector is built once, on the first call, so rules_data and every rules row index the
        // same cases.
        static const std::vector<RuleCase> cases = [] {
            const ProfileSettings mixed = MakeProfile("mkv", "H264", "AAC,MP3,AC3", "AAC", "1,2,5.1", "2", "64,128,192",
                                                      "128", "44100,48000", "48000");
            // Opens with 5.1 already current, for the row that expects MP3 to be left out with no
            // step at all.
            const ProfileSettings mixed51 = MakeProfile("mkv", "H264", "AAC,MP3,AC3", "AAC", "1,2,5.1", "5.1",
                                                        "64,128,192", "128", "44100,48000", "48000");
            const ProfileSettings ac3 = AC3();
            // AC3 5.1 without 320 and with 44100 Hz as default. The row "at 44100" first picks
            // 32000 Hz and then 44100 Hz, because picking the default 44100 directly would change
            // nothing. The row "at 32" is left with 32000 Hz only, and that rate becomes the
            // current one.
            const ProfileSettings ac351 = MakeProfile("mkv", "H264", "AC3", "AC3", "1,2,5.1", "5.1",
                                                      "32,96,128,256,384", "128", "32000,44100,48000", "44100");
            const ProfileSettings vorbis = MakeProfile("mkv", "H264", "vorbis", "vorbis", "1,2", "2", "16,32,64,128",
                                                       "64", "22050,44100,48000", "44100");
            // Mono Vorbis opening at 48000 Hz. Picking 32 kbps drops 48000, and the shown rate
            // moves to 44100 Hz, as that row expects.
            const ProfileSettings vorbisMono = MakeProfile("mkv", "H264", "vorbis", "vorbis", "1,2", "1",
                                                           "16,32,64,128", "64", "22050,44100,48000", "48000");
            // As the shipped Ogg Vorbis profile.
            const ProfileSettings oggVorbis = MakeProfile("mkv", "H264", "vorbis", "vorbis", "1,2", "2",
                                                          "64,96,128,160,192,256", "128", "22050,44100,48000", "44100");
            // AAC up to 256 kbps and down to 22050 Hz. At 256 kbps only 44100 and 48000 Hz stay.
            // At 22050 Hz the bitrate list keeps 64 and 128 and drops 192 and 256.
            const ProfileSettings aac = MakeProfile("mkv", "H264", "AAC", "AAC", "1,2", "2", "64,128,192,256", "128",
                                                    "22050,32000,44100,48000", "44100");
            // A 3GP profile with H.263 video, so the single 176x144 size from MakeProfile applies.
            // With mono at 22050 Hz, only 32 and 64 kbps remain, and the current 96 gives way to
            // 64.
            const ProfileSettings h263 =
                MakeProfile("3gp", "H263", "AAC", "AAC", "1,2", "2", "32,64,96,128", "96", "8000,22050,44100", "44100");
            return std::vector<RuleCase>{
                // clang-format off
                {"5.1 leaves out MP3", mixed, {{"ChannelList", "5.1"}}, "AudioCodecList", {"AAC", "AC3"},
                 {"AAC", "5.1", "48000 Hz", "128 kbps"}},
                {"MP3 leaves out 5.1", mixed, {{"AudioCodecList", "MP3"}}, "ChannelList", {"1", "2"},
                 {"MP3", "2", "48000 Hz", "128 kbps"}},
                {"a 5.1 default keeps MP3 out", mixed51, {}, "AudioCodecList", {"AAC", "AC3"},
                 {"AAC", "5.1", "48000 Hz", "128 kbps"}},
                {"320 leaves out mono", ac3, {{"AudioBitrateList", "320 kbps"}, {"ChannelList", "5.1"}}, "ChannelList",
                 {"2", "5.1"}, {"AC3", "5.1", "48000 Hz", "320 kbps"}},
                {"mono leaves out 320", ac3, {{"ChannelList", "1"}}, "AudioBitrateList",
                 {"32 kbps", "96 kbps", "128 kbps", "256 kbps", "384 kbps"}, {"AC3", "1", "48000 Hz", "128 kbps"}},
                {"AC3 5.1 at 32 leaves out 48000 and 44100", ac351, {{"AudioBitrateList", "32 kbps"}},
                 "SampleRateList", {"32000 Hz"}, {"AC3", "5.1", "32000 Hz", "32 kbps"}},
                {"AC3 5.1 at 44100 leaves out 32", ac351,
                 {{"SampleRateList", "32000 Hz"}, {"SampleRateList", "44100 Hz"}}, "AudioBitrateList",
                 {"96 kbps", "128 kbps", "256 kbps", "384 kbps"}, {"AC3", "5.1", "44100 Hz", "128 kbps"}},
                {"AC3 5.1 at 48000 leaves out 32", ac351, {{"SampleRateList", "48000 Hz"}}, "AudioBitrateList",
                 {"96 kbps", "128 kbps", "256 kbps", "384 kbps"}, {"AC3", "5.1", "48000 Hz", "128 kbps"}},
                {"Vorbis at 32 leaves out 48000", vorbisMono, {{"AudioBitrateList", "32 kbps"}}, "SampleRateList",
                 {"22050 Hz", "44100 Hz"}, {"vorbis", "1", "44100 Hz", "32 kbps"}},
                {"Vorbis at 48000 leaves out 16 and 32", vorbis, {{"SampleRateList", "48000 Hz"}}, "AudioBitrateList",
                 {"64 kbps", "128 kbps"}, {"vorbis", "2", "48000 Hz", "64 kbps"}},
                {"Vorbis mono leaves out what the encoder refuses", oggVorbis,
                 {{"ChannelList", "1"}, {"AudioBitrateList", "64 kbps"}, {"SampleRateList", "22050 Hz"}},
                 "AudioBitrateList", {"64 kbps"},
                 {"vorbis", "1", "22050 Hz", "64 kbps"}},
                {"Vorbis stereo at 256 needs 44100 or more", oggVorbis, {{"AudioBitrateList", "256 kbps"}},
                 "SampleRateList", {"44100 Hz", "48000 Hz"}, {"vorbis", "2", "44100 Hz", "256 kbps"}},
                {"AAC at 256 needs 44100 or more", aac, {{"AudioBitrateList", "256 kbps"}}, "SampleRateList",
                 {"44100 Hz", "48000 Hz"}, {"AAC", "2", "44100 Hz", "256 kbps"}},
                {"AAC at 22050 allows 132 at most", aac, {{"SampleRateList", "22050 Hz"}}, "AudioBitrateList",
                 {"64 kbps", "128 kbps"}, {"AAC", "2", "22050 Hz", "128 kbps"}},
                {"H263 AAC mono at 22050 allows 64 at most", h263,
                 {{"ChannelList", "1"}, {"SampleRateList", "22050 Hz"}}, "AudioBitrateList", {"32 kbps", "64 kbps"},
                 {"AAC", "1", "22050 Hz", "64 kbps"}},
            };
            // clang-format on
        }();
        // Returns the same static vector on every call, so indices stay stable between the data
        // function and the test.
        return cases;
    }
};

// Creates the application object that the widgets need and runs every private slot of the class in
// order.
QTEST_MAIN(DetailedSettingsTest)
#include "DetailedSettingsTest.moc"
