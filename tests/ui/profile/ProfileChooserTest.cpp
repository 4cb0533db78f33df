// The profile chooser on the shipped catalogue: every category, brand and
// model with its picture and summary; OK makes the profile current; user
// profiles saved, listed at once and after a restart, converted, deleted.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "uisupport/ProfileSupport.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "core/CProfileManager.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"
#include "engine/CFFmpeg.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"
#include "ui/profile/CInPutDefineNameDlg.h"
#include "ui/controls/CMyGroupBox.h"
#include "ui/profile/COutputProfileDlg.h"
#include "uisupport/UiTestEnv.h"

using uitest::ChooseItem;
using uitest::ChooseText;
using uitest::Items;

namespace {

QComboBox* List(QWidget& dlg, const char* name)
{
    return dlg.findChild<QComboBox*>(QLatin1String(name));
}

QPushButton* Button(QWidget& dlg, const char* name)
{
    return dlg.findChild<QPushButton*>(QLatin1String(name));
}

QString Label(QWidget& dlg, const char* name)
{
    // Expects the named label to exist, since its pointer is used without a check.
    return dlg.findChild<QLabel*>(QLatin1String(name))->text();
}

QString Lang(CQuillexApp& app, const char* section, const QString& key)
{
    // Tests compare list items with these looked-up texts, so the dialog and the test resolve keys
    // through the same language files.
    return LoadLangString(QLatin1String(section), key, key, app.GetLanguagePath());
}

QStringList Texts(CQuillexApp& app, const char* section, const QStringList& keys)
{
    // Keeps the order of keys, so the result matches list items one for one.
    QStringList texts;
    for (const QString& k : keys)
        texts << Lang(app, section, k);
    return texts;
}

}  // namespace

class ProfileChooserTest : public QObject {
    Q_OBJECT

private slots:
    // Clears queued message-box answers, so answers left by a failed test are not consumed by the
    // next one.
    void init() { uitest::ForgetPendingAnswers(); }

