// Start, Pause all, Stop all, splitting, output names, failures and the close
// countdown, each on real Tovo workers driven from the main window.
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "uisupport/UiTestEnv.h"
#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/LogMarkers.h"
#include "common/ServiceCommand.h"
#include "support/Probe.h"
#include "support/ServiceTestAccess.h"
#include "support/TestClips.h"
#include "ui/mainwindow/CCloseCountdown.h"
#include "ui/mainwindow/CGuidePlace.h"
#include "ui/mainwindow/CMainWindowEnabling.h"
#include "ui/notices/CConversionNotification.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/notices/MyMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace uitest;

namespace {

// A fast profile for the tests that do not look at the encoder: MPEG-4 video.
void FastProfile(CQuillexApp& app)
{
    app.m_currentProfile.videoCodec.values = QStringList{QStringLiteral("mpeg4")};
    app.m_currentProfile.videoSize.values = QStringList{QStringLiteral("320x180")};
}

// What is told when nothing shows a folder, in the languages the tests use.
const struct {
    const char* language;
    const char* told;
} kNoFolderProgram[] = {{"English", "Cannot find a program to open this folder."},
                        {"German", "Es wurde kein Programm gefunden, das diesen Ordner \u00f6ffnen kann."}};

// The language chosen is kept for the next start: a test that switches it
// switches back to English before it closes the window, also when it fails,
// so that the tests after it start in English.
auto EnglishAtTheEnd(WindowSession& s)
{
    return qScopeGuard([&s] {
        if (s.dlg)
            ChooseLanguage(s.dlg.get(), QStringLiteral("English"));
    });
}

}  // namespace

class ConversionCommandsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString In(const QString& name) const { return m_dir.path() + QStringLiteral("/in/") + name; }
    QString Out(const QString& name = QString()) const
    {
        return m_dir.path() + QStringLiteral("/out") + (name.isEmpty() ? QString() : u'/' + name);
    }

private slots:
    void initTestCase()
    {
        uitest::SafeHome();
        QVERIFY(m_dir.isValid());
        // The sources' folder, for the cases that copy into it themselves,
        // whichever case runs first or alone.
        QVERIFY(QDir().mkpath(In(QString())));
    }
    void cleanup() { QDir(Out()).removeRecursively(); }

    void pauseAllResumesAndStopAllKeepsOnlyCompletedOutputs();
    void closeLeavesUnfinishedOutputsAsStopAll_data();
    void closeLeavesUnfinishedOutputsAsStopAll();
    void splitByTimeExistingNameAndVanishedSource();
    void typedSplitSizeStaysAsTyped();
    void killedWorkerFailsOnlyItsRow();
    void openTellsWhenNothingOpensTheFolder();
    void noticeLinkShowsTheFolderOrTellsWhyNot();
    void startTellsWhyNothingStarted_data();
    void startTellsWhyNothingStarted();
    void outputTooLongRefusesStartBeforeAnythingRuns();
    void closeCountdownClosesOurDialogsThenTheWindow();
    void screensOfEveryRowState();
    void missingDefaultOutputFolderIsMade_data();
    void missingDefaultOutputFolderIsMade();
    void completionIsAnnouncedOnlyForTheRowStillThere_data();
    void completionIsAnnouncedOnlyForTheRowStillThere();
};

void ConversionCommandsTest::pauseAllResumesAndStopAllKeepsOnlyCompletedOutputs()
{
    const QString a = CopyPauseClip(In(QStringLiteral("pa.mp4")));
    const QString b = CopyPauseClip(In(QStringLiteral("pb.mp4")));
    WindowSession s;
    QVERIFY(s.StartForConversions());
    s.AddFiles({a, b});
    s.ChooseOutputFolder(Out());
    s.Click("startButton");
    QVERIFY2(WaitFor([&] { return s.Row(0).job.secondsDone > 0 && s.Row(1).job.secondsDone > 0; }, 120000),
             qPrintable(s.DescribeRows()));

    // The buttons follow the rows at the window's next tick; the user clicks
    // once they do.
    QVERIFY2(WaitFor([&] { return s.Button("pauseButton")->isEnabled(); }, 10000), qPrintable(s.DescribeRows()));
    s.Click("pauseButton");
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Paused && s.Status(1) == JobStatus_Paused; }, 30000),
             qPrintable(s.DescribeRows()));
    const int doneAtPause = s.Row(0).job.secondsDone;
    const QString elapsedAtPause = s.List()->model()->index(0, CQueueModel::ColElapsed).data().toString();
    QTest::qWait(1500);
    // Paused: neither the worker nor the elapsed time goes on.
    QCOMPARE(s.Row(0).job.secondsDone, doneAtPause);
    QCOMPARE(s.List()->model()->index(0, CQueueModel::ColElapsed).data().toString(), elapsedAtPause);
    uitest::SaveScreen(s.dlg.get(), QStringLiteral("road_paused"));

    QVERIFY2(WaitFor([&] { return s.Button("startButton")->isEnabled(); }, 10000), qPrintable(s.DescribeRows()));
    s.Click("startButton");
    // Two minutes of video each, converted side by side by workers that give
    // way to everything else on a busy machine.
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Completed && s.Status(1) == JobStatus_Completed; }, 480000),
             qPrintable(s.DescribeRows()));
    QCOMPARE(qxtest::Probe(Out(QStringLiteral("pa.mp4")).toStdString()).Duration() > 119.5, true);

    // Two more rows; Stop all while they convert.
    const QString c = CopyPauseClip(In(QStringLiteral("pc.mp4")));
    const QString d = CopyPauseClip(In(QStringLiteral("pd.mp4")));
    s.AddFiles({c, d});
    QCOMPARE(s.RowCount(), 4);
    s.Click("startButton");
    QVERIFY2(WaitFor([&] { return s.Row(2).job.secondsDone > 0 && s.Row(3).job.secondsDone > 0; }, 120000),
             qPrintable(s.DescribeRows()));
    // Completed rows were not sent again.
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    const int pidC = s.Row(2).pid;
    QVERIFY2(WaitFor([&] { return s.Button("stopButton")->isEnabled(); }, 10000), qPrintable(s.DescribeRows()));
    s.Click("stopButton");
    QVERIFY2(WaitFor([&] { return s.Status(2) == JobStatus_Stopped && s.Status(3) == JobStatus_Stopped; }, 30000),
             qPrintable(s.DescribeRows()));
    QVERIFY(WaitFor([&] { return ::kill(pidC, 0) != 0; }, 30000));
    QVERIFY(WaitFor([&] { return !QFileInfo::exists(Out(QStringLiteral("pc.mp4"))); }, 30000));
    QVERIFY(WaitFor([&] { return !QFileInfo::exists(Out(QStringLiteral("pd.mp4"))); }, 30000));
    QVERIFY(QFileInfo(Out(QStringLiteral("pa.mp4"))).isFile());
    QVERIFY(QFileInfo(Out(QStringLiteral("pb.mp4"))).isFile());
    s.Close();
}

