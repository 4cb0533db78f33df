// The program asked to end by a signal - SIGTERM (a logout, a shut-down,
// kill), SIGINT (Ctrl+C in its terminal), SIGHUP (the terminal gone) - closes
// as File > Exit answered Yes: the workers are told to quit and leave what
// Stop all leaves (their outputs go, their logs say why), the settings and
// the output-folder history are saved, the shared objects go, and the exit
// code is 0. A second signal during that close ends
// the program at once.
//
// Each run is a process of its own with this test's home and namespace: the
// real Quillex, or DrivenQuillex (driven/), the same program with a user's
// hands in it that changes the settings through the window and starts a
// conversion on a real Tovo worker.
#include "uisupport/UiTestEnv.h"
#include "uisupport/WindowSession.h"
#include "common/LogFileName.h"
#include "common/LogMarkers.h"
#include "core/AppPaths.h"
#include "core/RegValues.h"
#include "ui/CSingleInstance.h"
#include "platform/LocalSocket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace uitest;

namespace {

QString HistoryFile()
{
    return ProductFolder() + QStringLiteral("/History/histroy.dat");
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVariant StoredSetting(const QString& name)
{
    return OpenProductKey()->value(QStringLiteral("Tovo/") + name);
}

// A process that has gone, or that nobody has reaped yet once its parent
// ended.
bool ProcessGone(qint64 pid)
{
    const QByteArray stat = ReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) == "Z" || stat.mid(close + 2, 1) == "X";
}

// One run of the program as a process of its own, read line by line.
class ProgramRun {
public:
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // `ownGroup`: the program leads a process group of its own, as a
    // terminal's foreground job does.
    bool Start(const QString& program, const QStringList& args, bool ownGroup = false)
    {
        if (ownGroup)
            m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        // Whatever the program says on stderr shows in this test's output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, args);
        return m_process.waitForStarted(10000);
    }

    // The first whole line that starts with `prefix`; empty when none came
    // in time or the program ended first.
    QByteArray WaitForLine(const QByteArray& prefix, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            m_seen += m_process.readAllStandardOutput();
            QList<QByteArray> lines = m_seen.split('\n');
            lines.removeLast();  // not ended yet
            for (const QByteArray& line : lines)
                if (line.startsWith(prefix))
                    return line;
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return {};
            m_process.waitForReadyRead(200);
        }
    }

    void Signal(int signo) { ::kill(static_cast<pid_t>(m_process.processId()), signo); }
    // To every process of its group, as a terminal sends Ctrl+C.
    void SignalGroup(int signo) { ::kill(-static_cast<pid_t>(m_process.processId()), signo); }
    bool WaitForEnd(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_seen;
};

}  // namespace

class EndSignalTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_clip;
    QString Out() const { return m_dir.path() + QStringLiteral("/out"); }
    QString DrivenProgram() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/DrivenQuillex"); }

    // Starts DrivenQuillex on the long clip and waits until it converts;
    // the worker's process id.
    qint64 StartConverting(ProgramRun& run, const QStringList& extra = {}, bool ownGroup = false)
    {
        if (!run.Start(DrivenProgram(), QStringList{m_clip, Out()} + extra, ownGroup))
            return -1;
        const QByteArray line = run.WaitForLine("converting ", 180000);
        return line.isEmpty() ? -1 : line.mid(11).toLongLong();
    }

    // The worker that the close told to quit has ended: its files are gone
    // (the only one, named with "--1" as the split by time is on), and the
    // last line of its log, which the close left, says why.
    void ExpectStoppedByTheClose(qint64 worker) const
    {
        QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(worker), 60000);
        const QString log = QString::fromUtf8(ReadFile(QString::fromStdString(LogFilePath(m_clip.toStdString()))));
        QVERIFY2(log.startsWith(QString::fromLatin1(kLogStartMarker) + u'\n'), qPrintable(log));
        // The log's end, where the line belongs (a long message is cut).
        QVERIFY2(log.endsWith(QString::fromLatin1(kLogStoppedAtClose) + u'\n'),
                 qPrintable(QStringLiteral("the log ends: ...") + log.right(500) + QStringLiteral("; files left: ") +
                            QDir(Out()).entryList(QDir::Files).join(u' ')));
        QCOMPARE(QDir(Out()).entryList(QDir::Files), QStringList());
    }

    // What is left of the job protocol goes, once the worker has ended too.
    static void RemoveNamedObjects()
    {
        for (const QString& name : NamedObjects())
            QFile::remove(QStringLiteral("/dev/shm/") + name);
    }

