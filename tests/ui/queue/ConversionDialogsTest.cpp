// The conversion log viewer and the file properties dialog on a real
// conversion by a real Tovo worker, and the log viewer on logs made here.
#include "uisupport/UiTestEnv.h"
#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/ServiceCommand.h"
#include "common/ThreadLib.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"
#include "ui/queue/CFilePropertyDlg.h"
#include "ui/queue/CShowLogDlg.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <ctime>

namespace {

// Converts a UTF-8 std::string from the job and probe structures into the QString that the dialog
// values are compared against.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Formats a per-second count in thousands with two decimals, the way the dialog shows it: a sample
// rate of 44100 with "kHz" becomes "44.10 kHz".
QString KiloText(double perSecond, const char* unit)
{
    return QString::asprintf("%.2f %s", perSecond / 1000.0, unit);
}

// Turns a probe rate such as "30000/1001" into "29.97 fps". With no slash, or with a zero
// denominator as in "0/0", the value stays 0 and the text is "0.00 fps".
QString FpsText(const std::string& rational)
{
    const auto slash = rational.find('/');
    double value = 0;
    if (slash != std::string::npos && std::stod(rational.substr(slash + 1)) != 0)
        value = std::stod(rational.substr(0, slash)) / std::stod(rational.substr(slash + 1));
    return QString::asprintf("%.2f fps", value);
}

// Writes the bytes in one call. A failed open or a short write fails the running test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class ConversionDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test. The app object must exist before any dialog is built, and the
    // thread library must be set up before the service or a log loader starts threads.
    void initTestCase()
    {
        m_app = std::make_unique<CQuillexApp>(uitest::BinDir());
        m_app->SetLanguageFile(QStringLiteral("English"));
        QVERIFY(ThreadLibInit() != 0);
        // The worker writes its logs into "<data home>/Ravix Video Converter/Log".
        QVERIFY(QDir().mkpath(QDir::homePath() + QStringLiteral("/data/Ravix Video Converter")));
    }