void ConversionCommandsTest::closeLeavesUnfinishedOutputsAsStopAll_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("converting") << "converting";
    QTest::newRow("paused") << "paused";
    QTest::newRow("split, parts finished") << "split";
}

// The window closed (the close question answered Yes) while a row converts,
// is paused, or has finished parts of a split output: its worker is told to
// quit, and every file it wrote goes, as with Stop all. Its log stays, and
// its last line says that the close stopped it; the log of a completed row
// goes with the close as always, and its output stays.
void ConversionCommandsTest::closeLeavesUnfinishedOutputsAsStopAll()
{
    QFETCH(QString, kind);
    const QString clip = CopyPauseClip(In(QStringLiteral("long.mp4")));
    const QString shortClip = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("short.mp4")));
    const std::string longLog = LogFilePath(clip.toStdString());
    const std::string shortLog = LogFilePath(shortClip.toStdString());
    QFile::remove(QString::fromStdString(longLog));
    QVERIFY(QDir().mkpath(Out()));
    const bool split = kind == QLatin1String("split");

    WindowSession s;
    QVERIFY(s.StartForConversions([](CQuillexApp& app) { app.m_promptConverting = 1; }));
    s.AddFiles({shortClip, clip});
    s.ChooseOutputFolder(Out());
    if (split) {
        // Split by size, one MB, typed by the user.
        QTest::mouseClick(s.dlg->findChild<QCheckBox*>(QStringLiteral("splitCheck")), Qt::LeftButton);
        auto* sizeRadio = s.dlg->findChild<QRadioButton*>(QStringLiteral("splitSizeRadio"));
        QTest::mouseClick(sizeRadio, Qt::LeftButton, {}, QPoint(6, sizeRadio->height() / 2));
        auto* sizeCombo = s.dlg->findChild<QComboBox*>(QStringLiteral("splitSizeCombo"));
        sizeCombo->lineEdit()->setFocus();
        QTest::keyClick(sizeCombo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(sizeCombo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(sizeCombo->lineEdit(), QStringLiteral("1"));
        QCOMPARE(sizeCombo->currentText(), QStringLiteral("1"));
    }
    s.Click("startButton");
    QVERIFY(WaitFor([&] { return s.Status(0) == JobStatus_Completed && s.Row(1).job.secondsDone > 0; }, 120000));
    // With the split on, even a short output is written as its first part.
    const QString shortOutput = Out(split ? QStringLiteral("short--1.mp4") : QStringLiteral("short.mp4"));
    if (split) {
        // Two parts, the first of them finished.
        QVERIFY2(WaitFor([&] { return QFileInfo::exists(Out(QStringLiteral("long--2.mp4"))); }, 120000),
                 qPrintable(QDir(Out()).entryList(QDir::Files).join(u',')));
        QVERIFY(qxtest::Probe(Out(QStringLiteral("long--1.mp4")).toStdString()).Duration() > 1.0);
    }
    if (kind == QLatin1String("paused")) {
        QVERIFY(WaitFor([&] { return s.Button("pauseButton")->isEnabled(); }, 10000));
        s.Click("pauseButton");
        QVERIFY(WaitFor([&] { return s.Status(1) == JobStatus_Paused; }, 30000));
    }
    QVERIFY(s.Status(1) == JobStatus_Converting || s.Status(1) == JobStatus_Paused);
    const QStringList before = QDir(Out()).entryList(QDir::Files);

    QString asked;
    OnNextModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->objectName() == QLatin1String("closePrompt")) {
            asked = box->text();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        }
    });
    s.dlg->close();
    QVERIFY(WaitFor([&] { return s.dlg->IsShutDown(); }, 60000));
    QVERIFY(!asked.isEmpty());

    // The worker ends by itself; the line closes its log once its files are gone.
    const QString stoppedLine = QString::fromLatin1(kLogStoppedAtClose) + u'\n';
    auto readLog = [](const std::string& path) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QVERIFY2(WaitFor([&] { return readLog(longLog).endsWith(stoppedLine); }, 60000), qPrintable(readLog(longLog)));
    const QString log = readLog(longLog);
    QVERIFY2(log.startsWith(QString::fromLatin1(kLogStartMarker) + u'\n'), qPrintable(log));
    QVERIFY(!log.contains(QString::fromLatin1(kLogFinishMarker)));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(shortLog)));

    // Left: the completed row's output alone.
    QVERIFY2(QDir(Out()).entryList(QDir::Files) == QStringList{QFileInfo(shortOutput).fileName()},
             qPrintable(QStringLiteral("before the close: %1; after: %2")
                            .arg(before.join(u','), QDir(Out()).entryList(QDir::Files).join(u','))));
    QVERIFY(qxtest::Probe(shortOutput.toStdString()).ok);
    s.Close();
}