private slots:
    void initTestCase()
    {
        SafeHome();
        QVERIFY(m_dir.isValid());
        // Two minutes: it still converts when the signal comes.
        m_clip = CopyPauseClip(m_dir.path() + QStringLiteral("/in/long.mp4"));
    }
    void init()
    {
        ClearUserData();
        QDir(Out()).removeRecursively();
        QVERIFY(QDir().mkpath(Out()));
    }
    void cleanup() { RemoveNamedObjects(); }

    void signalClosesTheRealProgram_data();
    void signalClosesTheRealProgram();
    void signalClosesAsExitDuringAConversion_data();
    void signalClosesAsExitDuringAConversion();
    void terminalSignalLeavesTheWorkersToTheClose_data();
    void terminalSignalLeavesTheWorkersToTheClose();
    void signalClosesWhatIsOpenWithoutAsking_data();
    void signalClosesWhatIsOpenWithoutAsking();
    void secondSignalEndsTheCloseAtOnce_data();
    void secondSignalEndsTheCloseAtOnce();
};

namespace {

void AddSignalRows()
{
    QTest::addColumn<int>("signo");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

}  // namespace

void EndSignalTest::signalClosesTheRealProgram_data()
{
    AddSignalRows();
}

void EndSignalTest::signalClosesTheRealProgram()
{
    QFETCH(int, signo);
    // What the user chose last time; nothing else is stored yet.
    WriteSetting(QStringLiteral("Default Directory"), Out());
    QVERIFY(!QFile::exists(HistoryFile()));

    ProgramRun run;
    QVERIFY(run.Start(BinDir() + QStringLiteral("/Quillex"), {}));
    // Up: the window answers a second start, the service's objects exist.
    const std::string server = QFile::encodeName(CSingleInstance(AppDataDir()).SocketPath()).toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 LocalSocket probe;
                                 return probe.Connect(server, 200);
                             }()),
                             60000);
    QTRY_COMPARE_WITH_TIMEOUT(NamedObjects().size(), 4, 30000);

    run.Signal(signo);
    QVERIFY(run.WaitForEnd(60000));
    QCOMPARE(run.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.Process().exitCode(), 0);
    // Every setting was saved, not only what was there before.
    QCOMPARE(StoredSetting(QStringLiteral("Default Directory")).toString(), Out());
    QCOMPARE(StoredSetting(QStringLiteral("Max Process Num")).toString(), QStringLiteral("10"));
    // The history was written (the folder used is the default one: the
    // stored folder is only the one Options sets).
    QVERIFY(!ReadFile(HistoryFile()).trimmed().isEmpty());
    QCOMPARE(NamedObjects(), QStringList());
}

void EndSignalTest::signalClosesAsExitDuringAConversion_data()
{
    AddSignalRows();
}