    // Runs a real conversion through the service. It checks the log viewer while the worker is
    // still writing and again after it has finished, then checks the properties dialog against
    // probes of the source and output files.
    void logAndPropertiesOfARealConversion()
    {
        qxtest::TempDir out;
        CConvertService service;
        service.SetWorkerFolder(uitest::BinDir().toStdString());
        service.InitService();
        service.SetMaxRunning(3);
        // The test expects 1 from StartServiceThreads. Without these threads no worker would pick
        // up the Start command below.
        QCOMPARE(service.StartServiceThreads(), 1);

        ConvertJob job;
        job.sourcePath = qxtest::Clip("h264_aac_1280x720_10s.mp4");
        job.outputPath = out.File("clip.mp4");
        job.containerKey = "mp4";
        job.extensionKey = "mp4";
        job.video = {"h264", 2000, "25", -1, -1};
        job.audio = {"mpeg4aac", 2, 96.0f, 44100};
        job.splitDuration = -1;
        job.splitSize = 0;
        // This one key ties together the queue row, the Start command and every later state poll.
        const uint32_t key = 9001;
        {
            ListFile_Process row;
            row.job = job;
            row.pid = -1;
            row.state = JobState_Idle;
            // The row goes in idle and with no process, so only the Start command below launches
            // the worker for it.
            QVERIFY(service.Queue().AppendRow(key, row));
        }
        auto command = std::make_unique<ServiceCommand>();
        command->created = static_cast<int64_t>(std::time(nullptr));
        command->keys = {key};
        command->code = JobCommand_Start;
        QCOMPARE(service.PushCommand(command), 1);
        // Copies the row on each call, so each poll sees what the service last wrote instead of a
        // stale snapshot.
        const auto state = [&] {
            ListFile_Process row;
            service.CopyRow(key, &row);
            return row.state;
        };
        const QString logPath = Q(LogFilePath(job.sourcePath));
        // Both conditions are needed. The viewer must open a log that already exists, and the job
        // must still be converting so that the partial-log case is what gets tested.
        // QX_TEST_WAIT_SCALE stretches the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(state() == JobState_Converting && QFile::exists(logPath), 60000 * QX_TEST_WAIT_SCALE);

        // While the worker writes it: what it wrote so far, without the end marker.
        QWidget mainWindow;
        mainWindow.setGeometry(100, 100, 700, 500);
        mainWindow.show();
        CShowLogDlg viewer(&mainWindow);
        viewer.m_logPath = logPath;
        viewer.show();
        // Read right after show. The test expects a non-zero loader thread id and keeps it for the
        // checks after closing.
        const uint32_t loader = viewer.LoaderThread();
        QVERIFY(loader != 0);
        QTRY_VERIFY_WITH_TIMEOUT(viewer.IsLoaded(), 10000);
        // Sampled after loading because the job may finish while the log loads. The end marker can
        // only be required absent while the job is still converting.
        const bool stillConverting = state() == JobState_Converting;
        const QString during = viewer.LogEdit()->toPlainText();
        QVERIFY(during.contains(QStringLiteral("==================Converting Start")));
        if (stillConverting)
            QVERIFY(!during.contains(QStringLiteral("==================Converting Finished! ")));
        // Placed on the main window: same left edge, centred vertically.
        QCOMPARE(viewer.frameGeometry().x(), mainWindow.frameGeometry().x());
        QVERIFY(!uitest::SaveScreen(&viewer, QStringLiteral("log_viewer")).isEmpty());
        // Closing with OK must hide the dialog, reset the stored loader id to 0 and end that
        // thread, which ThreadExists then reports as 0.
        QTest::mouseClick(viewer.OkButton(), Qt::LeftButton);
        QVERIFY(!viewer.isVisible());
        QCOMPARE(viewer.LoaderThread(), 0u);
        QCOMPARE(ThreadExists(loader), 0);

        // The whole conversion has to finish before the full log is checked, hence the long scaled
        // timeout.
        QTRY_VERIFY_WITH_TIMEOUT(state() == JobState_Finished, 180000 * QX_TEST_WAIT_SCALE);

        // The same viewer again: the whole log, grown, its end in view.
        viewer.show();
        QTRY_VERIFY_WITH_TIMEOUT(viewer.IsLoaded(), 10000);
        const QString after = viewer.LogEdit()->toPlainText();
        QVERIFY(after.size() > during.size());
        QVERIFY(after.contains(QStringLiteral("==================Converting Finished! ")));
        // The last line read during conversion may have been cut off mid-write. So only the text
        // up to its final newline must reappear unchanged at the start of the full log.
        QVERIFY(after.startsWith(during.left(during.lastIndexOf(u'\n'))));
        // Carriage returns are expected to be stripped from the shown text.
        QVERIFY(!after.contains(u'\r'));
        QScrollBar* bar = viewer.LogEdit()->verticalScrollBar();
        // After loading, the view must sit at the bottom so the newest lines are visible.
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(&viewer, Qt::Key_Escape);
        QVERIFY(!viewer.isVisible());

        // Properties of the clip and its output agree with ffprobe.
        CFilePropertyDlg properties(&service.Transcoders(), &mainWindow);
        properties.m_sourcePath = Q(job.sourcePath);
        properties.m_outputPath = Q(job.outputPath);
        properties.m_jobStatus = JobStatus_Completed;
        properties.SetConvertTime(QStringLiteral("00:00:07"));
        properties.show();
        const qxtest::ProbeResult source = qxtest::Probe(job.sourcePath);
        const qxtest::ProbeResult output = qxtest::Probe(job.outputPath);
        QVERIFY(source.ok && output.ok);
        // Pairs one probe with the dialog value ids for that file, so a single loop body checks
        // the source ids and the output ids alike.
        struct Side {
            const qxtest::ProbeResult& probe;
            int videoCodec, frameSize, frameRate, audioCodec, sampleRate, channels;
        };
        for (const Side& side :
             {Side{source, 1017, 1034, 1020, 1019, 1067, 1070}, Side{output, 1128, 1129, 1131, 1132, 1133, 1135}}) {
            const qxtest::ProbeStream* video = side.probe.First("video");
            const qxtest::ProbeStream* audio = side.probe.First("audio");
            QVERIFY(video && audio);
            QCOMPARE(properties.ValueText(side.videoCodec), Q(video->Codec()));
            QCOMPARE(properties.ValueText(side.frameSize),
                     QStringLiteral("%1 X %2").arg(video->Int("width")).arg(video->Int("height")));
            QCOMPARE(properties.ValueText(side.frameRate), FpsText(video->Get("avg_frame_rate")));
            QCOMPARE(properties.ValueText(side.audioCodec), Q(audio->Codec()));
            // The probe gives the sample rate in Hz as an integer, e.g. 44100, which KiloText
            // turns into "44.10 kHz".
            QCOMPARE(properties.ValueText(side.sampleRate), KiloText(audio->Int("sample_rate"), "kHz"));
            QCOMPARE(properties.ValueText(side.channels), QString::number(audio->Int("channels")));
        }
        QCOMPARE(properties.ValueText(1067), QStringLiteral("44.10 kHz"));
        QCOMPARE(properties.ValueText(1064), QStringLiteral("10 s"));
        // "7 s" follows from SetConvertTime("00:00:07") through the same duration text that
        // durationTexts checks.
        QCOMPARE(properties.ValueText(1066), QStringLiteral("7 s"));
        QCOMPARE(properties.ValueText(1060), Q(job.sourcePath));
        QCOMPARE(properties.ValueText(1062), Q(job.outputPath));
        QVERIFY(properties.ValueText(1018).endsWith(QStringLiteral(" kbps")));
        QVERIFY(!uitest::SaveScreen(&properties, QStringLiteral("file_properties")).isEmpty());
        QTest::mouseClick(properties.OkButton(), Qt::LeftButton);
        // Clicking OK must close the dialog with Accepted as its result.
        QCOMPARE(properties.result(), int(QDialog::Accepted));

        // An item that has not completed: the output side reads "N/A".
        CFilePropertyDlg pending(&service.Transcoders());
        pending.m_sourcePath = Q(job.sourcePath);
        pending.m_outputPath = Q(job.outputPath);
        pending.m_jobStatus = JobStatus_Converting;
        pending.SetConvertTime(QStringLiteral("00:00:07"));
        pending.show();
        // With a status other than completed, each listed id must read "N/A". The source frame
        // size (1034 in Side above) is still filled in.
        for (int id : {1062, 1066, 1128, 1129, 1130, 1131, 1132, 1133, 1134, 1135})
            QCOMPARE(pending.ValueText(id), QStringLiteral("N/A"));
        QCOMPARE(pending.ValueText(1034), QStringLiteral("1280 X 720"));
        pending.close();

        // Stops the service before it goes out of scope along with the dialogs.
        service.ShutdownService();
    }