void ConversionCommandsTest::splitByTimeExistingNameAndVanishedSource()
{
    const QString longClip = QString::fromStdString(qxtest::CustomClip(
        "mpeg4_320x180_75s.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=75", "-f", "lavfi", "-i",
                                  "sine=frequency=440:sample_rate=44100:duration=75", "-c:v", "mpeg4", "-q:v", "8",
                                  "-c:a", "aac", "-shortest"}));
    QFile::remove(In(QStringLiteral("long.mp4")));
    QVERIFY(QFile::copy(longClip, In(QStringLiteral("long.mp4"))));
    const QString taken = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("taken.avi")));
    const QString gone = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("gone.mp4")));
    QVERIFY(QDir().mkpath(Out()));
    CopyClip("h264_aac_640x360_25.mp4", Out(QStringLiteral("taken.mp4")));
    const qint64 takenSize = QFileInfo(Out(QStringLiteral("taken.mp4"))).size();

    WindowSession s;
    QVERIFY(s.StartForConversions(FastProfile));
    s.AddFiles({In(QStringLiteral("long.mp4")), taken, gone});
    s.ChooseOutputFolder(Out());
    // Split by time, one minute, typed by the user.
    QTest::mouseClick(s.dlg->findChild<QCheckBox*>(QStringLiteral("splitCheck")), Qt::LeftButton);
    auto* timeRadio = s.dlg->findChild<QRadioButton*>(QStringLiteral("splitTimeRadio"));
    QTest::mouseClick(timeRadio, Qt::LeftButton, {}, QPoint(6, timeRadio->height() / 2));
    auto* timeCombo = s.dlg->findChild<QComboBox*>(QStringLiteral("splitTimeCombo"));
    QVERIFY(timeCombo->isEnabled());
    timeCombo->lineEdit()->setFocus();
    timeCombo->lineEdit()->selectAll();
    QTest::keyClicks(timeCombo->lineEdit(), QStringLiteral("01x"));
    QCOMPARE(timeCombo->currentText(), QStringLiteral("01"));
    QFile::remove(gone);

    s.Click("startButton");
    // clang-format off
    QVERIFY2(WaitFor([&] {
        for (int i = 0; i < 3; ++i)
            if (s.Status(i) != JobStatus_Completed && s.Status(i) != JobStatus_Failed)
                return false;
        return true;
    }, 240000), qPrintable(s.DescribeRows()));
    // clang-format on
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    QCOMPARE(s.Status(1), int(JobStatus_Completed));
    QCOMPARE(s.Status(2), int(JobStatus_Failed));
    // Leading zeros are taken off the field.
    QCOMPARE(timeCombo->currentText(), QStringLiteral("1"));
    // The parts of the long clip add up to its duration.
    const double first = qxtest::Probe(Out(QStringLiteral("long--1.mp4")).toStdString()).Duration();
    const double second = qxtest::Probe(Out(QStringLiteral("long--2.mp4")).toStdString()).Duration();
    QVERIFY2(first > 55 && first < 65, qPrintable(QString::number(first)));
    QVERIFY2(std::abs(first + second - 75.0) < 1.5, qPrintable(QString::number(first + second)));
    // The existing file is kept; the new output takes "(1)".
    QCOMPARE(QString::fromStdString(s.Row(1).job.outputPath), Out(QStringLiteral("taken(1).mp4")));
    // With the split on, even a short output is written as its first part.
    QVERIFY2(qxtest::Probe(Out(QStringLiteral("taken(1)--1.mp4")).toStdString()).ok,
             qPrintable(QDir(Out()).entryList(QDir::Files).join(u',')));
    QCOMPARE(QFileInfo(Out(QStringLiteral("taken.mp4"))).size(), takenSize);
    s.Close();
}

