// The row commands of the queue list acting on real Tovo workers: Convert
// Selected, Pause Selected, resuming, Stop Selected, Play, Open File
// Location, Show Log, Properties and Remove, each chosen from the pop-up menu
// opened by a right click.
#include "uisupport/QueueRows.h"
#include "uisupport/TestSeams.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "uisupport/UiTestEnv.h"
#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/ThreadLib.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "support/TestClips.h"
#include "ui/controls/ArtPaths.h"
#include "ui/queue/CFilePropertyDlg.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/queue/CShowLogDlg.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace uitest;

namespace {

// Turns the std::string paths returned by the clip and log-folder helpers into QString, so they
// can be compared with the Qt values read back from rows and dialogs.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

// The slots run in declaration order. initTestCase builds the app, a conversion service allowing
// three running workers, and a queue list wired to fake prompter, opener and host.
// commandsOnRealWorkers then drives three rows through the commands, and cleanupTestCase tears
// everything down.
class RowWorkersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CQuillexApp> m_app;
    // Owns the queue rows and the worker processes. The list shows its rows, and the test reads
    // back state through CopyRow.
    std::unique_ptr<CConvertService> m_service;
    std::unique_ptr<QWidget> m_window;
    // Not owned: the list lives inside m_window, so it must not be used after m_window is reset in
    // cleanupTestCase.
    CRixoListCtrl* m_list = nullptr;
    // Records the prompts the list raises. It is replaced with a fresh FakePrompter before the
    // re-convert step, so Kinds() then holds only that step's prompts.
    FakePrompter m_prompter;
    // Collects the paths the list hands to the desktop, in the opened and revealed lists.
    FakeOpener m_opener;
    // Holds raw pointers to m_app and m_service, so it is reset before m_app in cleanupTestCase.
    // Its outputDir decides where conversions write, and its unchanged field is set later to raise
    // the re-convert prompt.
    std::unique_ptr<FakeHost> m_host;
    // Holds the out folder and bad.mp4. Both are removed when the fixture is destroyed.
    QTemporaryDir m_dir;