    // Each row maps a time text to the expected LocalizeDuration result. Leading zero units are
    // dropped, and once a larger unit is shown the smaller ones keep two digits: "02:00:30" gives
    // "2 h00 m30 s".
    void durationTexts_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("all") << "01:05:09" << "1 h5 m9 s";
        QTest::newRow("minutes") << "00:05:00" << "5 m00 s";
        QTest::newRow("seconds") << "00:00:09" << "9 s";
        QTest::newRow("hours") << "02:00:30" << "2 h00 m30 s";
        // An all-zero time gives an empty text, while an empty input gives all three units as 0.
        // "N/A" passes through unchanged.
        QTest::newRow("nothing") << "00:00:00" << "";
        QTest::newRow("empty") << "" << "0 h0 m0 s";
        QTest::newRow("N/A") << "N/A" << "N/A";
        // clang-format on
    }

    void durationTexts()
    {
        QFETCH(QString, time);
        QFETCH(QString, text);
        QCOMPARE(CFilePropertyDlg::LocalizeDuration(time), text);
    }

    // A file that is not a video must still open the dialog, with fallback values instead of probe
    // results. For a failed job the convert time reads "N/A" even though one was set.
    void unreadableSourceShowsEmptyValues()
    {
        qxtest::TempDir dir;
        const QString bogus = Q(dir.File("not-a-video.mp4"));
        WriteFile(bogus, QByteArray("this is no video"));
        CConvertService service;
        // Only InitService is needed here: the dialog uses the service's transcoders, and no
        // thread is started.
        service.InitService();
        CFilePropertyDlg properties(&service.Transcoders());
        properties.m_sourcePath = bogus;
        properties.m_jobStatus = JobStatus_Failed;
        properties.SetConvertTime(QStringLiteral("00:00:01"));
        properties.show();
        QCOMPARE(properties.ValueText(1017), QString());
        QCOMPARE(properties.ValueText(1019), QStringLiteral("N/A"));
        QCOMPARE(properties.ValueText(1034), QStringLiteral("0 X 0"));
        QCOMPARE(properties.ValueText(1067), QStringLiteral("0.00 kHz"));
        QCOMPARE(properties.ValueText(1018), QStringLiteral("0.00 kbps"));
        QCOMPARE(properties.ValueText(1020), QStringLiteral(" fps"));
        QCOMPARE(properties.ValueText(1070), QStringLiteral("0"));
        QCOMPARE(properties.ConvertTime(), QStringLiteral("N/A"));
        service.ShutdownService();
    }

    // One viewer is reused for two logs. The first has CRLF endings, a 100000-character line and a
    // non-ASCII character; the second does not exist.
    void logViewerReadsLongLinesOnceAndMissingLogs()
    {
        qxtest::TempDir dir;
        const QString path = Q(dir.File("long.txt"));
        const QByteArray longLine(100000, 'x');
        WriteFile(path, "first\r\n" + longLine + "\r\nlast\xc3\xa9\n");
        CShowLogDlg viewer;
        viewer.m_logPath = path;
        viewer.show();
        QTRY_VERIFY_WITH_TIMEOUT(viewer.IsLoaded(), 10000);
        // CRLF becomes plain newlines, and the final newline leaves no empty last line.
        QCOMPARE(viewer.LogEdit()->toPlainText(),
                 QStringLiteral("first\n") + QString::fromLatin1(longLine) + QStringLiteral("\nlast\u00e9"));
        // Three blocks show that the long line appears exactly once, neither split nor repeated.
        QCOMPARE(viewer.LogEdit()->blockCount(), 3);
        QVERIFY(viewer.LogEdit()->isReadOnly());
        viewer.accept();

        // Setting a new path and showing again must reload. A missing file gives an italic "<Not
        // Available>" placeholder.
        viewer.m_logPath = Q(dir.File("missing.txt"));
        viewer.show();
        QTRY_VERIFY_WITH_TIMEOUT(viewer.IsLoaded(), 10000);
        QCOMPARE(viewer.LogEdit()->toPlainText(), QStringLiteral("<Not Available>"));
        QVERIFY(viewer.LogEdit()->font().italic());
        QVERIFY(!uitest::SaveScreen(&viewer, QStringLiteral("log_viewer_not_available")).isEmpty());
        viewer.accept();
    }

    // Closing with Escape while a large log is still being read must return quickly and stop the
    // loader thread.
    void closingWhileTheLogLoadsStopsTheLoader()
    {
        qxtest::TempDir dir;
        // 64 writes of 10000 lines of 100 bytes each give 64,000,000 bytes, enough that loading is
        // still under way when Escape is pressed.
        const QString path = Q(dir.File("huge.txt"));
        {
            QByteArray line(99, 'y');
            line += '\n';
            QByteArray block;
            for (int i = 0; i < 10000; ++i)
                block += line;
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int i = 0; i < 64; ++i)  // 64 MB
                QCOMPARE(file.write(block), block.size());
        }
        CShowLogDlg viewer;
        viewer.m_logPath = path;
        viewer.show();
        const uint32_t loader = viewer.LoaderThread();
        QVERIFY(loader != 0);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(&viewer, Qt::Key_Escape);
        QVERIFY(!viewer.isVisible());
        // The 2.5-second bound means closing must not wait for the whole file to be read.
        QVERIFY(clock.elapsed() < 2500);
        QCOMPARE(viewer.LoaderThread(), 0u);
        QCOMPARE(ThreadExists(loader), 0);
        // Nothing the loader read reaches the closed window.
        QTest::qWait(300);
        // Waiting 300 ms first lets any result the loader posted be delivered. If loading did not
        // finish, the edit must have stayed empty.
        if (!viewer.IsLoaded())
            QCOMPARE(viewer.LogEdit()->toPlainText(), QString());
    }

private:
    // Kept for the whole test case so that every dialog finds the app already set up by
    // initTestCase.
    std::unique_ptr<CQuillexApp> m_app;
};

QTEST_MAIN(ConversionDialogsTest)
#include "ConversionDialogsTest.moc"