// A size typed into the split field is the size the parts get: the field's
// list does not complete "1" to "1000" when the user leaves it.
void ConversionCommandsTest::typedSplitSizeStaysAsTyped()
{
    const QString clip = CopyClip("h264_aac_1280x720_10s.mp4", In(QStringLiteral("sized.mp4")));
    WindowSession s;
    // The field starts at its default, whatever an earlier case left saved.
    QVERIFY(s.StartForConversions([](CQuillexApp& app) { app.m_splitSize = QStringLiteral("200"); }));
    s.AddFiles({clip});
    s.ChooseOutputFolder(Out());
    QTest::mouseClick(s.dlg->findChild<QCheckBox*>(QStringLiteral("splitCheck")), Qt::LeftButton);
    auto* sizeCombo = s.dlg->findChild<QComboBox*>(QStringLiteral("splitSizeCombo"));
    QVERIFY(sizeCombo->isEnabled());
    // Click into the field, select all, type 1 and leave with Tab; the keys
    // go where the click put the focus.
    QLineEdit* edit = sizeCombo->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QWidget* focus = QApplication::focusWidget();
    QCOMPARE(focus, sizeCombo);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("200"));
    QTest::keyClicks(focus, QStringLiteral("1"));
    QTest::keyClick(focus, Qt::Key_Tab);
    QVERIFY(!sizeCombo->hasFocus());
    QCOMPARE(sizeCombo->currentText(), QStringLiteral("1"));
    uitest::SaveScreen(s.dlg.get(), QStringLiteral("road_split_size_typed"));

    s.Click("startButton");
    QVERIFY(WaitFor([&] { return s.Status(0) == JobStatus_Completed || s.Status(0) == JobStatus_Failed; }, 120000));
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    QCOMPARE(sizeCombo->currentText(), QStringLiteral("1"));
    // Parts of 1 MB: each but the last ends just past the limit, and together
    // they hold the whole clip.
    const qint64 limit = 1 << 20;
    QStringList parts;
    for (int n = 1; QFileInfo::exists(Out(QStringLiteral("sized--%1.mp4").arg(n))); ++n)
        parts << Out(QStringLiteral("sized--%1.mp4").arg(n));
    QVERIFY2(parts.size() >= 2, qPrintable(QDir(Out()).entryList(QDir::Files).join(u',')));
    double duration = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const qint64 size = QFileInfo(parts[i]).size();
        if (i + 1 < parts.size())
            QVERIFY2(size > limit && size < limit * 13 / 10, qPrintable(parts[i] + u' ' + QString::number(size)));
        else
            QVERIFY2(size <= limit * 13 / 10, qPrintable(parts[i] + u' ' + QString::number(size)));
        duration += qxtest::Probe(parts[i].toStdString()).Duration();
    }
    QVERIFY2(std::abs(duration - 10.0) < 0.5, qPrintable(QString::number(duration)));
    s.Close();
}

void ConversionCommandsTest::killedWorkerFailsOnlyItsRow()
{
    const QString a = CopyPauseClip(In(QStringLiteral("ka.mp4")));
    const QString b = CopyClip("h264_aac_1280x720_10s.mp4", In(QStringLiteral("kb.mp4")));
    WindowSession s;
    QVERIFY(s.StartForConversions());
    s.AddFiles({a, b});
    s.ChooseOutputFolder(Out());
    s.Click("startButton");
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Converting && s.Row(0).pid > 0; }, 120000),
             qPrintable(s.DescribeRows()));
    QCOMPARE(::kill(s.Row(0).pid, SIGKILL), 0);
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Failed && s.Status(1) == JobStatus_Completed; }, 180000),
             qPrintable(s.DescribeRows()));
    QVERIFY(qxtest::Probe(Out(QStringLiteral("kb.mp4")).toStdString()).ok);
    // Only the completed row was announced.
    QTRY_COMPARE_WITH_TIMEOUT(s.player.played.size(), 1, 10000);
    QTest::qWait(1000);
    QCOMPARE(s.player.played.size(), 1);
    s.Close();
}

// When nothing opens a folder, Open beside the output folder and the row
// menu's Open File Location say so in the user's language, as Play does when
// nothing plays a file.
void ConversionCommandsTest::openTellsWhenNothingOpensTheFolder()
{
    const QString clip = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("opened.mp4")));
    WindowSession s(kAllSeams & ~kPrompter);  // the program's own message boxes
    QVERIFY(s.StartForConversions(FastProfile));
    s.AddFiles({clip});
    s.ChooseOutputFolder(Out());
    s.Click("startButton");
    QVERIFY(WaitFor([&] { return s.Status(0) == JobStatus_Completed || s.Status(0) == JobStatus_Failed; }, 120000));
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    // Neither the folder nor the file manager can be opened.
    s.opener.opens = false;
    s.opener.reveals = false;

    const auto english = EnglishAtTheEnd(s);
    for (const auto& l : kNoFolderProgram) {
        const QString language = QLatin1String(l.language);
        ChooseLanguage(s.dlg.get(), language);
        for (const char* where : {"open_button", "open_file_location"}) {
            QString told;
            AnswerBox(QMessageBox::Ok, &told,
                      QStringLiteral("no_folder_program_%1_").arg(QLatin1String(where)) + language);
            if (QLatin1String(where) == QLatin1String("open_button"))
                s.Click("openButton");
            else
                WithQueueMenu(s.List(), 0,
                              [](QMenu* menu) { ClickEntry(menu, CRixoListCtrl::ID_OPEN_FILE_LOCATION); });
            QVERIFY2(WaitFor([&] { return !told.isEmpty(); }, 20000), where);
            QCOMPARE(told, QString::fromUtf8(l.told));
        }
    }
    QCOMPARE(s.opener.urls.size(), 2);
    QCOMPARE(s.opener.urls.last(), QUrl::fromLocalFile(Out()));
    QCOMPARE(s.opener.revealed, QStringList(2, Out(QStringLiteral("opened.mp4"))));
    ChooseLanguage(s.dlg.get(), QStringLiteral("English"));
    s.Close();
}