void EndSignalTest::signalClosesAsExitDuringAConversion()
{
    QFETCH(int, signo);
    ProgramRun run;
    const qint64 worker = StartConverting(run);
    QVERIFY(worker > 0);

    run.Signal(signo);
    QVERIFY(run.WaitForEnd(60000));
    QCOMPARE(run.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.Process().exitCode(), 0);

    // What the user chose in the window since the start.
    QCOMPARE(StoredSetting(QStringLiteral("Default Directory")).toString(), Out());
    QCOMPARE(StoredSetting(QStringLiteral("Split Time")).toString(), QStringLiteral("45"));
    QVERIFY(StoredSetting(QStringLiteral("Language Path")).toString().endsWith(QStringLiteral("/German.ini")));
    QVERIFY(StoredSetting(QStringLiteral("Selected language")).toInt() >= 0);
    QCOMPARE(StoredSetting(QStringLiteral("Device Type")).toString(), QStringLiteral("Apple"));
    QCOMPARE(ReadFile(HistoryFile()).split('\n').value(0).trimmed(), QFile::encodeName(Out()));

    // The worker was told to quit: it ends by itself, and its output goes.
    ExpectStoppedByTheClose(worker);
    QCOMPARE(NamedObjects(), QStringList());
}

void EndSignalTest::terminalSignalLeavesTheWorkersToTheClose_data()
{
    QTest::addColumn<int>("signo");
    QTest::newRow("Ctrl+C") << int(SIGINT);
    QTest::newRow("the terminal closed") << int(SIGHUP);
}

void EndSignalTest::terminalSignalLeavesTheWorkersToTheClose()
{
    QFETCH(int, signo);
    // The terminal signals its whole foreground job: the program and, unless
    // they stand apart, its workers.
    ProgramRun run;
    const qint64 worker = StartConverting(run, {}, true);
    QVERIFY(worker > 0);

    run.SignalGroup(signo);
    QVERIFY(run.WaitForEnd(60000));
    QCOMPARE(run.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.Process().exitCode(), 0);
    // The worker was told to quit by the close, not ended by the signal.
    ExpectStoppedByTheClose(worker);
    QCOMPARE(NamedObjects(), QStringList());
}

void EndSignalTest::signalClosesWhatIsOpenWithoutAsking_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QByteArray>("shown");
    // "Prompt Converting" is on: Exit asks, and the signal answers for the
    // user.
    QTest::newRow("the close prompt") << "--ask-close" << QByteArray("asking");
    QTest::newRow("the options dialog") << "--open-options" << QByteArray("options");
}

void EndSignalTest::signalClosesWhatIsOpenWithoutAsking()
{
    QFETCH(QString, open);
    QFETCH(QByteArray, shown);
    ProgramRun run;
    const qint64 worker = StartConverting(run, {open});
    QVERIFY(worker > 0);
    QVERIFY(!run.WaitForLine(shown, 60000).isEmpty());

    run.Signal(SIGTERM);
    QVERIFY(run.WaitForEnd(60000));
    QCOMPARE(run.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.Process().exitCode(), 0);
    QCOMPARE(StoredSetting(QStringLiteral("Default Directory")).toString(), Out());
    QCOMPARE(ReadFile(HistoryFile()).split('\n').value(0).trimmed(), QFile::encodeName(Out()));
    QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(worker), 60000);
    QCOMPARE(NamedObjects(), QStringList());
}

void EndSignalTest::secondSignalEndsTheCloseAtOnce_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("SIGTERM twice") << int(SIGTERM) << int(SIGTERM);
    QTest::newRow("SIGTERM, then Ctrl+C") << int(SIGTERM) << int(SIGINT);
    QTest::newRow("Ctrl+C twice") << int(SIGINT) << int(SIGINT);
}

void EndSignalTest::secondSignalEndsTheCloseAtOnce()
{
    QFETCH(int, first);
    QFETCH(int, second);
    ProgramRun run;
    // The close stops for two minutes once it has stopped the service.
    const qint64 worker = StartConverting(run, {QStringLiteral("--hold-close")});
    QVERIFY(worker > 0);
    run.Signal(first);
    QVERIFY(!run.WaitForLine("closing", 60000).isEmpty());

    run.Signal(second);
    // Well before the held close could have gone on, and by the signal.
    QVERIFY(run.WaitForEnd(60000));
    QCOMPARE(run.Process().exitStatus(), QProcess::CrashExit);
    QCOMPARE(run.Process().exitCode(), second);
    QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(worker), 60000);
}

QTEST_MAIN(EndSignalTest)
#include "EndSignalTest.moc"
