// The dialogs of the main window, opened and answered as a user does: the
// profile chooser, the options dialog, the getting-started guide, the
// start-up update check and the log viewer, with the real window, service
// and Tovo workers.
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"

#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/ServiceCommand.h"
#include "core/LangString.h"
#include "support/TestClips.h"
#include "ui/update/CNewUpdateDlg.h"
#include "ui/mainwindow/CGuidePlace.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/mainwindow/CProfileView.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/options/COptionsDlg.h"
#include "ui/profile/COutputProfileDlg.h"
#include "ui/queue/CShowLogDlg.h"
#include "ui/mainwindow/CStartedGuideDlg.h"
#include "ui/options/CTabCompletion.h"
#include "ui/options/CTabConvert.h"
#include "ui/options/CTabGeneral.h"
#include "ui/update/StartupVersionCheck.h"
#include "uisupport/LocalHttpServer.h"
#include "uisupport/ProfileSupport.h"
#include "uisupport/UiTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <ctime>

using namespace uitest;

namespace {

// Finds a descendant of any depth by object name. A missing widget ends the whole run through
// qFatal, with the name in the message, instead of failing one test and going on with a null
// pointer.
template <typename T>
T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QLatin1String(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

// Clicks a button; a check box or radio on its box, which a click in the
// middle of a wide one misses.
void Click(QWidget* parent, const char* name)
{
    auto* button = Child<QAbstractButton>(parent, name);
    // For a check box or radio, x = 8 at half height lands on the indicator at the left edge.
    // Every other button gets QTest's default click at its centre.
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// Returns an empty array both for a missing file and for one that cannot be opened, so a
// comparison with an earlier read cannot tell those two cases apart.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The key is passed both as the key and as the fallback. An entry missing from the language file
// therefore comes back as the key itself.
QString Lang(const CQuillexApp& app, const char* section, const QString& key)
{
    return LoadLangString(QLatin1String(section), key, key, app.GetLanguagePath());
}

// The rows of the service that have a worker converting now.
int ConvertingRows(CConvertService& service)
{
    // Only rows with `found` set count. The run lambda samples this repeatedly to find the peak
    // number of rows converting at once.
    int n = 0;
    for (const CConvertQueue::Row& row : service.Queue().Read().rows)
        if (row.found && row.record.job.status == JobStatus_Converting)
            ++n;
    return n;
}

// True only when every key is completed, failed or stopped. A key that CopyRow cannot find yields
// false, so a vanished row keeps a wait going until its timeout. An empty key list yields true at
// once.
bool AllFinished(CConvertService& service, const std::vector<uint32_t>& keys)
{
    for (uint32_t key : keys) {
        ListFile_Process row;
        if (!service.CopyRow(key, &row))
            return false;
        const int32_t status = row.job.status;
        if (status != JobStatus_Completed && status != JobStatus_Failed && status != JobStatus_Stopped)
            return false;
    }
    return true;
}

// Waits until the row has ended (completed, failed or stopped).
bool WaitForRow(CConvertService& service, uint32_t key, int ms)
{
    // Polls every 50 ms through qWait, which keeps the event loop turning so the window and
    // service go on working. The timeout is checked only between polls, so the wait can overrun by
    // about one poll.
    QElapsedTimer clock;
    clock.start();
    while (!AllFinished(service, {key})) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Picks the number of tasks with the keyboard, as the list is short.
void ChooseTasks(QWidget* options, int index)
{
    // Home first puts the list on index 0 whatever it showed, so the number of Down presses equals
    // the target index. For example, index 1 means Home then one Down.
    auto* list = Child<QComboBox>(options, "TasksList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex(), index);
}

// Sets the number of concurrent conversions on the Conversion page.
void SetTasks(WindowSession& s, int index)
{
    // The handler is registered before the menu click that opens the dialog, so it is in place
    // when the dialog appears. Tab 1 is the page holding the tasks list.
    uitest::OnModal(QStringLiteral("OptionsDlg"), [index](QWidget* modal) {
        auto* options = static_cast<COptionsDlg*>(modal);
        ClickTab(options->Tabs(), 1);
        ChooseTasks(modal, index);
        Click(modal, "OkButton");
    });
    ClickMenu(s.dlg->MainMenu()->MenuBar(), s.dlg->MainMenu()->MenuBar()->findChild<QMenu*>("toolsMenu"),
              s.dlg->MainMenu()->Command(CQuillexDlg::ID_TOOLS_OPTIONS));
    // The options dialog closes asynchronously after OK. The caller reads MaxRunning only once no
    // modal widget is left.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
}

}  // namespace

// Each slot drives a fresh window against cleared user data. The slots run in declaration order,
// with init before and cleanup after each one.
class WireTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Drops any dialog handler or box answer left queued by an earlier test, so it cannot
        // answer a dialog of this one.
        uitest::ForgetPendingAnswers();
        // Each test then starts as a first run. guideShowsHidesAndStaysOff depends on this,
        // because it expects the guide to show on its first start.
        ClearUserData();
    }

    // Points the update host away from any LocalHttpServer a test created, so the next window's
    // start-up check cannot reach a server that has already been destroyed.
    void cleanup() { qputenv("QUILLEX_UPDATE_HOST", "127.0.0.1:1"); }

    // Brand 99 is larger than any brand list. The test clamps it to the last entry, which
    // exercises the far end of the list.
    void chooserSetsSummaryAndPicture_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("brand");
        QTest::addColumn<bool>("ok");
        QTest::newRow("first type, first brand, OK") << 0 << 0 << true;
        QTest::newRow("second type, last brand, OK") << 1 << 99 << true;
        QTest::newRow("third type, Cancel") << 2 << 0 << false;
    }

    void chooserSetsSummaryAndPicture()
    {
        QFETCH(int, type);
        QFETCH(int, brand);
        QFETCH(bool, ok);
        WindowSession s(kDesktopOpener);
        QVERIFY(s.Start());
        const QString summaryBefore = s.dlg->ProfileView()->ProfileSummary();
        const QString modelBefore = s.app->m_model;
        QString chosenModel;
        uitest::OnModal(QStringLiteral("OutputProfileDlg"), [&](QWidget* modal) {
            auto* chooser = static_cast<COutputProfileDlg*>(modal);
            auto* types = Child<QComboBox>(modal, "TypeList");
            // qMin clamps the wanted index to the list. With 12 entries, for example, brand 99
            // becomes index 11.
            uitest::ChooseItem(types, qMin(type, types->count() - 1));
            auto* brands = Child<QComboBox>(modal, "BrandList");
            uitest::ChooseItem(brands, qMin(brand, brands->count() - 1));
            auto* models = Child<QComboBox>(modal, "ModelList");
            uitest::ChooseItem(models, models->count() - 1);
            // Read from the chooser's own state before OK or Cancel closes it. The test then
            // compares against exactly what the dialog would apply.
            chosenModel = chooser->m_modelIds.value(chooser->m_modelIndex);
            Click(modal, ok ? "OkButton" : "CancelButton");
        });
        QTest::mouseClick(Child<QPushButton>(s.dlg.get(), "chooseProfileButton"), Qt::LeftButton);
        // A non-empty value also proves that the modal handler actually ran.
        QVERIFY(!chosenModel.isEmpty());
        if (!ok) {
            QCOMPARE(s.app->m_model, modelBefore);
            QCOMPARE(s.dlg->ProfileView()->ProfileSummary(), summaryBefore);
            return;
        }
        // The window shows the new profile at once: summary and picture.
        QCOMPARE(s.app->m_model, chosenModel);
        QVERIFY(s.dlg->ProfileView()->ProfileSummary() != QStringLiteral("No Device"));
        // The first data row can pick the model that is already current. In that case the summary
        // may rightly stay the same, so the change is checked only for a different model.
        if (chosenModel != modelBefore)
            QVERIFY(s.dlg->ProfileView()->ProfileSummary() != summaryBefore);
        QVERIFY(s.dlg->ProfileView()->ProfileSummary().contains(u'[') ||
                s.dlg->ProfileView()->ProfileSummary().contains(QLatin1String("Based")));
        // The expected picture is the executable's folder joined with the relative path that the
        // profile manager gives for the current brand and model.
        const QString picture =
            s.dlg->ExeDir() + u'/' + s.app->m_profileManager.GetAppearance(s.app->m_brand, s.app->m_model);
        QCOMPARE(s.dlg->ProfileView()->DeviceImagePath(), picture);
        QVERIFY(!s.dlg->ProfileView()->DeviceImageFit().isEmpty());
        const QString shown = Child<QLabel>(s.dlg.get(), "profileSummary")->text();
        // A label too narrow for the summary elides it with a trailing ellipsis (U+2026). Either
        // the full text or an elided form is accepted.
        QVERIFY(shown == s.dlg->ProfileView()->ProfileSummary() || shown.endsWith(QChar(0x2026)));
    }

    void userProfileShowsAtOnceAndAfterRestart()
    {
        // A known stored profile makes the chooser open on a fixed video model rather than on
        // whatever the defaults pick.
        WriteSetting(QStringLiteral("Device Type"), QStringLiteral("IDS_GENERAL_VIDEO"));
        WriteSetting(QStringLiteral("Brand"), QStringLiteral("IDS_BRAND_MP4"));
        WriteSetting(QStringLiteral("Model"), QStringLiteral("IDS_MODEL_MP4_H264"));
        WindowSession s(kDesktopOpener);
        QVERIFY(s.Start());
        QStringList modelsAfterSave;
        // The inner handlers are registered inside the outer one, each before the click that opens
        // its dialog. DetailedButton opens the detailed settings, and the Yes answer leads on to
        // the naming dialog.
        uitest::OnModal(QStringLiteral("OutputProfileDlg"), [&](QWidget* chooser) {
            uitest::OnModal(QStringLiteral("DetailedSettingDlg"), [](QWidget* detailed) {
                QVERIFY(uitest::ChooseText(detailed->findChild<QComboBox*>("VideoSizeList"), "320x240"));
                uitest::AnswerBox(QMessageBox::Yes);
                uitest::OnModal(QStringLiteral("InPutDefineNameDlg"), [](QWidget* name) {
                    auto* edit = Child<QLineEdit>(name, "NameEdit");
                    edit->clear();
                    QTest::keyClicks(edit, "Pocket Player");
                    Click(name, "OkButton");
                });
                Click(detailed, "OkButton");
            });
            Click(chooser, "DetailedButton");
            // Read while the chooser is still open. After the save, the model list holds only the
            // newly named profile.
            modelsAfterSave = uitest::Items(Child<QComboBox>(chooser, "ModelList"));
            Click(chooser, "OkButton");
        });
        QTest::mouseClick(Child<QPushButton>(s.dlg.get(), "chooseProfileButton"), Qt::LeftButton);
        QCOMPARE(modelsAfterSave, QStringList{"Pocket Player"});
        // A saved custom profile is stored under fixed type and brand identifiers, with the user's
        // name as the model.
        QCOMPARE(s.app->m_deviceType, QStringLiteral("IDS_USER_DEFINE"));
        QCOMPARE(s.app->m_brand, QStringLiteral("IDS_USER_DEFINE_BRAND"));
        QCOMPARE(s.app->m_model, QStringLiteral("Pocket Player"));
        const QString summary = s.dlg->ProfileView()->ProfileSummary();
        // The summary starts with the translated name of the custom type, looked up from the
        // current language file.
        QVERIFY2(summary.startsWith(Lang(*s.app, "Device", "IDS_USER_DEFINE")), qPrintable(summary));
        QVERIFY2(summary.contains(QLatin1String("320x240")), qPrintable(summary));
        QVERIFY(s.dlg->ProfileView()->DeviceImagePath().endsWith(QLatin1String("/Profiles/Devices/userdefined.png")));
        s.Close();

        // After a restart: the window shows it, the chooser lists it.
        WindowSession again(kDesktopOpener);
        // The second session reads the profile back from the stored settings. Its summary must
        // match the first session's text exactly.
        QVERIFY(again.Start());
        QCOMPARE(again.app->m_model, QStringLiteral("Pocket Player"));
        QCOMPARE(again.dlg->ProfileView()->ProfileSummary(), summary);
        QStringList listed;
        uitest::OnModal(QStringLiteral("OutputProfileDlg"), [&](QWidget* chooser) {
            listed = uitest::Items(Child<QComboBox>(chooser, "ModelList"));
            Click(chooser, "CancelButton");
        });
        QTest::mouseClick(Child<QPushButton>(again.dlg.get(), "chooseProfileButton"), Qt::LeftButton);
        QCOMPARE(listed, QStringList{"Pocket Player"});
    }

    void optionsRoundTripAndCancel()
    {
        WindowSession s(kDesktopOpener);
        QVERIFY(s.Start());
        // The start-up update check stores the installation id when it builds
        // its query: the settings file is compared only once it has ended.
        if (CStartupVersionCheck* check = s.dlg->StartupUpdate().VersionCheck())
            QTRY_VERIFY_WITH_TIMEOUT(check->Finished(), 60000);
        // Taken before the dialog runs, so the Cancel step below can prove that the output folder
        // combo was left alone.
        const QString folderBefore = Child<QComboBox>(s.dlg.get(), "outputDirCombo")->currentText();
        QMenu* tools = s.dlg->MainMenu()->MenuBar()->findChild<QMenu*>("toolsMenu");
        QAction* options = s.dlg->MainMenu()->Command(CQuillexDlg::ID_TOOLS_OPTIONS);
        // Every page changed from its default.
        uitest::OnModal(QStringLiteral("OptionsDlg"), [](QWidget* modal) {
            auto* dlg = static_cast<COptionsDlg*>(modal);
            // Each box starts at its default, so one click turns all four off, as the checks after
            // the dialog expect.
            for (const char* box : {"CheckUpdate", "PromptConverting", "ConfirmRemove", "UnsupportedWarning"})
                Click(modal, box);
            ClickTab(dlg->Tabs(), 1);
            ChooseTasks(modal, 0);
            // Clicks the first radio not already checked, so the aspect setting changes whichever
            // choice was the default.
            for (QRadioButton* radio : Child<QWidget>(modal, "AspectGroup")->findChildren<QRadioButton*>())
                if (!radio->isChecked()) {
                    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
                    break;
                }
            ClickTab(dlg->Tabs(), 2);
            // Two clicks leave ShowNotification where it started.
            Click(modal, "ShowNotification");
            Click(modal, "ShowNotification");
            auto* seconds = Child<QLineEdit>(modal, "SecondsEdit");
            // Selecting all first makes the typed "9" replace the field instead of being appended
            // to it.
            seconds->selectAll();
            QTest::keyClicks(seconds, "9");
            Click(modal, "CloseWhenDone");
            Click(modal, "OkButton");
        });
        // Read before the menu click. The modal handler changes the aspect only once the click
        // opens the dialog.
        const int aspectBefore = s.app->m_aspectRatio;
        ClickMenu(s.dlg->MainMenu()->MenuBar(), tools, options);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        QCOMPARE(s.app->m_checkUpdate, 0);
        QCOMPARE(s.app->m_promptConverting, 0);
        QCOMPARE(s.app->m_confirmRemove, 0);
        QCOMPARE(s.app->m_unsupportedWarning, 0);
        // Tasks index 0 stores 0 here, yet the service runs one row at a time.
        // maxProcessNumberLimitsRunningRows shows the same offset: index 1 gives MaxRunning 2.
        QCOMPARE(s.app->m_maxProcessNumber, 0);
        QVERIFY(s.app->m_aspectRatio != aspectBefore);
        QCOMPARE(s.app->m_optionTime, 9);
        QCOMPARE(s.app->m_closeWhenDone, 1);
        // The running limit reached the service at once.
        QCOMPARE(s.dlg->Service().MaxRunning(), 1);
        const int aspect = s.app->m_aspectRatio;
        // Snapshot of the file after OK. The Cancel step must leave these bytes exactly as they
        // are.
        const QByteArray stored = ReadAll(SettingsFile());
        QVERIFY(!stored.isEmpty());

        // Cancel after changes: no setting, no file, no folder changed.
        uitest::OnModal(QStringLiteral("OptionsDlg"), [](QWidget* modal) {
            Click(modal, "CheckUpdate");
            // Reset Defaults followed by Cancel must undo both the box click and the reset. The
            // checks below find the earlier values unchanged.
            Click(modal, "ResetDefaults");
            Click(modal, "CancelButton");
        });
        ClickMenu(s.dlg->MainMenu()->MenuBar(), tools, options);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        QCOMPARE(s.app->m_checkUpdate, 0);
        QCOMPARE(s.app->m_maxProcessNumber, 0);
        QCOMPARE(s.dlg->Service().MaxRunning(), 1);
        QCOMPARE(ReadAll(SettingsFile()), stored);
        QCOMPARE(Child<QComboBox>(s.dlg.get(), "outputDirCombo")->currentText(), folderBefore);
        s.Close();

        // After a restart the dialog shows what was chosen.
        WindowSession again(kDesktopOpener);
        QVERIFY(again.Start());
        QCOMPARE(again.dlg->Service().MaxRunning(), 1);
        QVERIFY(!again.dlg->StartupUpdate().VersionCheck());  // "Check Update" is off now
        // The defaults are the opposite of what the saved options should show, and tasks starts at
        // -1. A handler that never ran therefore fails the checks instead of passing them.
        bool checked[4] = {true, true, true, true};
        int tasks = -1;
        bool closeWhenDone = false;
        QString seconds;
        uitest::OnModal(QStringLiteral("OptionsDlg"), [&](QWidget* modal) {
            int i = 0;
            for (const char* box : {"CheckUpdate", "PromptConverting", "ConfirmRemove", "UnsupportedWarning"})
                checked[i++] = Child<QCheckBox>(modal, box)->isChecked();
            tasks = Child<QComboBox>(modal, "TasksList")->currentIndex();
            closeWhenDone = Child<QCheckBox>(modal, "CloseWhenDone")->isChecked();
            seconds = Child<QLineEdit>(modal, "SecondsEdit")->text();
            Click(modal, "CancelButton");
        });
        ClickMenu(again.dlg->MainMenu()->MenuBar(), again.dlg->MainMenu()->MenuBar()->findChild<QMenu*>("toolsMenu"),
                  again.dlg->MainMenu()->Command(CQuillexDlg::ID_TOOLS_OPTIONS));
        // The handler sets tasks, so a value other than -1 shows that the dialog was read and
        // closed.
        QTRY_VERIFY_WITH_TIMEOUT(tasks != -1, 10000);
        for (bool c : checked)
            QVERIFY(!c);
        QCOMPARE(tasks, 0);
        QVERIFY(closeWhenDone);
        QCOMPARE(seconds, QStringLiteral("9"));
        QCOMPARE(again.app->m_aspectRatio, aspect);
    }

    void maxProcessNumberLimitsRunningRows()
    {
        WriteSetting(QStringLiteral("Device Type"), QStringLiteral("IDS_GENERAL_VIDEO"));
        WriteSetting(QStringLiteral("Brand"), QStringLiteral("IDS_BRAND_MP4"));
        WriteSetting(QStringLiteral("Model"), QStringLiteral("IDS_MODEL_MP4_H264"));
        WindowSession s(kDesktopOpener);
        QVERIFY(s.Start([](CQuillexApp& app) { app.m_showStartedGuide = 0; }));
        QVERIFY(!s.app->m_currentProfile.fileExt.isEmpty());
        const std::string clip = qxtest::Clip("h264_aac_1280x720_10s.mp4");
        const QString out = uitest::SafeHome() + QStringLiteral("/maxout");
        QDir().mkpath(out);
        // Every call of the lambda takes fresh keys counted upward from here, so the second run
        // never reuses a row of the first.
        uint32_t nextKey = 9100;
        // Queues `count` rows of the clip and starts them; returns the most
        // rows seen converting at once until all have ended.
        auto run = [&](int count) {
            std::vector<uint32_t> keys;
            for (int i = 0; i < count; ++i) {
                const uint32_t key = ++nextKey;
                ListFile_Process row;
                row.job = uitest::PrepareJob(s.app->m_currentProfile, clip,
                                             (out + QStringLiteral("/run%1.mp4").arg(key)).toStdString());
                row.job.status = JobStatus_None;
                row.pid = -1;
                row.state = JobState_Idle;
                // Rows go straight into the service's queue without the window's list. The start
                // command below names their keys.
                s.dlg->Service().Queue().AppendRow(key, row);
                keys.push_back(key);
            }
            auto command = std::make_unique<ServiceCommand>();
            command->created = static_cast<int64_t>(std::time(nullptr));
            command->keys = keys;
            command->code = JobCommand_Start;
            // The lambda signals failure with distinct values. -1 means the command was not
            // accepted, -2 means a row did not complete, and any value of 0 or more is the peak. A
            // failing QCOMPARE therefore shows which case happened.
            if (s.dlg->Service().PushCommand(command) == 0)
                return -1;
            int most = 0;
            QElapsedTimer clock;
            clock.start();
            // Samples every 20 ms for up to 240 s. `most` is the largest count of converting rows
            // seen at any sample.
            while (!AllFinished(s.dlg->Service(), keys) && clock.elapsed() < 240000) {
                most = qMax(most, ConvertingRows(s.dlg->Service()));
                QTest::qWait(20);
            }
            for (uint32_t key : keys) {
                ListFile_Process row;
                s.dlg->Service().CopyRow(key, &row);
                if (row.job.status != JobStatus_Completed)
                    return -2;
            }
            return most;
        };
        SetTasks(s, 0);
        QCOMPARE(s.dlg->Service().MaxRunning(), 1);
        // With index 0 the service runs one row at a time, so two rows never overlap. With index 1
        // both may convert together, giving a peak of 2.
        QCOMPARE(run(2), 1);
        SetTasks(s, 1);
        QCOMPARE(s.dlg->Service().MaxRunning(), 2);
        QCOMPARE(run(2), 2);
    }

    // A settings file with numbers the program never writes: a dropped file
    // still converts on a real worker, the options show the defaults, and the
    // exit writes the defaults back.
    void numbersOutsideTheirValuesStillConvert()
    {
        const QString out = uitest::SafeHome() + QStringLiteral("/brokenout");
        QDir().mkpath(out);
        WriteSetting(QStringLiteral("Device Type"), QStringLiteral("IDS_GENERAL_VIDEO"));
        WriteSetting(QStringLiteral("Brand"), QStringLiteral("IDS_BRAND_MP4"));
        WriteSetting(QStringLiteral("Model"), QStringLiteral("IDS_MODEL_MP4_H264"));
        WriteSetting(QStringLiteral("Default Directory"), out);
        // Both process keys get -5, a value the dialog never offers. The rest of the test checks
        // that conversion still works and that defaults replace the value.
        WriteSetting(QStringLiteral("Max Process Num"), -5);
        WriteSetting(QStringLiteral("Max Process Number"), -5);
        {
            WindowSession s(kDesktopOpener);
            QVERIFY(s.Start([](CQuillexApp& app) { app.m_showStartedGuide = 0; }));
            const QString clip = QString::fromStdString(qxtest::Clip("mpeg4_mp3_320x240_ntsc.avi"));
            QVERIFY(DropFiles(s.List()->viewport(), {clip}));
            QTRY_COMPARE(s.List()->Model()->rowCount(), 1);
            // The dropped file's row is the only one in the service queue, so its key is the first
            // entry.
            const uint32_t key = s.dlg->Service().Queue().RowKeys().at(0);
            QTest::mouseClick(Child<QAbstractButton>(s.dlg.get(), "startButton"), Qt::LeftButton);
            // WaitForRow also returns on a failed or stopped row. The status check that follows
            // requires completion.
            QVERIFY2(WaitForRow(s.dlg->Service(), key, 240000), qPrintable(s.DescribeRows()));
            ListFile_Process row;
            QVERIFY(s.dlg->Service().CopyRow(key, &row));
            QCOMPARE(row.job.status, JobStatus_Completed);
            QVERIFY(QFileInfo(QString::fromStdString(row.job.outputPath)).size() > 0);

            QString tasks;
            uitest::OnModal(QStringLiteral("OptionsDlg"), [&](QWidget* modal) {
                ClickTab(static_cast<COptionsDlg*>(modal)->Tabs(), 1);
                tasks = Child<QComboBox>(modal, "TasksList")->currentText();
                Click(modal, "CancelButton");
            });
            ClickMenu(s.dlg->MainMenu()->MenuBar(), s.dlg->MainMenu()->MenuBar()->findChild<QMenu*>("toolsMenu"),
                      s.dlg->MainMenu()->Command(CQuillexDlg::ID_TOOLS_OPTIONS));
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
            // The tasks list shows its default entry instead of anything derived from -5.
            QCOMPARE(tasks, QStringLiteral("3"));
        }
        QSettings stored(SettingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Tovo/Max Process Num")).toString(), QStringLiteral("10"));
        QCOMPARE(stored.value(QStringLiteral("Tovo/Max Process Number")).toString(), QStringLiteral("2"));
    }

    void guideShowsHidesAndStaysOff()
    {
        // First start: the guide over the empty queue.
        WindowSession s(kDesktopOpener);
        QVERIFY(s.Start());
        CStartedGuideDlg* guide = s.dlg->GuidePlace()->Guide();
        QVERIFY(guide && guide->isVisible());
        QVERIFY(!s.List()->isVisible());
        // The guide takes the list's exact place while the list is hidden.
        QCOMPARE(guide->geometry(), s.List()->geometry());
        // Files dropped on it land in the queue; the list takes its place.
        const QString clip = QString::fromStdString(qxtest::Clip("h264_aac_640x360_25.mp4"));
        QVERIFY(DropFiles(guide, {clip}));
        QTRY_VERIFY(s.List()->isVisible());
        QVERIFY(!guide->isVisible());
        // The drop on the guide reached the service queue itself, not only the view.
        QCOMPARE(s.dlg->Service().Queue().RowCount(), 1);
        s.Close();

        // Still on: shown again; ticking the box turns it off for good.
        WindowSession second(kDesktopOpener);
        QVERIFY(second.Start());
        QVERIFY(second.dlg->GuidePlace()->Guide()->isVisible());
        auto* box = Child<QCheckBox>(second.dlg->GuidePlace()->Guide(), "DontShowBox");
        QVERIFY(!box->isChecked());
        // Clicked at its left edge, like the other check boxes, so the indicator is hit.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QVERIFY(box->isChecked());
        // Ticking the box clears the setting in the app at once, without waiting for the window to
        // close.
        QCOMPARE(second.app->m_showStartedGuide, 0);
        second.Close();

        WindowSession third(kDesktopOpener);
        QVERIFY(third.Start());
        QVERIFY(!third.dlg->GuidePlace()->Guide()->isVisible());
        QVERIFY(third.List()->isVisible());
        third.Close();

        // A fourth start shows the choice survives more than one restart, including a close made
        // while the guide was already hidden.
        WindowSession fourth(kDesktopOpener);
        QVERIFY(fourth.Start());
        QVERIFY(!fourth.dlg->GuidePlace()->Guide()->isVisible());
    }

    void startupUpdateCheckShowsNoticeAndEndsAtClose()
    {
        // A newer version: the notice slides in.
        {
            LocalHttpServer server(LocalHttpServer::Mode::Reply,
                                   "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><RIXOVERSION>3.0.0.563B"
                                   "</RIXOVERSION><RixoVersionChangeLog>New</RixoVersionChangeLog></html>");
            // The host is set before Start, because the window begins its check while starting.
            qputenv("QUILLEX_UPDATE_HOST", server.HostValue().c_str());
            WindowSession s(kDesktopOpener);
            QVERIFY(s.Start([](CQuillexApp& app) { app.m_checkUpdate = 1; }));
            QVERIFY(s.dlg->StartupUpdate().VersionCheck());
            QTRY_VERIFY_WITH_TIMEOUT(
                s.dlg->StartupUpdate().UpdateNotice() && s.dlg->StartupUpdate().UpdateNotice()->isVisible(), 20000);
            // The expected version is the lower-case form of the one in the reply.
            QCOMPARE(s.dlg->StartupUpdate().VersionCheck()->NewVersion(), QStringLiteral("3.0.0.563b"));
            QTest::qWait(1500);  // the slide-in
            // The notice is looked up again before each use, in case it is no longer there.
            if (s.dlg->StartupUpdate().UpdateNotice())
                QVERIFY(!uitest::SaveScreen(s.dlg->StartupUpdate().UpdateNotice(),
                                            QStringLiteral("wire_new_version_notice"))
                             .isEmpty());
            QVERIFY(!server.Requests().empty());
            if (s.dlg->StartupUpdate().UpdateNotice())
                s.dlg->StartupUpdate().UpdateNotice()->close();
        }
        // "Check Update" off: nothing asked.
        {
            LocalHttpServer server(LocalHttpServer::Mode::Reply, "HTTP/1.1 200 OK\r\n\r\n");
            qputenv("QUILLEX_UPDATE_HOST", server.HostValue().c_str());
            WindowSession s(kDesktopOpener);
            QVERIFY(s.Start([](CQuillexApp& app) { app.m_checkUpdate = 0; }));
            QVERIFY(!s.dlg->StartupUpdate().VersionCheck());
            // Gives a check, had one started, time to reach the server before the server's request
            // list is examined.
            QTest::qWait(500);
            QVERIFY(server.Requests().empty());
        }
        // A server that never answers: closing the window ends the check.
        {
            // This server takes requests but never replies, so the check stays open until
            // something ends it.
            LocalHttpServer server(LocalHttpServer::Mode::Silent);
            qputenv("QUILLEX_UPDATE_HOST", server.HostValue().c_str());
            WindowSession s(kDesktopOpener);
            QVERIFY(s.Start([](CQuillexApp& app) { app.m_checkUpdate = 1; }));
            // Waiting for a request ensures the check is in flight before the window closes.
            QTRY_VERIFY_WITH_TIMEOUT(!server.Requests().empty(), 20000);
            QVERIFY(!s.dlg->StartupUpdate().VersionCheck()->Finished());
            QElapsedTimer clock;
            clock.start();
            s.dlg->close();
            // Checked right after close returns, so closing ends the check synchronously. The
            // clock then bounds how long close took.
            QVERIFY(s.dlg->StartupUpdate().VersionCheck()->Finished());
            QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
            // A check cut short by closing shows no update notice.
            QVERIFY(!s.dlg->StartupUpdate().UpdateNotice());
        }
    }

    void logViewerShowsTheRowsLog()
    {
        WindowSession s(kDesktopOpener);
        QVERIFY(s.Start([](CQuillexApp& app) { app.m_showStartedGuide = 0; }));
        QMenu* tools = s.dlg->MainMenu()->MenuBar()->findChild<QMenu*>("toolsMenu");
        QAction* command = s.dlg->MainMenu()->Command(CQuillexDlg::ID_TOOLS_CONVERSION_LOG);

        // No row selected: the viewer cannot open the folder.
        QString text;
        uitest::OnModal(QStringLiteral("ShowLogDialog"), [&](QWidget* modal) {
            auto* viewer = static_cast<CShowLogDlg*>(modal);
            QTRY_VERIFY(viewer->IsLoaded());
            text = viewer->LogEdit()->toPlainText();
            QTest::mouseClick(viewer->OkButton(), Qt::LeftButton);
        });
        ClickMenu(s.dlg->MainMenu()->MenuBar(), tools, command);
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 10000);
        // With nothing selected, the viewer shows a fixed placeholder instead of a file.
        QCOMPARE(text, QStringLiteral("<Not Available>"));

        const QString clip = QString::fromStdString(qxtest::Clip("mpeg4_mp3_320x240_ntsc.avi"));
        QVERIFY(DropFiles(s.List()->viewport(), {clip}));
        QTRY_COMPARE(s.List()->Model()->rowCount(), 1);
        // The log's path is derived from the clip's path. Its folder is created first, since the
        // log file is written before any conversion.
        const QString logPath = QString::fromStdString(LogFilePath(clip.toStdString()));
        QDir().mkpath(QFileInfo(logPath).path());
        {
            QFile log(logPath);
            QVERIFY(log.open(QIODevice::WriteOnly));
            // The angle brackets and ampersand must appear literally, showing that the viewer
            // treats the log as plain text. The trailing newline is absent from the text expected
            // below.
            log.write("Opening input <&>\nframe 42 of clip\n");
        }
        // The row selected: its log.
        const QRect row = s.List()->visualRect(s.List()->Model()->index(0, 2));
        QTest::mouseClick(s.List()->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY(s.List()->IsRowSelected(0));
        text.clear();
        uitest::OnModal(QStringLiteral("ShowLogDialog"), [&](QWidget* modal) {
            auto* viewer = static_cast<CShowLogDlg*>(modal);
            QTRY_VERIFY(viewer->IsLoaded());
            text = viewer->LogEdit()->toPlainText();
            uitest::SaveScreen(viewer, QStringLiteral("wire_log_viewer"));
            QTest::mouseClick(viewer->OkButton(), Qt::LeftButton);
        });
        ClickMenu(s.dlg->MainMenu()->MenuBar(), tools, command);
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 10000);
        QCOMPARE(text, QStringLiteral("Opening input <&>\nframe 42 of clip"));
        // The test removes the log it wrote, so a later run of the viewer check finds the
        // placeholder again.
        QFile::remove(logPath);
    }

    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("German") << "German";
    }