// The completion notice's link, clicked as a user clicks it while the main
// window runs as the program runs it (modally), shows the output in its
// folder through the window's desktop opener; when nothing can show the
// folder, it says so as Open does, in the user's language.
void ConversionCommandsTest::noticeLinkShowsTheFolderOrTellsWhyNot()
{
    const QString clip = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("noticed.mp4")));
    const QString elsewhere = Out(QStringLiteral("elsewhere"));
    WindowSession s(kAllSeams & ~kPrompter);  // the program's own message boxes
    s.runModally = true;
    QVERIFY(s.StartForConversions([](CQuillexApp& app) {
        FastProfile(app);
        // The notice stays while the test clicks, however slow the machine.
        app.m_optionTime = 600;
    }));
    s.AddFiles({clip});
    s.ChooseOutputFolder(Out());
    s.Click("startButton");
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Completed || s.Status(0) == JobStatus_Failed; }, 120000),
             qPrintable(s.DescribeRows()));
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    QVERIFY2(WaitFor([&] { return s.dlg->Notification() && s.dlg->Notification()->IsSlidIn(); }, 20000),
             "no notice");
    const QPointer<CConversionNotification> notice = s.dlg->Notification();
    QLabel* link = notice->LinkLabel();

    // The click reaches the opener: the output, in the current output
    // folder, is shown selected in its folder.
    ClickThroughWindow(link);
    QVERIFY2(WaitFor([&] { return !s.opener.revealed.isEmpty(); }, 20000), "the click on the link opened nothing");
    QCOMPARE(s.opener.revealed, QStringList{Out(QStringLiteral("noticed.mp4"))});

    // Nothing shows a folder: neither the file manager nor a program for
    // folders. The link tells, for the output's folder (shown selected) and
    // for another output folder chosen since (opened).
    s.opener.reveals = false;
    s.opener.opens = false;
    QVERIFY(QDir().mkpath(elsewhere));
    const auto english = EnglishAtTheEnd(s);
    for (const auto& l : kNoFolderProgram) {
        const QString language = QLatin1String(l.language);
        ChooseLanguage(s.dlg.get(), language);
        for (const QString& folder : {Out(), elsewhere}) {
            const QString where = folder == Out() ? QStringLiteral("output_folder") : QStringLiteral("other_folder");
            s.ChooseOutputFolder(folder);
            QString told;
            AnswerBox(QMessageBox::Ok, &told, QStringLiteral("no_program_notice_%1_").arg(where) + language);
            QVERIFY2(notice && notice->isVisible(), "the notice is gone");
            ClickThroughWindow(link);
            QVERIFY2(WaitFor([&] { return !told.isEmpty(); }, 20000), qPrintable(where));
            QCOMPARE(told, QString::fromUtf8(l.told));
        }
    }
    QVERIFY(!uitest::SaveScreen(notice, QStringLiteral("no_program_notice")).isEmpty());
    QCOMPARE(s.opener.revealed, QStringList(3, Out(QStringLiteral("noticed.mp4"))));
    QCOMPARE(s.opener.urls, QList<QUrl>(2, QUrl::fromLocalFile(elsewhere)));
    ChooseLanguage(s.dlg.get(), QStringLiteral("English"));
    s.Close();
}

void ConversionCommandsTest::startTellsWhyNothingStarted_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("told");
    // clang-format off
    QTest::newRow("empty queue: the file dialog") << "empty" << "";
    QTest::newRow("zero split value") << "zero split" << "Please enter a valid time from 1 to 999 minutes.";
    QTest::newRow("no profile chosen") << "no profile" << "Please choose a specific profile!";
    QTest::newRow("twenty commands waiting") << "full" << "Too many requests are waiting. Please try again in a moment.";
    // clang-format on
}