    // Every category and brand: the models listed, and for each model its
    // picture and summary; OK makes the last model the current profile.
    void everyCategoryBrandAndModel()
    {
        // The profile manager is walked directly as the reference, and each dialog is checked
        // against what it returns.
        auto app = uitest::MakeProfileApp();
        CProfileManager& lib = app->m_profileManager;
        QStringList categories, icons;
        QVERIFY(lib.GetCategories(categories, icons));
        int models = 0;
        for (int c = 0; c < categories.size(); ++c) {
            QStringList brands, brandIcons;
            lib.GetSubCategories(categories[c], brands, brandIcons);
            for (int b = 0; b < brands.size(); ++b) {
                // Each brand gets a fresh dialog, so every check starts from the dialog's opening
                // state.
                COutputProfileDlg dlg(app.get());
                // Counts ProfileChosen emissions; pressing OK must emit it exactly once.
                QSignalSpy chosen(&dlg, &COutputProfileDlg::ProfileChosen);
                dlg.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dlg));
                // Categories appear translated and in catalogue order.
                QCOMPARE(Items(List(dlg, "TypeList")), Texts(*app, "Device", categories));
                ChooseItem(List(dlg, "TypeList"), c);
                QCOMPARE(Items(List(dlg, "BrandList")), Texts(*app, "Brand", brands));
                ChooseItem(List(dlg, "BrandList"), b);
                QStringList names, profIds, modelIcons;
                lib.GetProfiles(brands[b], names, profIds, modelIcons);
                QCOMPARE(Items(List(dlg, "ModelList")), Texts(*app, "Model", names));
                // OK is enabled only when the brand has models.
                QCOMPARE(Button(dlg, "OkButton")->isEnabled(), !names.isEmpty());
                // Delete is visible only in the user-defined category.
                QCOMPARE(Button(dlg, "DeleteButton")->isVisible(), categories[c] == "IDS_USER_DEFINE");
                if (names.isEmpty()) {
                    // The user-defined brand before any save.
                    QCOMPARE(dlg.findChild<CMyGroupBox*>()->Caption(), Lang(*app, "Brand", brands[b]));
                    QVERIFY(dlg.m_imagePath.endsWith(QStringLiteral("/Profiles/Devices/default.png")));
                    continue;
                }
                // Models are walked from last to first, so the first model is selected when the
                // loop ends; OK then makes names[0] current, which the checks after OK expect.
                for (int m = names.size() - 1; m >= 0; --m) {
                    ChooseItem(List(dlg, "ModelList"), m);
                    QCOMPARE(dlg.m_modelIndex, m);
                    // The picture path is the program folder joined with the appearance path the
                    // catalogue gives for that brand and model.
                    QCOMPARE(dlg.m_imagePath, app->ProgramFolder() + u'/' + lib.GetAppearance(brands[b], names[m]));
                    QVERIFY2(!dlg.m_imageRect.isEmpty(), qPrintable(dlg.m_imagePath));
                    // The drawn picture must lie inside the dialog.
                    QVERIFY(dlg.rect().contains(dlg.m_imageRect.toRect()));
                    ProfileSettings p;
                    // LoadProfile reports success with 1.
                    QCOMPARE(lib.LoadProfile(p, lib.GetDefinitionFile(brands[b]), profIds[m]), 1);
                    QCOMPARE(Label(dlg, "FileFormatValue"), p.fileExt.toUpper());
                    const QString vb = uitest::Value(p.videoBitrate);
                    const bool original = names[m].contains("ORIGINAL");
                    // A high-definition profile based on the input names no values.
                    const bool basedOnInput = Lang(*app, "Brand", brands[b]).contains("HD") &&
                                              Lang(*app, "Model", names[m]).contains("Based");
                    const QString automatic = QStringLiteral("Automatic Selection");
                    QCOMPARE(Label(dlg, "VideoCodecValue"), basedOnInput ? automatic : uitest::Value(p.videoCodec));
                    QCOMPARE(Label(dlg, "AudioCodecValue"), basedOnInput ? automatic : uitest::Value(p.audioCodec));
                    QCOMPARE(Label(dlg, "FrameSizeValue"),
                             basedOnInput ? QStringLiteral("Input Video Frame Size") : uitest::Value(p.videoSize));
                    // Automatic for profiles based on the input; the bare value for "N/A" and for
                    // original profiles; otherwise " kbps" is appended, so a stored 1500 shows as
                    // "1500 kbps".
                    QCOMPARE(Label(dlg, "VideoBitrateValue"), basedOnInput              ? automatic
                                                              : vb == "N/A" || original ? vb
                                                                                        : vb + QStringLiteral(" kbps"));
                    // Original profiles cannot be opened in detailed settings.
                    QCOMPARE(Button(dlg, "DetailedButton")->isEnabled(), !original);
                    QCOMPARE(dlg.findChild<CMyGroupBox*>()->Caption(), Lang(*app, "Model", names[m]));
                    ++models;
                }
                QTest::mouseClick(Button(dlg, "OkButton"), Qt::LeftButton);
                QCOMPARE(dlg.result(), int(QDialog::Accepted));
                QCOMPARE(chosen.count(), 1);
                QCOMPARE(app->m_deviceType, categories[c]);
                QCOMPARE(app->m_brand, brands[b]);
                QCOMPARE(app->m_model, names[0]);
                QCOMPARE(app->m_currentProfile.name, names[0]);
                // The current profile's extension is stored in upper case.
                QCOMPARE(app->m_currentProfile.fileExt, app->m_currentProfile.fileExt.toUpper());
                // Each flag follows from the chosen entries; for example, a brand key containing
                // IDS_HD sets m_hdOriginalFlag to 1.
                QCOMPARE(app->m_original, names[0].contains("ORIGINAL") ? 1 : 0);
                QCOMPARE(app->m_audioOnly, categories[c] == "IDS_GENERAL_AUDIO" ? 1 : 0);
                QCOMPARE(app->m_hdOriginalFlag, brands[b].contains("IDS_HD") ? 1 : 0);
                // Cleared so the next brand's dialog does not open on this selection.
                app->m_deviceType.clear();
                app->m_brand.clear();
                app->m_model.clear();
            }
        }
        // Total number of models checked; adding a model to the shipped catalogue or removing one
        // changes it.
        QCOMPARE(models, 57);
    }

    // Stored LangIDs open on exactly those entries; a brand the category
    // lacks opens on its first brand. "HD Original Flag" changes only on OK.
    void openingOnStoredEntriesAndTheHdFlag()
    {
        auto app = uitest::MakeProfileApp();
        app->m_deviceType = QStringLiteral("IDS_PHONE");
        app->m_brand = QStringLiteral("IDS_BRAND_BASIC_PHONE");
        // A model name the brand does not have, so the dialog falls back to its first model.
        app->m_model = QStringLiteral("PH_BASIC_CIF_MISSING");
        {
            COutputProfileDlg dlg(app.get());
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // The expected indexes are the positions of these keys in the shipped catalogue.
            QCOMPARE(dlg.m_typeIndex, 3);
            QCOMPARE(dlg.m_brandIndex, 1);
            QCOMPARE(dlg.m_modelIndex, 0);
            // Looking at a high-definition brand and cancelling leaves the flag.
            ChooseText(List(dlg, "TypeList"), Lang(*app, "Device", QStringLiteral("IDS_HD_VIDEO")));
            QTest::mouseClick(Button(dlg, "CancelButton"), Qt::LeftButton);
            QCOMPARE(app->m_hdOriginalFlag, 0);
            QCOMPARE(app->m_deviceType, QStringLiteral("IDS_PHONE"));
        }
        // A brand not found in the phone category, so the dialog opens on the category's first
        // brand.
        app->m_brand = QStringLiteral("IDS_BRAND_TABLET");
        COutputProfileDlg dlg(app.get());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.m_brandIndex, 0);
        ChooseText(List(dlg, "TypeList"), Lang(*app, "Device", QStringLiteral("IDS_HD_VIDEO")));
        QCOMPARE(app->m_hdOriginalFlag, 0);
        QTest::mouseClick(Button(dlg, "OkButton"), Qt::LeftButton);
        QCOMPARE(app->m_hdOriginalFlag, 1);
        // OK stores the brand the dialog selected after the category change.
        QCOMPARE(app->m_brand, QStringLiteral("IDS_HD_MP4"));
    }

    // A catalogue with a category without brands and a brand without models.
    void emptyListsDisableOk()
    {
        // Builds a minimal program folder in a temporary directory: the catalogue index, linked
        // language files and the default picture.
        qxtest::TempDir program;
        const QString root = QString::fromStdString(program.Path());
        QDir().mkpath(root + "/Profiles/Devices");
        QFile::link(uitest::BinDir() + "/Languages", root + "/Languages");
        QFile::copy(uitest::BinDir() + "/Profiles/Devices/default.png", root + "/Profiles/Devices/default.png");
        QFile index(root + "/Profiles/index.xml");
        QVERIFY(index.open(QIODevice::WriteOnly));
        // One category has no brands; the other has one brand whose definition file is never
        // written, so it has no models.
        index.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<QuillexProfiles><Library><Catalogue><Content><ProfileLib>
 <Category LangID="IDS_EMPTY" Icon="none.png"/>
 <Category LangID="IDS_SOME" Icon="none.png">
  <SubCategory LangID="IDS_NO_MODELS" Icon="none.png" DefID="None.xml" Appearance="none.png"/>
 </Category>
</ProfileLib></Content></Catalogue></Library></QuillexProfiles>
)");
        index.close();
        qxtest::TempDir home;
        CQuillexApp app(root);
        // User profiles come from a separate empty temporary folder, so none from earlier tests
        // appear.
        app.m_profileManager.SetAppDataDir(QString::fromStdString(home.Path()));
        // InitProfiles reports success with 1.
        QCOMPARE(app.m_profileManager.InitProfiles(), 1);
        COutputProfileDlg dlg(&app);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.m_typeIndex, 0);
        QCOMPARE(List(dlg, "BrandList")->count(), 0);
        QCOMPARE(List(dlg, "ModelList")->count(), 0);
        QVERIFY(!Button(dlg, "OkButton")->isEnabled());
        QVERIFY(!Button(dlg, "DetailedButton")->isEnabled());
        QVERIFY(dlg.m_imagePath.endsWith("/Profiles/Devices/default.png"));
        // The second category has one brand but no model, so the model index is -1.
        ChooseItem(List(dlg, "TypeList"), 1);
        QCOMPARE(dlg.m_brandIndex, 0);
        QCOMPARE(dlg.m_modelIndex, -1);
        QVERIFY(!Button(dlg, "OkButton")->isEnabled());
        QVERIFY(!Button(dlg, "DeleteButton")->isEnabled());
        QCOMPARE(Label(dlg, "FileFormatValue"), QString());
        // Return with OK disabled rejects the dialog and stores no brand.
        QTest::keyClick(&dlg, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(app.m_brand, QString());
    }

    // A changed profile saved under a new name through Detailed Settings is
    // listed and chosen at once, survives a restart, converts and is deleted.
    void userProfileSavedListedConvertedDeleted()
    {
        auto app = uitest::MakeProfileApp();
        app->m_deviceType = QStringLiteral("IDS_GENERAL_VIDEO");
        app->m_brand = QStringLiteral("IDS_BRAND_MP4");
        app->m_model = QStringLiteral("IDS_MODEL_MP4_H264");
        COutputProfileDlg dlg(app.get());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));

        // The handler is registered before the click that opens the modal dialog, because the
        // click blocks until that dialog closes; the handler runs while it is open.
        uitest::OnModal(QStringLiteral("DetailedSettingDlg"), [](QWidget* detailed) {
            QVERIFY(ChooseText(detailed->findChild<QComboBox*>("VideoSizeList"), "320x240"));
            QVERIFY(ChooseText(detailed->findChild<QComboBox*>("ChannelList"), "1"));
            // Yes is queued for the next message box, and the naming dialog's handler is
            // registered before detailed OK opens them.
            uitest::AnswerBox(QMessageBox::Yes);
            uitest::OnModal(QStringLiteral("InPutDefineNameDlg"), [](QWidget* name) {
                auto* edit = name->findChild<QLineEdit*>("NameEdit");
                edit->clear();
                QTest::keyClicks(edit, "My Small Phone");
                QTest::mouseClick(name->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
            });
            QTest::mouseClick(detailed->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
        });
        // Blocks until the detailed dialog and everything it opens have closed.
        QTest::mouseClick(Button(dlg, "DetailedButton"), Qt::LeftButton);
        QCOMPARE(app->m_userProfileSaved, 1);
        QCOMPARE(List(dlg, "TypeList")->currentText(), Lang(*app, "Device", "IDS_USER_DEFINE"));
        QCOMPARE(Items(List(dlg, "ModelList")), QStringList{"My Small Phone"});
        QCOMPARE(List(dlg, "ModelList")->currentText(), QStringLiteral("My Small Phone"));
        QVERIFY(Button(dlg, "DeleteButton")->isVisible());
        QVERIFY(Button(dlg, "DeleteButton")->isEnabled());
        QCOMPARE(Label(dlg, "FrameSizeValue"), QStringLiteral("320x240"));
        QVERIFY(dlg.m_imagePath.endsWith("/Profiles/Devices/userdefined.png"));
        QTest::mouseClick(Button(dlg, "OkButton"), Qt::LeftButton);
        QCOMPARE(app->m_model, QStringLiteral("My Small Phone"));
        QCOMPARE(uitest::Value(app->m_currentProfile.audioChannels), QStringLiteral("1"));

        // After a restart: listed, loads, converts.
        auto again = uitest::MakeProfileApp();
        QStringList names, ids, icons;
        again->m_profileManager.GetProfiles("IDS_USER_DEFINE_BRAND", names, ids, icons);
        QCOMPARE(names, QStringList{"My Small Phone"});
        ProfileSettings saved;
        QCOMPARE(again->m_profileManager.LoadProfile(saved, "UserDefined.xml", ids[0]), 1);
        QCOMPARE(uitest::Value(saved.videoSize), QStringLiteral("320x240"));
        qxtest::TempDir out;
        // Converts a test clip with the reloaded profile; probing the output proves that both
        // changed settings, 320 wide and 1 channel, reach the encoder.
        const ConvertJob job = uitest::PrepareJob(saved, qxtest::Clip("h264_aac_640x360_25.mp4"), out.File("mine.mp4"));
        CFFmpeg engine;
        engine.ResetOptions();
        engine.RegisterAll();
        // Convert reports success with 0.
        QCOMPARE(engine.Convert(job), 0);
        const qxtest::ProbeResult probe = qxtest::Probe(job.outputPath);
        QVERIFY(probe.ok);
        QCOMPARE(probe.First("video")->Int("width"), 320);
        QCOMPARE(probe.First("audio")->Int("channels"), 1);

        // Delete it from the chooser: gone at once, the settings that named
        // it lose their category and brand.
        again->m_deviceType = QStringLiteral("IDS_USER_DEFINE");
        again->m_brand = QStringLiteral("IDS_USER_DEFINE_BRAND");
        again->m_model = QStringLiteral("My Small Phone");
        COutputProfileDlg chooser(again.get());
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // Yes is queued first because the confirmation box appears inside the click.
        uitest::AnswerBox(QMessageBox::Yes);
        QTest::mouseClick(Button(chooser, "DeleteButton"), Qt::LeftButton);
        QCOMPARE(List(chooser, "ModelList")->count(), 0);
        QVERIFY(!Button(chooser, "OkButton")->isEnabled());
        QCOMPARE(again->m_deviceType, QString());
        QCOMPARE(again->m_brand, QString());
        // The lists are reused; the check expects GetProfiles to leave names empty once no user
        // profile remains.
        again->m_profileManager.GetProfiles("IDS_USER_DEFINE_BRAND", names, ids, icons);
        QVERIFY(names.isEmpty());
    }

    // Delete goes by the stored name, also when the list shows a
    // translation; a failed delete says so and changes no setting.
    void deleteByStoredName()
    {
        // German makes the list show translations, not stored names.
        auto app = uitest::MakeProfileApp(QStringLiteral("German"));
        ProfileSettings p;
        QCOMPARE(app->m_profileManager.LoadProfile(p, "GeneralVideo.xml", "GV_MP4_H264"), 1);
        // A user profile named with a language key is listed under its translation.
        p.name = QStringLiteral("IDS_MODEL_MP4_XVID");
        QCOMPARE(app->m_profileManager.SaveUserProfile(p, 1), int(CProfileManager::kSaved));
        // A second profile with non-ASCII characters stays after the first is deleted.
        p.name = QStringLiteral("Zweite Größe");
        QCOMPARE(app->m_profileManager.SaveUserProfile(p, 1), int(CProfileManager::kSaved));
        app->m_deviceType = QStringLiteral("IDS_USER_DEFINE");
        app->m_brand = QStringLiteral("IDS_USER_DEFINE_BRAND");
        app->m_model = QStringLiteral("Zweite Größe");
        COutputProfileDlg dlg(app.get());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        ChooseItem(List(dlg, "ModelList"), 0);
        QCOMPARE(List(dlg, "ModelList")->currentText(), Lang(*app, "Model", "IDS_MODEL_MP4_XVID"));
        QVERIFY(List(dlg, "ModelList")->currentText() != QStringLiteral("IDS_MODEL_MP4_XVID"));
        uitest::AnswerBox(QMessageBox::Yes);
        QTest::mouseClick(Button(dlg, "DeleteButton"), Qt::LeftButton);
        QCOMPARE(Items(List(dlg, "ModelList")), QStringList{QStringLiteral("Zweite Größe")});
        QCOMPARE(app->m_brand, QStringLiteral("IDS_USER_DEFINE_BRAND"));  // another model was deleted

        {
            // chopped(1) drops the last character of the user profile path; the folder stays
            // blocked until the end of this scope.
            uitest::BlockedFolder blocked(app->m_profileManager.UserProfileDir().chopped(1));
            QStringList said;
            // Yes confirms the delete and Ok dismisses the failure message; said collects the
            // texts of both boxes.
            uitest::AnswerBoxes({QMessageBox::Yes, QMessageBox::Ok}, &said);
            QTest::mouseClick(Button(dlg, "DeleteButton"), Qt::LeftButton);
            QTRY_COMPARE(said.size(), 2);
            QCOMPARE(said[1], Lang(*app, "RavixOutPutProfile", "IDS_MSG_DELETE_FAIL"));
            QCOMPARE(app->m_deviceType, QStringLiteral("IDS_USER_DEFINE"));
            QCOMPARE(app->m_brand, QStringLiteral("IDS_USER_DEFINE_BRAND"));
        }
        // With the folder no longer blocked, the remaining profile is removed so later tests start
        // without it.
        QVERIFY(app->m_profileManager.DeleteUserProfile(QStringLiteral("Zweite Größe")));
    }

    // Two saves within one second both survive; a save into a folder that
    // cannot be written is reported and changes nothing.
    void savesInOneSecondAndUnwritableFolder()
    {
        auto app = uitest::MakeProfileApp();
        ProfileSettings p;
        QCOMPARE(app->m_profileManager.LoadProfile(p, "Web.xml", "WB_MP4_360P"), 1);
        // Two names saved back to back within one second; the catalogue must keep both with
        // distinct ids.
        for (const QString& name : {QStringLiteral("Fast One"), QStringLiteral("Fast Two")}) {
            CInPutDefineNameDlg dlg(app.get());
            dlg.m_profile = p;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QTest::keyClicks(dlg.findChild<QLineEdit*>("NameEdit"), name);
            QTest::mouseClick(dlg.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        auto again = uitest::MakeProfileApp();
        QStringList names, ids, icons;
        again->m_profileManager.GetProfiles("IDS_USER_DEFINE_BRAND", names, ids, icons);
        QCOMPARE(names, (QStringList{"Fast One", "Fast Two"}));
        // Two distinct ids means the second save did not overwrite the first.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 2);

        // The catalogue's bytes are read before the failing save and compared afterwards, so any
        // change to them fails the test.
        const QString catalogue = app->m_profileManager.UserCatalogPath();
        QFile before(catalogue);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray text = before.readAll();
        before.close();
        {
            uitest::BlockedFolder blocked(app->m_profileManager.UserProfileDir().chopped(1));
            CInPutDefineNameDlg dlg(app.get());
            dlg.m_profile = p;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QTest::keyClicks(dlg.findChild<QLineEdit*>("NameEdit"), "Nowhere");
            QString said;
            uitest::AnswerBox(QMessageBox::Ok, &said);
            QTest::mouseClick(dlg.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
            QTRY_COMPARE(said, QStringLiteral("The profile could not be saved."));
            // After a failed save the naming dialog stays open and reports no name.
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.GetName(), QString());
        }
        QFile after(catalogue);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), text);
        app->m_profileManager.GetProfiles("IDS_USER_DEFINE_BRAND", names, ids, icons);
        QCOMPARE(names, (QStringList{"Fast One", "Fast Two"}));
        // The user profile folder persists across tests, so both saves are removed here.
        app->m_profileManager.DeleteUserProfile("Fast One");
        app->m_profileManager.DeleteUserProfile("Fast Two");
    }

    void screens()
    {
        // With the skin, as the program shows it: its padding must not cut
        // a button's text.
        uitest::LoadStyleSheet();
        for (const QString& language : {QStringLiteral("English"), QStringLiteral("German")}) {
            auto app = uitest::MakeProfileApp(language);
            app->m_deviceType = QStringLiteral("IDS_PHONE");
            app->m_brand = QStringLiteral("IDS_BRAND_SMARTPHONE");
            app->m_model = QStringLiteral("IDS_MODEL_SMART_720P");
            COutputProfileDlg dlg(app.get());
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            // Gives a description of a button whose text is cut, or an empty string when none is.
            const QString cut = uitest::CutOffButton(&dlg);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
            QVERIFY(!uitest::SaveScreen(&dlg, QStringLiteral("profile_chooser_") + language).isEmpty());
        }
        // The style sheet is application-wide, so it is removed so that later tests run without
        // it.
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(ProfileChooserTest)
#include "ProfileChooserTest.moc"
