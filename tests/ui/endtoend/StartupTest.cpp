// Start-up of the real program: one instance per user, the start-up log, the
// stored category, and a second start handing over to the running window.
#include "uisupport/WindowSession.h"
#include "uisupport/UiTestEnv.h"
#include "core/AppPaths.h"
#include "core/RegValues.h"
#include "ui/CSingleInstance.h"
#include "ui/update/StartupVersionCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace uitest;

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString LogPath()
{
    return ProductFolder() + QStringLiteral("/debuglog.txt");
}

QString ProgramPath()
{
    return uitest::BinDir() + QStringLiteral("/Quillex");
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearUserData(); }

    void secondStartBringsFirstToFrontAndSavesNothing();
    void secondStartWithoutWindowLogsBothAndStarts();
    void staleLockOfKilledInstanceDoesNotBlock();
    void audioOnlyFollowsStoredCategory_data();
    void audioOnlyFollowsStoredCategory();
};

void StartupTest::secondStartBringsFirstToFrontAndSavesNothing()
{
    WindowSession first;
    QVERIFY(first.Start());
    // A normal start creates the log and writes nothing into it.
    QVERIFY(QFile::exists(LogPath()));
    QCOMPARE(ReadFile(LogPath()), QByteArray());
    // The first window's own update check keeps the installation id in the
    // settings file when it builds its query: the reference copy is taken
    // once that check has ended, however slowly it ran.
    if (CStartupVersionCheck* check = first.dlg->StartupUpdate().VersionCheck())
        QTRY_VERIFY_WITH_TIMEOUT(check->Finished(), 60000);
    first.dlg->showMinimized();
    QTRY_VERIFY(first.dlg->isMinimized());
    const bool hadSettings = QFile::exists(SettingsFile());
    const QByteArray settings = ReadFile(SettingsFile());

    QProcess second;
    // Whatever the program says on stderr (a sanitizer's report, say) shows
    // in this test's output.
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(ProgramPath(), {});
    QVERIFY(second.waitForStarted(10000));
    // The first window answers from its event loop while the second waits.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QVERIFY(!first.dlg->isMinimized());
    QVERIFY(first.dlg->isVisible());
    QCOMPARE(ReadFile(LogPath()), QByteArray("\r\nInit Instance-----Instance already exists"));
    QCOMPARE(QFile::exists(SettingsFile()), hadSettings);
    QCOMPARE(ReadFile(SettingsFile()), settings);
    first.Close();
}

void StartupTest::secondStartWithoutWindowLogsBothAndStarts()
{
    // The first instance holds the lock but has no window yet.
    CQuillexApp firstApp(uitest::BinDir());
    CQuillexStartup firstStartup(firstApp);
    QVERIFY(firstStartup.InitInstance());

    CQuillexApp secondApp(uitest::BinDir());
    CQuillexStartup secondStartup(secondApp);
    QVERIFY(secondStartup.InitInstance());
    QVERIFY(!secondStartup.HandedOver());
    QCOMPARE(ReadFile(LogPath()), QByteArray("\r\nInit Instance-----Instance already exists\r\nfind maindlg failed"));
}

void StartupTest::staleLockOfKilledInstanceDoesNotBlock()
{
    QProcess killed;
    killed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    killed.start(ProgramPath(), {});
    QVERIFY(killed.waitForStarted(10000));
    const std::string server = QFile::encodeName(CSingleInstance(AppDataDir()).SocketPath()).toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 LocalSocket probe;
                                 return probe.Connect(server, 200);
                             }()),
                             30000);
    killed.kill();
    QVERIFY(killed.waitForFinished(10000));
    QVERIFY(QFile::exists(ProductFolder() + QStringLiteral("/quillex.lock")));

    WindowSession s;
    QVERIFY(s.Start());
    QCOMPARE(ReadFile(LogPath()), QByteArray());
    QVERIFY(s.startup->SingleInstance().IsListening());
    s.Close();
    // What the killed program left of the job protocol goes with this run.
    for (const QString& name : NamedObjects())
        QFile::remove(QStringLiteral("/dev/shm/") + name);
}

void StartupTest::audioOnlyFollowsStoredCategory_data()
{
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<int>("audioOnly");
    QTest::newRow("audio category") << "IDS_GENERAL_AUDIO" << 1;
    QTest::newRow("contains it") << "MY_IDS_GENERAL_AUDIO_2" << 1;
    QTest::newRow("lower case") << "ids_general_audio" << 0;
    QTest::newRow("video") << "IDS_GENERAL_VIDEO" << 0;
    QTest::newRow("none") << "" << 0;
}

void StartupTest::audioOnlyFollowsStoredCategory()
{
    QFETCH(QString, deviceType);
    QFETCH(int, audioOnly);
    {
        auto store = OpenProductKey();
        store->beginGroup(QStringLiteral("Tovo"));
        store->setValue(QStringLiteral("Device Type"), deviceType);
        store->endGroup();
    }
    CQuillexApp app(uitest::BinDir());
    CQuillexStartup startup(app);
    QVERIFY(startup.InitInstance());
    QCOMPARE(app.m_audioOnly, audioOnly);
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