void ConversionCommandsTest::startTellsWhyNothingStarted()
{
    QFETCH(QString, situation);
    QFETCH(QString, told);
    const QString clip = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("w.mp4")));
    WindowSession s;
    QVERIFY(s.StartForConversions(FastProfile));
    s.ChooseOutputFolder(Out());
    if (situation != QLatin1String("empty"))
        s.AddFiles({clip});
    s.chooser.files.clear();
    const int calls = s.chooser.calls;
    CConvertService& service = s.dlg->Service();
    std::unique_lock<std::recursive_mutex> held;
    if (situation == QLatin1String("zero split")) {
        QTest::mouseClick(s.dlg->findChild<QCheckBox*>(QStringLiteral("splitCheck")), Qt::LeftButton);
        auto* timeRadio = s.dlg->findChild<QRadioButton*>(QStringLiteral("splitTimeRadio"));
        QTest::mouseClick(timeRadio, Qt::LeftButton, {}, QPoint(6, timeRadio->height() / 2));
        auto* combo = s.dlg->findChild<QComboBox*>(QStringLiteral("splitTimeCombo"));
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("0"));
    } else if (situation == QLatin1String("no profile")) {
        s.app->m_deviceType.clear();
    } else if (situation == QLatin1String("full")) {
        // The executor is held off while twenty commands wait.
        held = ServiceTestAccess::Lock(service);
        for (int i = 0; i < 20; ++i) {
            auto command = std::make_unique<ServiceCommand>();
            command->code = JobCommand_Pause;
            QCOMPARE(service.PushCommand(command), 1);
        }
    }
    s.Click("startButton");
    if (held.owns_lock()) {
        ServiceTestAccess::CommandQueue(service).Clear();
        held.unlock();
    }
    if (told.isEmpty()) {
        QCOMPARE(s.chooser.calls, calls + 1);
        QVERIFY(s.prompter.Texts().isEmpty());
    } else {
        QCOMPARE(s.prompter.Texts(), QStringList{told});
        QCOMPARE(s.chooser.calls, calls);
    }
    QTest::qWait(500);
    if (s.RowCount() > 0)
        QCOMPARE(s.Status(0), int(JobStatus_None));
    s.Close();
}

// An output name too long for a worker refuses the Start before anything is
// queued, naming the video and the limit; the rows stay as they were. Once
// that video is removed, the file beside it converts.
void ConversionCommandsTest::outputTooLongRefusesStartBeforeAnythingRuns()
{
    const QString longName = QString(60, u'n') + QStringLiteral(".mov");
    const QString fits = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("fits.mp4")));
    const QString tooLong = CopyClip("h264_aac_640x360_25.mp4", In(longName));
    // An output folder in which "fits.mp4" makes 240 characters and the long
    // title 296: the folder itself is taken.
    QString out = Out() + u'/';
    out += QString(240 - out.size() - QStringLiteral("/fits.mp4").size(), u'd');
    QVERIFY(QDir().mkpath(out));
    WindowSession s;
    QVERIFY(s.StartForConversions(FastProfile));
    s.AddFiles({fits, tooLong});
    QCOMPARE(s.RowCount(), 2);
    s.ChooseOutputFolder(out);
    QCOMPARE(s.dlg->OutputDir(), out);
    QVERIFY(s.prompter.Texts().isEmpty());

    s.Click("startButton");
    QCOMPARE(s.prompter.Texts(),
             QStringList{QStringLiteral("Nothing was started, since the path of the output file of these videos would "
                                        "be longer than 255 characters. Please choose a shorter output folder: ") +
                         longName});
    QTest::qWait(1000);
    for (int i = 0; i < 2; ++i) {
        const ListFile_Process row = s.Row(i);
        QCOMPARE(row.job.status, int(JobStatus_None));
        QCOMPARE(row.state, int(JobState_Idle));
        QCOMPARE(row.pid, -1);
        QVERIFY(row.job.outputPath.empty());
    }
    QVERIFY(QDir(out).isEmpty());

    // The user removes that video and starts again.
    s.prompter.shown.clear();
    CRixoListCtrl* list = s.List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, CQueueModel::ColName)).center());
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(s.RowCount(), 1);
    s.Click("startButton");
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Completed || s.Status(0) == JobStatus_Failed; }, 120000),
             qPrintable(s.DescribeRows()));
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    QVERIFY(QFileInfo(out + QStringLiteral("/fits.mp4")).isFile());
    s.Close();
}

void ConversionCommandsTest::closeCountdownClosesOurDialogsThenTheWindow()
{
    const QString clip = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("cd.mp4")));
    WindowSession s;
    QVERIFY(s.StartForConversions([](CQuillexApp& app) {
        FastProfile(app);
        app.m_closeWhenDone = 1;
    }));
    s.AddFiles({clip});
    s.ChooseOutputFolder(Out());
    // One of our own dialogs is open while the job ends.
    auto* prompt = new MyMessageBox(s.app.get(), s.dlg.get());
    prompt->SetMessage(QStringLiteral("still open"), 1);
    QPointer<MyMessageBox> open(prompt);
    s.Click("startButton");
    prompt->show();

    // The box runs modally: what it shows is looked at from a timer.
    bool seen = false, promptDisabled = false, exitButton = false, startText = false, counted = false;
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        MyMessageBox* box = s.dlg->CloseCountdown()->CountdownBox();
        if (!box || !box->isVisible())
            return;
        if (!seen) {
            seen = true;
            startText = box->m_message->text().contains(QStringLiteral("30"));
            exitButton = box->m_okButton->text() == QStringLiteral("Exit");
            promptDisabled = open && !open->isEnabled();
        }
        if (!counted && s.dlg->CloseCountdown()->CountdownSeconds() <= 28 &&
            box->m_message->text().contains(QString::number(s.dlg->CloseCountdown()->CountdownSeconds()))) {
            counted = true;
            uitest::SaveScreen(box, QStringLiteral("road_countdown"));
        }
    });
    look.start(100);
    // Left alone, the countdown closes our dialog, then the window.
    QVERIFY2(WaitFor([&] { return s.dlg->IsShutDown(); }, 180000), qPrintable(s.DescribeRows()));
    QVERIFY(seen);
    QVERIFY(startText);
    QVERIFY(exitButton);
    QVERIFY(promptDisabled);
    QVERIFY(counted);
    QVERIFY(!open || !open->isVisible());
    QVERIFY(!s.dlg->CloseCountdown()->CountdownBox());
    QVERIFY(!s.dlg->isVisible());
    QCOMPARE(s.dlg->CloseCountdown()->CountdownsStarted(), 1);
    delete open.data();
    s.Close();
}