    void screens()
    {
        QFETCH(QString, language);
        WindowSession s(kDesktopOpener);
        QVERIFY(s.Start());
        ChooseLanguage(s.dlg.get(), language);
        // Suffix for the screenshot names, for example "_german" for German.
        const QString suffix = u'_' + language.toLower();
        QVERIFY(s.dlg->GuidePlace()->Guide()->isVisible());
        // The guide names the Choose Profile button as it reads now.
        QVERIFY(Child<QLabel>(s.dlg->GuidePlace()->Guide(), "StepProfile")
                    ->text()
                    .contains(Child<QPushButton>(s.dlg.get(), "chooseProfileButton")->text()));
        QVERIFY(!uitest::SaveScreen(s.dlg.get(), QStringLiteral("wire_main_guide") + suffix).isEmpty());

        bool chooserShot = false;
        uitest::OnModal(QStringLiteral("OutputProfileDlg"), [&](QWidget* modal) {
            // A short wait lets the chooser finish painting before the screenshot.
            QTest::qWait(200);
            chooserShot = !uitest::SaveScreen(modal, QStringLiteral("wire_chooser") + suffix).isEmpty();
            Click(modal, "CancelButton");
        });
        QTest::mouseClick(Child<QPushButton>(s.dlg.get(), "chooseProfileButton"), Qt::LeftButton);
        QVERIFY(chooserShot);

        int pages = 0;
        uitest::OnModal(QStringLiteral("OptionsDlg"), [&](QWidget* modal) {
            auto* options = static_cast<COptionsDlg*>(modal);
            for (int i = 0; i < options->Tabs()->count(); ++i) {
                ClickTab(options->Tabs(), i);
                if (!uitest::SaveScreen(modal, QStringLiteral("wire_options_page%1").arg(i) + suffix).isEmpty())
                    ++pages;
            }
            Click(modal, "CancelButton");
        });
        ClickMenu(s.dlg->MainMenu()->MenuBar(), s.dlg->MainMenu()->MenuBar()->findChild<QMenu*>("toolsMenu"),
                  s.dlg->MainMenu()->Command(CQuillexDlg::ID_TOOLS_OPTIONS));
        // `pages` is set inside the modal handler, so the test waits for it. The options dialog
        // has three pages, and each should give a screenshot.
        QTRY_COMPARE_WITH_TIMEOUT(pages, 3, 10000);
    }
};

// Creates the application object that the widgets need and runs the test slots in order.
QTEST_MAIN(WireTest)
#include "WireTest.moc"