    // Returns a snapshot copy of the row with this key. Every call re-reads the service, which is
    // why the QTRY polling loops see state changes.
    ListFile_Process Row(uint32_t key) const
    {
        ListFile_Process row;
        m_service->CopyRow(key, &row);
        return row;
    }
    int Status(uint32_t key) const { return Row(key).job.status; }
    // Clicks 20 px into the Name column and 10 px below the row's top edge, so the hit lands
    // inside the row. Pass Qt::ControlModifier to add a row to the selection instead of replacing
    // it.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(
            m_list->viewport(), Qt::LeftButton, modifiers,
            QPoint(m_list->columnViewportPosition(CQueueModel::ColName) + 20, m_list->rowViewportPosition(row) + 10));
    }
    // Opens the row's pop-up menu and optionally records its enabled entries as one
    // space-separated string, such as "Log Pause Stop Properties". It then clicks the entry with
    // the given id.
    void Choose(int row, int id, QString* enabled = nullptr)
    {
        WithQueueMenu(m_list, row, [id, enabled](QMenu* menu) {
            if (enabled)
                *enabled = EnabledEntries(menu);
            ClickEntry(menu, id);
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        InitQuillexResources();
        QVERIFY(ThreadLibInit() != 0);
        // The worker makes only the last folder of its log folder.
        QVERIFY(QDir().mkpath(QFileInfo(Q(LogFolder())).path()));
        m_app.reset(MakeTestApp());
        // H.264 at 1280x720, so that the long clip converts for a while.
        UseTestProfile(*m_app, QStringLiteral("h264"), QStringLiteral("2000"), QStringLiteral("1280x720"));
        m_service = std::make_unique<CConvertService>();
        m_service->SetWorkerFolder(uitest::BinDir().toStdString());
        m_service->InitService();
        // Three slots let all three queued rows start together in the first step.
        m_service->SetMaxRunning(3);
        QCOMPARE(m_service->StartServiceThreads(), 1);
        m_host = std::make_unique<FakeHost>(m_app.get(), m_service.get(), &m_prompter);
        m_host->outputDir = m_dir.path() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(m_host->outputDir));
        m_window = std::make_unique<QWidget>();
        // The lambda runs inside ShowQueueList, before the list is returned, so the fakes are
        // attached before any command is issued.
        m_list = ShowQueueList(m_window.get(), m_app.get(), m_service.get(), [this](CRixoListCtrl* list) {
            list->SetPrompter(&m_prompter);
            list->SetDesktopOpener(&m_opener);
            list->SetHost(m_host.get());
        });
        QVERIFY(m_list);
    }

    void cleanupTestCase()
    {
        // The window and its list go first, so nothing still refers to the service.
        // ShutdownService then stops the service's threads before the object is destroyed.
        m_window.reset();
        m_service->ShutdownService();
        m_service.reset();
        m_host.reset();
        m_app.reset();
    }

    // Each step relies on the rows, pids and output names left by the steps before it, so the
    // steps cannot be reordered or run on their own.
    void commandsOnRealWorkers()
    {
        // Thirty seconds at 1280x720 keeps this clip's worker converting long enough to pause,
        // resume and stop it.
        const QString longClip =
            Q(qxtest::CustomClip("h264_aac_1280x720_30s.mp4",
                                 {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=30", "-f", "lavfi",
                                  "-i", "sine=frequency=440:sample_rate=44100:duration=30", "-c:v", "libx264",
                                  "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}));
        const QString shortClip = Q(qxtest::Clip("h264_aac_640x360_25.mp4"));
        // An empty file with an .mp4 name, which is expected to end as Failed.
        const QString bad = m_dir.path() + QStringLiteral("/bad.mp4");
        TouchFile(bad);
        // After RebuildQueueRows, the keys 9001, 9002 and 9003 are the rows 0, 1 and 2 that every
        // later ClickRow and Choose uses.
        PutRow(m_service.get(), 9001, longClip, JobStatus_None, JobState_Idle);
        PutRow(m_service.get(), 9002, shortClip, JobStatus_None, JobState_Idle);
        PutRow(m_service.get(), 9003, bad, JobStatus_None, JobState_Idle);
        m_list->RebuildQueueRows();

        // Convert Selected on every row.
        QSignalSpy timer(m_list, &CRixoListCtrl::SetProgressTimer);
        m_list->setFocus();
        // Ctrl+A selects all three rows, so Convert Selected applies to each of them.
        QTest::keyClick(m_list, Qt::Key_A, Qt::ControlModifier);
        QString enabled;
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED, &enabled);
        QCOMPARE(enabled, QStringLiteral("Log Add Remove RemoveAll Convert Properties"));
        // Starting conversions on three rows emits the progress-timer signal once, not once per
        // row.
        QCOMPARE(timer.count(), 1);
        // The wait needs a real pid as well as the status, because the pause and kill checks below
        // need the worker process.
        QTRY_VERIFY_WITH_TIMEOUT(Status(9001) == JobStatus_Converting && Row(9001).pid > 0, 60000 * QX_TEST_WAIT_SCALE);
        const int longPid = Row(9001).pid;
        const QString longOutput = Q(Row(9001).job.outputPath);
        // The output keeps the source's file name and goes into the host's output folder.
        QCOMPARE(longOutput, m_host->outputDir + QStringLiteral("/h264_aac_1280x720_30s.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(Status(9002), int(JobStatus_Completed), 180000 * QX_TEST_WAIT_SCALE);
        QTRY_COMPARE_WITH_TIMEOUT(Status(9003), int(JobStatus_Failed), 60000 * QX_TEST_WAIT_SCALE);
        const QString firstShortOutput = Q(Row(9002).job.outputPath);
        QVERIFY(QFileInfo(firstShortOutput).isFile());

        // A converting row: pause it; its worker stays, paused.
        ClickRow(0);
        Choose(0, CRixoListCtrl::ID_PAUSE_SELECTED, &enabled);
        QCOMPARE(enabled, QStringLiteral("Log Pause Stop Properties"));
        QTRY_COMPARE_WITH_TIMEOUT(Status(9001), int(JobStatus_Paused), 30000);
        QCOMPARE(Row(9001).pid, longPid);
        // Signal 0 only tests that the process exists. A result of 0 shows the paused worker is
        // still alive.
        QCOMPARE(::kill(longPid, 0), 0);

        // Convert Selected on the paused row resumes the same worker, same name.
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED, &enabled);
        QCOMPARE(enabled, QStringLiteral("Log Convert Stop Properties"));
        QTRY_COMPARE_WITH_TIMEOUT(Status(9001), int(JobStatus_Converting), 30000);
        QCOMPARE(Row(9001).pid, longPid);
        QCOMPARE(Q(Row(9001).job.outputPath), longOutput);

        // Converting and completed rows together, nothing changed since: the
        // re-convert question; the completed row converts again under a new
        // name, the converting one goes on untouched.
        m_host->unchanged = 1;
        // Clears the prompts recorded so far, so the comparison below sees only this step's
        // notice.
        m_prompter = FakePrompter();
        ClickRow(1);
        ClickRow(0, Qt::ControlModifier);
        Choose(1, CRixoListCtrl::ID_CONVERT_SELECTED);
        QCOMPARE(m_prompter.Kinds(), QStringList{QStringLiteral("notice")});
        QTRY_VERIFY_WITH_TIMEOUT(Q(Row(9002).job.outputPath) != firstShortOutput, 10000);
        // The first output still exists, so the new name gets "(1)" before the extension.
        QCOMPARE(Q(Row(9002).job.outputPath), m_host->outputDir + QStringLiteral("/h264_aac_640x360_25(1).mp4"));
        // The new name reset its progress; the new conversion reports it again.
        QTRY_VERIFY_WITH_TIMEOUT(Status(9002) == JobStatus_Completed && Row(9002).job.totalSeconds > 0 &&
                                     QFileInfo(Q(Row(9002).job.outputPath)).isFile(),
                                 180000);
        QVERIFY(QFileInfo(firstShortOutput).isFile());
        QVERIFY(QFileInfo(Q(Row(9002).job.outputPath)).isFile());
        QCOMPARE(Row(9001).pid, longPid);
        QCOMPARE(Q(Row(9001).job.outputPath), longOutput);
        // The long clip may finish while the short one re-converts, so either status is accepted.
        // The stop step below runs only if it is still converting.
        QVERIFY(Status(9001) == JobStatus_Converting || Status(9001) == JobStatus_Completed);

        // Stop Selected: the worker ends, the partial output goes.
        if (Status(9001) == JobStatus_Converting) {
            ClickRow(0);
            Choose(0, CRixoListCtrl::ID_STOP_SELECTED, &enabled);
            QCOMPARE(enabled, QStringLiteral("Log Pause Stop Properties"));
            QTRY_COMPARE_WITH_TIMEOUT(Status(9001), int(JobStatus_Stopped), 30000);
            // Waits until the pid's /proc entry is gone, that is, until the worker process has
            // ended.
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1/stat").arg(longPid)), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(longOutput), 30000);
        } else {
            qWarning("the long conversion ended before it could be stopped");
        }

        // The completed row: Play, Open File Location, Show Log, Properties.
        const QString shortOutput = Q(Row(9002).job.outputPath);
        ClickRow(1);
        Choose(1, CRixoListCtrl::ID_PLAY, &enabled);
        QCOMPARE(enabled, QStringLiteral("Play Open Log Add Remove RemoveAll Convert Properties"));
        // opened and revealed each hold exactly one entry. Play opened the output, and Open File
        // Location revealed the same path.
        Choose(1, CRixoListCtrl::ID_OPEN_FILE_LOCATION);
        QCOMPARE(m_opener.opened, QStringList{shortOutput});
        QCOMPARE(m_opener.revealed, QStringList{shortOutput});

        QString logText;
        // Registered before Choose because the dialog runs modally. The callback runs while the
        // dialog is open: it waits for the log to load, keeps its text and closes the dialog with
        // OK so that Choose can return.
        OnNextModal([&](QWidget* modal) {
            auto* viewer = qobject_cast<CShowLogDlg*>(modal);
            QVERIFY(viewer);
            QTRY_VERIFY_WITH_TIMEOUT(viewer->IsLoaded(), 10000);
            logText = viewer->LogEdit()->toPlainText();
            uitest::SaveScreen(viewer, QStringLiteral("rows_show_log"));
            QTest::mouseClick(viewer->OkButton(), Qt::LeftButton);
        });
        Choose(1, CRixoListCtrl::ID_SHOW_LOG);
        QVERIFY(logText.contains(QStringLiteral("==================Converting Finished! ")));

        QString output;
        QString time;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CFilePropertyDlg*>(modal);
            QVERIFY(dialog);
            output = dialog->ValueText(1062);
            time = dialog->ConvertTime();
            uitest::SaveScreen(dialog, QStringLiteral("rows_properties"));
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
        Choose(1, CRixoListCtrl::ID_PROPERTIES);
        QCOMPARE(output, shortOutput);
        // The convert time must be filled in, neither empty nor "N/A".
        QVERIFY(!time.isEmpty() && time != QStringLiteral("N/A"));

        // The failed row: a double click hands its source to the desktop.
        QTest::mouseDClick(
            m_list->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(m_list->columnViewportPosition(CQueueModel::ColName) + 20, m_list->rowViewportPosition(2) + 10));
        // Earlier entries came from Play and Open File Location, so only the last entry belongs to
        // the double click.
        QCOMPARE(m_opener.opened.last(), bad);

        // Nothing is busy any more: Remove All empties the queue.
        Choose(2, CRixoListCtrl::ID_REMOVE_ALL, &enabled);
        QVERIFY(enabled.contains(QStringLiteral("RemoveAll")));
        QCOMPARE(m_service->Queue().RowCount(), 0);
    }
};

QTEST_MAIN(RowWorkersTest)
#include "RowWorkersTest.moc"