void ConversionCommandsTest::screensOfEveryRowState()
{
    WindowSession s;
    QVERIFY(s.StartForConversions());
    CConvertService& service = s.dlg->Service();
    struct RowSpec {
        const char* name;
        int status;
        int state;
        int done;
        int ticks;
    };
    const RowSpec specs[] = {
        {"waiting.mp4", JobStatus_Waiting, JobState_Queued, 0, 0},
        {"converting.mp4", JobStatus_Converting, JobState_Converting, 4, 30},
        {"paused.mp4", JobStatus_Paused, JobState_Paused, 6, 42},
        {"completed.mp4", JobStatus_Completed, JobState_Finished, 10, 60},
        {"failed.mp4", JobStatus_Failed, JobState_Failed, 0, 3},
    };
    {
        uint32_t key = 9001;
        for (const RowSpec& r : specs) {
            ListFile_Process row;
            row.job.sourcePath = In(QString::fromLatin1(r.name)).toStdString();
            row.job.status = r.status;
            row.state = r.state;
            row.job.secondsDone = r.done;
            row.job.totalSeconds = 10;
            row.job.elapsedTicks = r.ticks;
            row.job.remainingTicks = r.ticks;
            service.Queue().AppendRow(key++, row);
        }
    }
    // The rows went straight into the service, so the list never announced
    // them: make way for the list as adding files would.
    s.dlg->GuidePlace()->ShowQueueList();
    s.List()->RebuildQueueRows();
    s.dlg->Enabling()->OnQueueChanged();
    QVERIFY(s.List()->isVisible());
    uitest::SaveScreen(s.dlg.get(), QStringLiteral("road_row_states"));

    // A notice, and a message box of the window.
    auto* notice = new CConversionNotification(nullptr);
    notice->SetFileName(QStringLiteral("completed.mp4"));
    notice->ShowNotification(3);
    QTest::qWait(700);
    uitest::SaveScreen(notice, QStringLiteral("road_notice"));
    notice->close();
    s.dlg->SetPrompter(nullptr);
    QTimer::singleShot(300, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            uitest::SaveScreen(modal, QStringLiteral("road_message"));
            modal->close();
        }
    });
    s.app->m_deviceType.clear();
    s.Click("startButton");
    {
        // Rows that convert cannot be removed: the table is emptied by hand.
        auto guard = ServiceTestAccess::Lock(service);
        ServiceTestAccess::FileTable(service).clear();
        ServiceTestAccess::RowCount(service) = 0;
    }
    s.Close();
}

void ConversionCommandsTest::missingDefaultOutputFolderIsMade_data()
{
    QTest::addColumn<bool>("fromRowMenu");
    QTest::addColumn<bool>("fileInTheWay");
    // clang-format off
    QTest::newRow("Start")                                        << false << false;
    QTest::newRow("Convert Selected Videos")                      << true  << false;
    QTest::newRow("Convert Selected Videos, folder cannot be made") << true  << true;
    // clang-format on
}

// A fresh account: the default output folder (and the documents folder it
// lies in) is not made yet. Start and the row menu's Convert Selected Videos
// both make it; a folder that cannot be made fails the row with the reason.
void ConversionCommandsTest::missingDefaultOutputFolderIsMade()
{
    QFETCH(bool, fromRowMenu);
    QFETCH(bool, fileInTheWay);
    const QString clip = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("fresh.mp4")));
    uitest::ClearUserData();
    WindowSession s;
    QVERIFY(s.StartForConversions());
    const QString out = s.app->m_defaultOutputDir;
    QCOMPARE(s.dlg->OutputDir(), out);
    const QString documents = QFileInfo(out).path();
    QVERIFY2(documents.startsWith(uitest::SafeHome() + u'/'), qPrintable(documents));
    QDir(documents).removeRecursively();
    QFile::remove(documents);
    if (fileInTheWay)
        uitest::TouchFile(documents);
    QVERIFY(!QFileInfo(out).exists());

    s.AddFiles({clip});
    QCOMPARE(s.RowCount(), 1);
    if (fromRowMenu) {
        CRixoListCtrl* list = s.List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, CQueueModel::ColName)).center());
        WithQueueMenu(list, 0, [](QMenu* menu) {
            QVERIFY(MenuEntry(menu, CRixoListCtrl::ID_CONVERT_SELECTED)->isEnabled());
            ClickEntry(menu, CRixoListCtrl::ID_CONVERT_SELECTED);
        });
    } else {
        s.Click("startButton");
    }
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Completed || s.Status(0) == JobStatus_Failed; }, 120000),
             qPrintable(s.DescribeRows()));
    QVERIFY(s.prompter.Texts().isEmpty());
    uitest::SaveScreen(s.dlg.get(), QStringLiteral("fresh_output_folder_%1%2")
                                        .arg(fromRowMenu ? QStringLiteral("selected") : QStringLiteral("start"))
                                        .arg(fileInTheWay ? QStringLiteral("_blocked") : QString()));
    if (fileInTheWay) {
        QCOMPARE(s.Status(0), int(JobStatus_Failed));
        QVERIFY(QFileInfo(documents).isFile());
        QFile log(QString::fromStdString(LogFilePath(clip.toStdString())));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("could not create the output file \"fresh.mp4\" in the folder \"") + out +
                               u'"'),
                 qPrintable(text));
        s.Close();
        QFile::remove(documents);
        return;
    }
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    QVERIFY(QFileInfo(out).isDir());
    QCOMPARE(QString::fromStdString(s.Row(0).job.outputPath), out + QStringLiteral("/fresh.mp4"));
    QVERIFY(qxtest::Probe((out + QStringLiteral("/fresh.mp4")).toStdString()).ok);
    s.Close();
    QDir(documents).removeRecursively();
}

