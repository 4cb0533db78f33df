// The options dialog: every option round-trips through the dialog and a
// restart; Cancel changes nothing; the seconds field and the sound path;
// "Max Process Number" changes how many rows a real service converts at once.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QScopeGuard>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <ctime>

#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "common/JobCodes.h"
#include "common/ThreadLib.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/RegValues.h"
#include "support/TempDir.h"
#include "support/TestClips.h"
#include "ui/options/COptionsFileChooser.h"
#include "ui/options/COptionsDlg.h"
#include "ui/notices/CSoundPlayer.h"
#include "ui/options/CTabCompletion.h"
#include "ui/mainwindow/CMainMenu.h"
#include "uisupport/UiTestEnv.h"

namespace {

class FakeChooser : public COptionsFileChooser {
public:
    QString file, folder;
    int asked = 0;
    QString ChooseFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        ++asked;
        return file;
    }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override
    {
        ++asked;
        return folder;
    }
};

class FakePlayer : public CSoundPlayer {
public:
    QStringList played;
    bool Play(const QString& path) override
    {
        played << path;
        return true;
    }
};

template <typename T>
T* Find(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

void Click(QWidget& w, const char* name)
{
    QTest::mouseClick(Find<QWidget>(w, name), Qt::LeftButton, {}, QPoint(6, 6));
}

// The number of tasks chosen with the keyboard, as the list is short.
void ChooseTasks(COptionsDlg& dlg, const char* count)
{
    auto* list = Find<QComboBox>(dlg, "TasksList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    while (list->currentText() != QLatin1String(count) && list->currentIndex() < list->count() - 1)
        QTest::keyClick(list, Qt::Key_Down);
}

void Ok(COptionsDlg& dlg)
{
    QTest::mouseClick(Find<QPushButton>(dlg, "OkButton"), Qt::LeftButton);
}

QByteArray StoreText()
{
    auto store = OpenProductKey();
    store->sync();
    QFile file(store->fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Options {
    int checkUpdate, promptConverting, showStartedGuide, confirmRemove, unsupportedWarning;
    int aspectRatio, cpuState, maxProcessNumber, showNotification, optionTime, playSound, closeWhenDone;
    QString soundPath;
    bool operator==(const Options&) const = default;
};

Options Read(const CQuillexApp& a)
{
    return {a.m_checkUpdate, a.m_promptConverting, a.m_showStartedGuide, a.m_confirmRemove,    a.m_unsupportedWarning,
            a.m_aspectRatio, a.m_cpuState,         a.m_maxProcessNumber, a.m_showNotification, a.m_optionTime,
            a.m_playSound,   a.m_closeWhenDone,    a.m_soundPath};
}

// Steps the seconds of the options dialog's Completion page with their
// arrows, keys and wheel, looking at the field after each step, and leaves
// them at 4.
void StepTheSeconds(COptionsDlg& dlg)
{
    uitest::ClickTab(dlg.Tabs(), 2);
    auto* seconds = Find<QLineEdit>(dlg, "SecondsEdit");
    auto* spin = qobject_cast<QAbstractSpinBox*>(Find<QWidget>(dlg, "SecondsSpin"));
    QVERIFY2(spin, "the seconds' up/down control is no spin box");
    QVERIFY(spin->isAncestorOf(seconds));
    // Where the style draws each arrow.
    const auto arrow = [spin](QStyle::SubControl which) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.subControls =
            QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.buttonSymbols = spin->buttonSymbols();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = spin->hasFrame();
        return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, which, spin).center();
    };
    const QPoint up = arrow(QStyle::SC_SpinBoxUp);
    const QPoint down = arrow(QStyle::SC_SpinBoxDown);
    QVERIFY2(up.y() < down.y() && spin->rect().contains(up) && spin->rect().contains(down),
             qPrintable(QStringLiteral("up %1,%2 down %3,%4").arg(up.x()).arg(up.y()).arg(down.x()).arg(down.y())));
    QCOMPARE(seconds->text(), QStringLiteral("3"));

    struct Step {
        const char* how;
        const char* shown;
    } steps[] = {{"click up", "4"}, {"click up", "5"}, {"click down", "4"}, {"key up", "5"},
                 {"key down", "4"}, {"key down", "3"}, {"wheel up", "4"}, {"wheel down", "3"}};
    for (const Step& step : steps) {
        const QString how = QLatin1String(step.how);
        const bool upwards = how.endsWith(QLatin1String("up"));
        if (how.startsWith(QLatin1String("click"))) {
            QTest::mouseClick(spin, Qt::LeftButton, {}, upwards ? up : down);
        } else if (how.startsWith(QLatin1String("key"))) {
            // The click gave the spin box the focus.
            QVERIFY(spin->hasFocus() || !dlg.isActiveWindow());
            QTest::keyClick(spin, upwards ? Qt::Key_Up : Qt::Key_Down);
        } else {
            uitest::TurnWheel(seconds, upwards ? 120 : -120);
        }
        QVERIFY2(seconds->text() == QLatin1String(step.shown),
                 qPrintable(how + QStringLiteral(" shows ") + seconds->text()));
    }
    QVERIFY(!uitest::SaveScreen(&dlg, QStringLiteral("options_completion_seconds_stepped")).isEmpty());

    // The arrows stop at the ends of the range.
    seconds->selectAll();
    QTest::keyClicks(seconds, "59");
    QTest::mouseClick(spin, Qt::LeftButton, {}, up);
    QTest::mouseClick(spin, Qt::LeftButton, {}, up);
    QCOMPARE(seconds->text(), QStringLiteral("60"));
    seconds->selectAll();
    QTest::keyClicks(seconds, "1");
    uitest::TurnWheel(seconds, -120);
    uitest::TurnWheel(seconds, -120);
    QCOMPARE(seconds->text(), QStringLiteral("0"));
    QVERIFY(!dlg.Completion()->Hint()->isVisible());
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(seconds->text(), QStringLiteral("2"));

    // Without the notification the arrows are off.
    Click(dlg, "ShowNotification");
    QVERIFY(!spin->isEnabled());
    QTest::mouseClick(spin, Qt::LeftButton, {}, up);
    QCOMPARE(seconds->text(), QStringLiteral("2"));
    QVERIFY(!uitest::SaveScreen(&dlg, QStringLiteral("options_completion_seconds_off")).isEmpty());
    Click(dlg, "ShowNotification");
    QTest::mouseClick(spin, Qt::LeftButton, {}, up);
    QTest::mouseClick(spin, Qt::LeftButton, {}, up);
    QCOMPARE(seconds->text(), QStringLiteral("4"));
}

}  // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ThreadLibInit(); }
    void init()
    {
        // A window session shuts the thread library down when it closes.
        ThreadLibInit();
        uitest::ForgetPendingAnswers();
        // Every test starts from the factory settings.
        auto store = OpenProductKey();
        store->clear();
        store->sync();
    }

    // Every option changed by the user reaches the application object, the
    // settings store and, after a restart, the dialog again.
    void everyOptionRoundTrips()
    {
        auto app = uitest::MakeProfileApp();
        app->LoadSettings();
        app->SetLanguageFile(QStringLiteral("English"));
        const Options factory = Read(*app);
        QCOMPARE(factory, (Options{1, 1, 1, 1, 1, 2, 0, 2, 1, 3, 1, 0, "Sounds/tovoCompleted.wav"}));
        qxtest::TempDir media;
        FakeChooser chooser;
        chooser.file = QString::fromStdString(media.File("done.wav"));
        chooser.folder = QString::fromStdString(media.Path());
        COptionsDlg dlg(app.get(), nullptr, app->m_defaultOutputDir);
        dlg.SetFileChooser(&chooser);
        QSignalSpy applied(&dlg, &COptionsDlg::OptionsApplied);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        for (const char* box :
             {"CheckUpdate", "PromptConverting", "ShowStartedGuide", "ConfirmRemove", "UnsupportedWarning"})
            Click(dlg, box);
        dlg.Tabs()->setCurrentIndex(1);
        Click(dlg, "AspectPad");
        Click(dlg, "CpuIdle");
        ChooseTasks(dlg, "1");
        dlg.Tabs()->setCurrentIndex(2);
        auto* seconds = Find<QLineEdit>(dlg, "SecondsEdit");
        seconds->selectAll();
        QTest::keyClicks(seconds, "17");
        Click(dlg, "ShowNotification");
        QVERIFY(!seconds->isEnabled());
        Click(dlg, "BrowseSound");
        QCOMPARE(Find<QLineEdit>(dlg, "SoundEdit")->text(), chooser.file);
        Click(dlg, "PlaySound");
        QVERIFY(!Find<QLineEdit>(dlg, "SoundEdit")->isEnabled());
        Click(dlg, "CloseWhenDone");
        Click(dlg, "BrowseFolder");
        QCOMPARE(Find<QComboBox>(dlg, "FolderCombo")->currentText(), chooser.folder);
        Ok(dlg);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const Options changed{0, 0, 0, 0, 0, 1, 1, 0, 0, 17, 0, 1, chooser.file};
        QCOMPARE(Read(*app), changed);
        QCOMPARE(app->m_defaultDirectory, chooser.folder);
        QCOMPARE(app->m_outputDirHistory.first(), chooser.folder);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied[0][0].toString(), chooser.folder);

        auto restarted = uitest::MakeProfileApp();
        restarted->LoadSettings();
        restarted->SetLanguageFile(QStringLiteral("English"));
        QCOMPARE(Read(*restarted), changed);
        COptionsDlg again(restarted.get(), nullptr, chooser.folder);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        for (const char* box : {"CheckUpdate", "PromptConverting", "ShowStartedGuide", "ConfirmRemove",
                                "UnsupportedWarning", "ShowNotification", "PlaySound"})
            QVERIFY2(!Find<QCheckBox>(again, box)->isChecked(), box);
        QVERIFY(Find<QCheckBox>(again, "CloseWhenDone")->isChecked());
        QVERIFY(Find<QRadioButton>(again, "AspectPad")->isChecked());
        QVERIFY(Find<QRadioButton>(again, "CpuIdle")->isChecked());
        QCOMPARE(Find<QComboBox>(again, "TasksList")->currentText(), QStringLiteral("1"));
        QCOMPARE(Find<QLineEdit>(again, "SecondsEdit")->text(), QStringLiteral("17"));
        QCOMPARE(Find<QLineEdit>(again, "SoundEdit")->text(), QStringLiteral("done.wav"));
        QCOMPARE(again.Completion()->GetSoundPath(), chooser.file);

        // Reset Defaults, then OK: the factory values are stored.
        Click(again, "ResetDefaults");
        Ok(again);
        restarted->LoadSettings();
        QCOMPARE(Read(*restarted), factory);
    }

    // An output folder in which even the shortest output name ("x" and the
    // profile's extension) would be too long for a worker is refused when
    // browsed to, with a message naming it and the limit; the folder shown
    // stays and the history does not learn it.
    void outputFolderTooLongForAWorker()
    {
        auto app = uitest::MakeProfileApp();
        app->LoadSettings();
        app->SetLanguageFile(QStringLiteral("English"));
        app->m_currentProfile.fileExt = QStringLiteral("mp4");
        FakeChooser chooser;
        chooser.folder = u'/' + QString(249, u'o');  // + "/x.mp4" is 256 characters
        COptionsDlg dlg(app.get(), nullptr, app->m_defaultOutputDir);
        dlg.SetFileChooser(&chooser);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Tabs()->setCurrentIndex(2);
        const QString shown = Find<QComboBox>(dlg, "FolderCombo")->currentText();
        QString told;
        uitest::AnswerBox(QMessageBox::Ok, &told);
        Click(dlg, "BrowseFolder");
        QTRY_VERIFY(!told.isEmpty());
        QCOMPARE(told.remove(QChar(0x200B)),
                 QStringLiteral("This output folder cannot be used, since the path of a converted file in it would be "
                                "longer than 255 characters: ") +
                     chooser.folder);
        QCOMPARE(Find<QComboBox>(dlg, "FolderCombo")->currentText(), shown);
        QVERIFY(!app->m_outputDirHistory.contains(chooser.folder));

        // The same folder stored in the history (an older version took it) is
        // refused when picked from the list, and the folder in use stays.
        app->m_outputDirHistory.prepend(chooser.folder);
        COptionsDlg again(app.get(), nullptr, app->m_defaultOutputDir);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        again.Tabs()->setCurrentIndex(2);
        QComboBox* combo = Find<QComboBox>(again, "FolderCombo");
        QCOMPARE(combo->currentText(), shown);
        told.clear();
        uitest::AnswerBox(QMessageBox::Ok, &told);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up);  // the list's first entry
        QTRY_VERIFY(!told.isEmpty());
        QVERIFY(told.remove(QChar(0x200B)).endsWith(chooser.folder));
        QCOMPARE(combo->currentText(), shown);
        QSignalSpy applied(&again, &COptionsDlg::OptionsApplied);
        Ok(again);
        QCOMPARE(applied.size(), 1);
        QCOMPARE(applied.at(0).at(0).toString(), app->m_defaultOutputDir);
    }

    // Cancel after changes and Reset Defaults: no setting, no store value,
    // no output folder changes.
    void cancelChangesNothing()
    {
        auto app = uitest::MakeProfileApp();
        app->LoadSettings();
        app->SetLanguageFile(QStringLiteral("English"));
        app->m_optionTime = 9;
        app->m_aspectRatio = 0;
        app->m_defaultDirectory = app->m_defaultOutputDir;
        const Options before = Read(*app);
        const QByteArray stored = StoreText();
        FakeChooser chooser;
        chooser.folder = QStringLiteral("/tmp");
        COptionsDlg dlg(app.get(), nullptr, app->m_defaultOutputDir);
        dlg.SetFileChooser(&chooser);
        QSignalSpy applied(&dlg, &COptionsDlg::OptionsApplied);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Click(dlg, "CheckUpdate");
        dlg.Tabs()->setCurrentIndex(2);
        Click(dlg, "CloseWhenDone");
        Click(dlg, "BrowseFolder");
        Click(dlg, "ResetDefaults");
        QTest::mouseClick(Find<QPushButton>(dlg, "CancelButton"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(Read(*app), before);
        QCOMPARE(app->m_defaultDirectory, app->m_defaultOutputDir);
        QCOMPARE(StoreText(), stored);
        QCOMPARE(applied.count(), 0);

        // OK without a change stores nothing either.
        COptionsDlg unchanged(app.get(), nullptr, app->m_defaultOutputDir);
        unchanged.show();
        QVERIFY(QTest::qWaitForWindowExposed(&unchanged));
        app->SnapshotSettings();
        Ok(unchanged);
        QCOMPARE(StoreText(), stored);
    }

    // Digits only, at most 60; the hint; OK refuses an empty field; a stored
    // time out of range opens within it.
    void secondsField()
    {
        auto app = uitest::MakeProfileApp();
        app->LoadSettings();
        app->SetLanguageFile(QStringLiteral("English"));
        app->m_optionTime = 99;
        COptionsDlg dlg(app.get(), nullptr, app->m_defaultOutputDir);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Tabs()->setCurrentIndex(2);
        auto* seconds = Find<QLineEdit>(dlg, "SecondsEdit");
        QCOMPARE(seconds->text(), QStringLiteral("60"));
        struct Typed {
            const char* keys;
            const char* shown;
            bool hint;
        } cases[] = {{"61", "6", true}, {"7a", "7", true}, {"1x2", "12", true}, {"45", "45", false}};
        for (const Typed& t : cases) {
            seconds->clear();
            dlg.Completion()->Hint()->hide();
            QTest::keyClicks(seconds, QLatin1String(t.keys));
            QCOMPARE(seconds->text(), QLatin1String(t.shown));
            QCOMPARE(dlg.Completion()->Hint()->isVisible(), t.hint);
        }
        QCOMPARE(dlg.Completion()->Hint()->text(), QStringLiteral("Please enter a number between 0 and 60."));
        seconds->clear();
        QStringList said;
        uitest::AnswerBoxes({QMessageBox::Ok}, &said);
        Ok(dlg);
        QTRY_COMPARE(said.size(), 1);
        QVERIFY(dlg.isVisible());
        QTest::keyClicks(seconds, "0");
        Ok(dlg);
        QCOMPARE(app->m_optionTime, 0);
    }

    // The seconds' up/down arrows, in the options opened from the program's
    // window: a click on either arrow, the Up and Down keys and each notch of
    // the wheel step the seconds by one, and stop at 60 and at 0; OK stores
    // what the field shows.
    void secondsArrowsStep()
    {
        uitest::LoadStyleSheet();  // the arrows as the program shows them
        const auto plainAgain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        uitest::WindowSession s;
        QVERIFY(s.Start([](CQuillexApp& app) { app.m_optionTime = 3; }));
        bool opened = false;
        uitest::OnModal(QStringLiteral("OptionsDlg"), [&opened](QWidget* modal) {
            auto* dlg = qobject_cast<COptionsDlg*>(modal);
            opened = dlg != nullptr;
            if (!dlg)
                return;
            StepTheSeconds(*dlg);
            // A failed step leaves the settings as they were.
            if (QTest::currentTestFailed())
                QTest::mouseClick(Find<QPushButton>(*dlg, "CancelButton"), Qt::LeftButton);
            else
                Ok(*dlg);
        });
        CMainMenu* menu = s.dlg->MainMenu();
        uitest::ClickMenu(menu->MenuBar(), s.dlg->findChild<QMenu*>(QStringLiteral("toolsMenu")),
                          menu->Command(CQuillexDlg::ID_TOOLS_OPTIONS));
        QVERIFY(opened);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s.app->m_optionTime, 4);
        auto restarted = uitest::MakeProfileApp();
        restarted->LoadSettings();
        QCOMPARE(restarted->m_optionTime, 4);
        s.Close();
    }

    // The sound shown by its file name, played from the program folder
    // whatever the current folder; the unchanged default stays relative.
    void soundPathFromProgramFolder()
    {
        auto app = uitest::MakeProfileApp();
        app->LoadSettings();
        app->SetLanguageFile(QStringLiteral("English"));
        QDir::setCurrent(QDir::tempPath());
        FakePlayer player;
        COptionsDlg dlg(app.get(), nullptr, app->m_defaultOutputDir);
        dlg.SetSoundPlayer(&player);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Tabs()->setCurrentIndex(2);
        QCOMPARE(Find<QLineEdit>(dlg, "SoundEdit")->text(), QStringLiteral("tovoCompleted.wav"));
        Click(dlg, "PlayButton");
        QCOMPARE(player.played, QStringList{uitest::BinDir() + "/Sounds/tovoCompleted.wav"});
        QVERIFY(QFile::exists(player.played[0]));
        Click(dlg, "CloseWhenDone");
        Ok(dlg);
        QCOMPARE(app->m_soundPath, QStringLiteral("Sounds/tovoCompleted.wav"));
        // The real player loads its module from the program's folder; without
        // a sound device it plays nothing and says nothing, and without the
        // module it plays nothing either.
        CSoundPlayer real(uitest::BinDir());
        real.Play(player.played[0]);
        CSoundPlayer noModule(QDir::tempPath());
        QVERIFY(!noModule.Play(player.played[0]));
    }

    // The number of tasks reaches the running service at once; while rows
    // convert, the aspect rule and the output folder cannot change.
    void maxProcessNumberDrivesTheService()
    {
        auto app = uitest::MakeProfileApp();
        app->LoadSettings();
        app->SetLanguageFile(QStringLiteral("English"));
        qxtest::TempDir out;
        CConvertService service;
        service.SetWorkerFolder(uitest::BinDir().toStdString());
        service.InitService();
        service.SetMaxRunning(3);
        QCOMPARE(service.StartServiceThreads(), 1);

        auto chooseTasks = [&](const char* count) {
            COptionsDlg dlg(app.get(), &service, app->m_defaultOutputDir);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            dlg.Tabs()->setCurrentIndex(1);
            ChooseTasks(dlg, count);
            Ok(dlg);
        };
        chooseTasks("1");
        QCOMPARE(service.MaxRunning(), 1);
        QCOMPARE(app->m_maxProcessNumber, 0);

        const std::string clip = qxtest::CustomClip(
            "options_720p_20s.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=20", "-f", "lavfi",
                                     "-i", "sine=frequency=440:sample_rate=44100:duration=20", "-c:v", "libx264",
                                    "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
        std::vector<uint32_t> keys;
        // Four rows of a 20-second clip: on a fast machine one row converts in
        // a few seconds, and at least two must still wait when the number of
        // tasks is raised.
        for (uint32_t i = 0; i < 4; ++i) {
            ListFile_Process row;
            row.job.sourcePath = clip;
            row.job.outputPath = out.File("row" + std::to_string(i) + ".mp4");
            row.job.containerKey = row.job.extensionKey = "mp4";
            row.job.video = {"h264", 2000, "25", -1, -1};
            row.job.audio = {"mpeg4aac", 2, 96.0f, 44100};
            row.job.splitDuration = -1;
            row.job.useFFmpeg = 1;
            row.pid = -1;
            row.state = JobState_Idle;
            const uint32_t key = 9001 + i;
            service.Queue().AppendRow(key, row);
            keys.push_back(key);
        }
        auto command = std::make_unique<ServiceCommand>();
        command->created = int64_t(std::time(nullptr));
        command->keys = keys;
        command->code = JobCommand_Start;
        QCOMPARE(service.PushCommand(command), 1);

        auto converting = [&] {
            int n = 0;
            for (uint32_t key : keys) {
                ListFile_Process row;
                service.CopyRow(key, &row);
                n += (row.state == JobState_Converting || row.state == JobState_Starting) ? 1 : 0;
            }
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(converting() == 1, 20000 * QX_TEST_WAIT_SCALE);
        int most = 0;
        for (int i = 0; i < 30; ++i) {
            most = std::max(most, converting());
            QTest::qWait(100);
        }
        QCOMPARE(most, 1);

        // While rows convert: the aspect rule and the folder are locked.
        {
            COptionsDlg busy(app.get(), &service, app->m_defaultOutputDir);
            busy.show();
            QVERIFY(QTest::qWaitForWindowExposed(&busy));
            QVERIFY(!Find<QWidget>(busy, "AspectGroup")->isEnabled());
            QVERIFY(!Find<QComboBox>(busy, "FolderCombo")->isEnabled());
            QVERIFY(Find<QComboBox>(busy, "TasksList")->isEnabled());
            QTest::mouseClick(Find<QPushButton>(busy, "CancelButton"), Qt::LeftButton);
        }
        chooseTasks("3");
        QCOMPARE(service.MaxRunning(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(converting() >= 2, 30000 * QX_TEST_WAIT_SCALE);
        service.ShutdownService();
    }

    void screens()
    {
        for (const QString& language : {QStringLiteral("English"), QStringLiteral("German")}) {
            auto app = uitest::MakeProfileApp(language);
            app->LoadSettings();
            app->SetLanguageFile(language);
            COptionsDlg dlg(app.get(), nullptr, app->m_defaultOutputDir);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            const char* pages[3] = {"general", "conversion", "completion"};
            for (int i = 0; i < 3; ++i) {
                dlg.Tabs()->setCurrentIndex(i);
                QTest::qWait(20);
                QVERIFY(!uitest::SaveScreen(&dlg, QStringLiteral("options_%1_").arg(QLatin1String(pages[i])) + language)
                             .isEmpty());
            }
        }
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