void ConversionCommandsTest::completionIsAnnouncedOnlyForTheRowStillThere_data()
{
    QTest::addColumn<QString>("meanwhile");
    // clang-format off
    QTest::newRow("row kept: announced by its name")        << "kept";
    QTest::newRow("row removed: nothing announced")         << "removed";
    QTest::newRow("queue emptied and refilled: not the new file") << "refilled";
    // clang-format on
}

// The message that a row completed reaches the window a while after the row
// completed. What the user does meanwhile decides what is announced: only a
// row that is still there and completed, by its own name; and a new row
// never takes the key of a row whose message may still come.
void ConversionCommandsTest::completionIsAnnouncedOnlyForTheRowStillThere()
{
    QFETCH(QString, meanwhile);
    const QString clip = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("done.mp4")));
    const QString other = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("new.mp4")));
    WindowSession s;
    QVERIFY(s.StartForConversions([](CQuillexApp& app) {
        FastProfile(app);
        app.m_confirmRemove = 0;
    }));
    s.AddFiles({clip});
    s.ChooseOutputFolder(Out());
    CConvertQueue& queue = s.dlg->Service().Queue();
    const auto keyAt = [&queue](int index) {
        ListFile_Process row;
        uint32_t key = 0;
        return queue.CopyRowAt(index, &row, &key) ? key : 0u;
    };
    QCOMPARE(keyAt(0), 9001u);
    s.dlg->ClearRequests();
    s.Click("startButton");

    // The window takes no event until the row has completed: the message
    // about it waits meanwhile.
    QElapsedTimer clock;
    clock.start();
    while (s.Status(0) != JobStatus_Completed && s.Status(0) != JobStatus_Failed && clock.elapsed() < 180000)
        QThread::msleep(5);
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    const auto removeRow = [&s] {
        CRixoListCtrl* list = s.List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, CQueueModel::ColName)).center());
        QTest::keyClick(list, Qt::Key_Delete);
    };
    if (meanwhile != QLatin1String("kept")) {
        removeRow();
        QCOMPARE(s.RowCount(), 0);
    }
    if (meanwhile == QLatin1String("refilled")) {
        s.AddFiles({other});
        QCOMPARE(s.RowCount(), 1);
        QVERIFY(keyAt(0) != 9001u);
    }
    QVERIFY(!s.dlg->Requests().contains(QStringLiteral("OnItemEvent")));

    QTRY_VERIFY_WITH_TIMEOUT(s.dlg->Requests().contains(QStringLiteral("OnItemEvent")), 20000);
    if (meanwhile == QLatin1String("kept")) {
        QTRY_VERIFY(s.dlg->Notification());
        QCOMPARE(s.dlg->Notification()->FileNameLabel()->text(), QStringLiteral("done.mp4"));
        QCOMPARE(s.player.played.size(), 1);
        uitest::SaveScreen(s.dlg->Notification(), QStringLiteral("notice_row_kept"));
        s.Close();
        return;
    }
    QTest::qWait(1000);
    QVERIFY2(s.player.played.isEmpty(), qPrintable(s.player.played.join(u',')));
    if (QPointer<CConversionNotification> notice = s.dlg->Notification())
        QFAIL(qPrintable(QStringLiteral("a notice for \"%1\"").arg(notice->FileNameLabel()->text())));
    if (meanwhile == QLatin1String("refilled")) {
        // Once no message can come, an emptied queue numbers from 9001 again.
        QCOMPARE(s.Status(0), int(JobStatus_None));
        removeRow();
        QCOMPARE(s.RowCount(), 0);
        s.AddFiles({other});
        QCOMPARE(keyAt(0), 9001u);
        uitest::SaveScreen(s.dlg.get(), QStringLiteral("notice_queue_refilled"));
    }
    s.Close();
}

QTEST_MAIN(ConversionCommandsTest)
#include "ConversionCommandsTest.moc"
