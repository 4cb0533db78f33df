// The update checks against a real HTTP server on 127.0.0.1: the request's
// bytes, every outcome in the update dialog, and the silent start-up check.
#include "uisupport/LocalHttpServer.h"
#include "uisupport/UiTestEnv.h"
#include "common/ThreadLib.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/InstallGuid.h"
#include "core/LangString.h"
#include "core/VersionInfo.h"
#include "ui/update/CUpdateDialog.h"
#include "ui/update/StartupVersionCheck.h"
#include "ui/update/VersionQuery.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <cstdlib>

namespace {

// Frames one HTTP/1.1 chunk as its size in hex, CRLF, the data and CRLF. For example, "<rixover"
// is 8 bytes and becomes "8\r\n<rixover\r\n".
std::string Chunk(const std::string& s)
{
    char size[16];
    std::snprintf(size, sizeof size, "%zx", s.size());
    return std::string(size) + "\r\n" + s + "\r\n";
}

// The status line and one header, ending with the blank line, so a body can be appended directly.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";

// A full 200 reply with the given version, a link and a change log that has a newline and markup.
// The tests expect the change log shown with its tags as literal text, and expect the link never
// opened.
std::string VersionReply(const std::string& version)
{
    return kOk + "<html><RIXOVERSION>" + version +
           "</RIXOVERSION><rixoversionlink>http://127.0.0.1:1/setup.exe</rixoversionlink>"
           "<RixoVersionChangeLog>Faster <b>MP4</b>\nNew profiles</RixoVersionChangeLog></html>";
}

// Points every version query made after this call at the local server through QUILLEX_UPDATE_HOST.
// It must run before the dialog or query is created.
void PointAt(const LocalHttpServer& server)
{
    qputenv("QUILLEX_UPDATE_HOST", server.HostValue().c_str());
}

}  // namespace

// Counts WM_NEW_VERSION_AVAILABLE as the main window would receive it.
class MessageCounter : public QObject {
    Q_OBJECT
public:
    int count = 0;
    // Swallows and counts events of the WM_NEW_VERSION_AVAILABLE type. Every other event goes to
    // QObject as usual.
    bool event(QEvent* e) override
    {
        if (e->type() == MessageEventType(WM_NEW_VERSION_AVAILABLE)) {
            ++count;
            return true;
        }
        return QObject::event(e);
    }
};

// Each test starts its own server. The http and https URL handlers send every opened link to
// OpenUrl, so the tests can check which page Download opens.
class UpdateCheckTest : public QObject {
    Q_OBJECT
public slots:
    // Named by string in setUrlHandler, so it must stay a slot with this signature.
    void OpenUrl(const QUrl& url) { m_opened << url; }

private slots:
    void initTestCase()
    {
        uitest::SafeHome();
        m_app = std::make_unique<CQuillexApp>(uitest::BinDir());
        m_app->SetLanguageFile(QStringLiteral("English"));
        QVERIFY(ThreadLibInit() != 0);
        // Registered for both schemes, so no link of either kind reaches a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "OpenUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "OpenUrl");
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    void requestBytesAreExact()
    {
        LocalHttpServer server(LocalHttpServer::Mode::Reply, kOk);
        PointAt(server);
        const VersionQueryOutcome outcome = RunVersionQuery({});
        QCOMPARE(int(outcome.result), int(VersionQueryResult::Reply));
        server.Stop();
        const std::vector<std::string> requests = server.Requests();
        QCOMPARE(requests.size(), size_t(1));
        const QString expected = QStringLiteral("GET /quillex/version.php?g=") + GetInstallGuid() +
                                 QStringLiteral("&i=quillex_en&v=3.0.0.562&p=rixo&s=") + GetOsVersionString() +
                                 QStringLiteral("&t=0 HTTP/1.1\nHost: 127.0.0.1:") + QString::number(server.Port()) +
                                 QStringLiteral(
                                     "\nAccept: */*\nRange: bytes= 0-\nPragma: no-cache\n"
                                     "Cache-Control: no-cache\nConnection: close\n\n");
        QCOMPARE(QString::fromStdString(requests[0]), expected);
        // Thirty-six characters is the hyphenated textual form of a GUID.
        QCOMPARE(GetInstallGuid().size(), 36);
    }

    // Each row gives the server mode (-1 means no server, a refused connection), the raw reply
    // bytes, the expected operation label, latest version and change log, whether Download is
    // enabled, and a screenshot name ("" for none).
    void manualCheck_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("download");
        QTest::addColumn<QString>("screen");
        const QString done = QStringLiteral("Done.");
        const QString error = QStringLiteral("Network error. Try again later!");
        const QString upToDate = QStringLiteral("Your software is up to date!");
        const QString changeLog = QStringLiteral("Faster <b>MP4</b>\nNew profiles");
        const int reply = int(LocalHttpServer::Mode::Reply);
        QTest::newRow("newer") << reply << QByteArray::fromStdString(VersionReply("3.0.0.563B")) << done << "3.0.0.563B"
                               << changeLog << true << "update_dialog_newer";
        QTest::newRow("same") << reply << QByteArray::fromStdString(VersionReply("3.0.0.562")) << done << "3.0.0.562"
                              << upToDate << false << "update_dialog_up_to_date";
        QTest::newRow("older") << reply << QByteArray::fromStdString(VersionReply("3.0.0.561")) << done << "3.0.0.561"
                               << upToDate << false << "";
        // Only a closing tag: no version is read, yet the check ends with "Done." and up to date.
        QTest::newRow("no version tag") << reply << QByteArray::fromStdString(kOk + "</rixoversion>") << done << ""
                                        << upToDate << false << "";
        // clang-format off
        QTest::newRow("404") << reply
                             << QByteArray::fromStdString("HTTP/1.1 404 Not Found\r\n\r\n<rixoversion>3.0.0.563</rixoversion>")
                             << error << "" << "" << false << "update_dialog_network_error";
        // clang-format on
        QTest::newRow("301") << reply
                             << QByteArray("HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1:1/\r\n\r\n")
                             << error << ""
                             << "" << false << "";
        // A body with no status line at all counts as a network error.
        QTest::newRow("not http") << reply << QByteArray("<rixoversion>3.0.0.563</rixoversion>") << error << ""
                                  << "" << false << "";
        // The version tag and the change log are split across chunks ("<rixover" + "sion>", "Tw" +
        // "o"), so the test passes only if chunk data is joined before the tags are searched.
        const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunk("<rixover") +
                                    Chunk("sion>3.0.0.563</rixoversion><rixoversionchangelog>One\nTw") +
                                    Chunk("o</rixoversionchangelog>") + "0\r\n\r\n";
        QTest::newRow("chunked") << reply << QByteArray::fromStdString(chunked) << done << "3.0.0.563"
                                 << "One\nTwo" << true << "";
        QTest::newRow("10 MB") << int(LocalHttpServer::Mode::Flood)
                               << QByteArray::fromStdString(kOk + "<rixoversion>3.0.0.563</rixoversion>") << done
                               << "3.0.0.563"
                               << "" << true << "";
        // clang-format off
        QTest::newRow("tag behind 64 KiB")
            << reply << QByteArray::fromStdString(kOk + std::string(70000, ' ') + "<rixoversion>3.0.0.563</rixoversion>")
            << done << "" << upToDate << false << "";
        // The server accepts the connection but never answers, so the check gives up with a
        // network error.
        QTest::newRow("never answers") << int(LocalHttpServer::Mode::Silent) << QByteArray() << error << "" << ""
                                       << false << "";
        // Points the check at ClosedLoopbackPort(), so the connection is refused.
        QTest::newRow("refused") << -1 << QByteArray() << error << "" << "" << false << "";
        // clang-format on
    }

    void manualCheck()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, reply);
        QFETCH(QString, operation);
        QFETCH(QString, latest);
        QFETCH(QString, log);
        QFETCH(bool, download);
        QFETCH(QString, screen);

        std::unique_ptr<LocalHttpServer> server;
        if (mode >= 0) {
            server = std::make_unique<LocalHttpServer>(LocalHttpServer::Mode(mode), reply.toStdString());
            PointAt(*server);
        } else {
            // No server runs for this row. The host is a loopback port from ClosedLoopbackPort(),
            // so the connect is refused.
            qputenv("QUILLEX_UPDATE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(ClosedLoopbackPort()));
        }
        m_opened.clear();
        QElapsedTimer clock;
        clock.start();
        CUpdateDialog dialog;
        dialog.show();
        // The installed version is shown right away, and Download stays disabled until a newer
        // version is found.
        QCOMPARE(dialog.InstalledVersionLabel()->text(), QStringLiteral("3.0.0.562"));
        QVERIFY(!dialog.DownloadButton()->isEnabled());
        // Against a silent server the label still reads "Ready." just after show(), which gives
        // the screenshot of the waiting state.
        if (mode == int(LocalHttpServer::Mode::Silent)) {
            QCOMPARE(dialog.CurrentOperationLabel()->text(), QStringLiteral("Ready."));
            uitest::SaveScreen(&dialog, QStringLiteral("update_dialog_checking"));
        }
        // Every outcome, including the silent server, must replace "Ready." within 31 s of the
        // dialog's creation.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.CurrentOperationLabel()->text() != QStringLiteral("Ready."), 35000);
        QVERIFY2(clock.elapsed() < 31000, "the check must end within 30 s");
        if (mode == int(LocalHttpServer::Mode::Silent))
            QVERIFY(clock.elapsed() >= 4000);  // one receive's wait of 5 s
        QCOMPARE(dialog.CurrentOperationLabel()->text(), operation);
        QCOMPARE(dialog.LatestVersionLabel()->text(), latest);
        // The change log is compared only when a log is expected or the check succeeded.
        // Network-error rows with no expected log skip this comparison.
        if (!log.isEmpty() || operation == QStringLiteral("Done."))
            QCOMPARE(dialog.ChangeLogEdit()->toPlainText(), log.isEmpty() ? QString() : log);
        QCOMPARE(dialog.DownloadButton()->isEnabled(), download);
        if (!screen.isEmpty())
            QVERIFY(!uitest::SaveScreen(&dialog, screen).isEmpty());
        // Download opens kDownloadPageUrl and accepts the dialog. Otherwise Close rejects it and
        // opens nothing.
        if (download) {
            // Download opens the fixed page, never the reply's link.
            QTest::mouseClick(dialog.DownloadButton(), Qt::LeftButton);
            QCOMPARE(m_opened.size(), 1);
            QCOMPARE(m_opened[0].toString(), QString::fromLatin1(kDownloadPageUrl));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        } else {
            QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
            QVERIFY(m_opened.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }

    // Every state of the dialog shows all of its texts in every language:
    // waiting, a newer version, up to date, and the network error.
    void everyStateShowsItsWholeText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state");
        // Three languages times four states gives twelve rows, named like "English ready".
        for (const char* language : {"English", "French", "German"})
            for (const char* state : {"ready", "newer", "up_to_date", "network_error"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(language), QLatin1String(state))))
                    << QString::fromLatin1(language) << QString::fromLatin1(state);
    }

    void everyStateShowsItsWholeText()
    {
        QFETCH(QString, language);
        QFETCH(QString, state);
        m_app->SetLanguageFile(language);
        // Restores English even when a failing check returns early from this function, so later
        // rows and tests start in English.
        const auto english = qScopeGuard([this] { m_app->SetLanguageFile(QStringLiteral("English")); });
        // Reads a key from the QuillexUpdateDialog section of the current language file, falling
        // back to the English text given. IDS_NETWORK_ERROR and IDS_DONE pass "" as their
        // fallback.
        const auto text = [this](const char* key, const char* english) {
            return LoadLangString(QStringLiteral("QuillexUpdateDialog"), QString::fromLatin1(key),
                                  QString::fromLatin1(english), m_app->GetLanguagePath());
        };
        const QString ready = text("IDS_READY", "Ready.");

        std::unique_ptr<LocalHttpServer> server;
        if (state == QLatin1String("ready"))
            server = std::make_unique<LocalHttpServer>(LocalHttpServer::Mode::Silent);
        else if (state == QLatin1String("newer"))
            server = std::make_unique<LocalHttpServer>(LocalHttpServer::Mode::Reply, VersionReply("3.0.0.563"));
        else if (state == QLatin1String("up_to_date"))
            server = std::make_unique<LocalHttpServer>(LocalHttpServer::Mode::Reply, VersionReply("3.0.0.562"));
        // The network_error state starts no server, so its host is a closed loopback port.
        if (server)
            PointAt(*server);
        else
            qputenv("QUILLEX_UPDATE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(ClosedLoopbackPort()));

        // Measured and shown with the program's skin.
        uitest::LoadStyleSheet();
        CUpdateDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QString expected = ready;
        if (state == QLatin1String("ready")) {
            // In the ready state the server never answers. Waiting for its request ensures the
            // check is under way while the label still reads "Ready.".
            QTRY_VERIFY_WITH_TIMEOUT(server->Requests().size() == 1, 10000);
        } else {
            expected = state == QLatin1String("network_error") ? text("IDS_NETWORK_ERROR", "") : text("IDS_DONE", "");
            QTRY_VERIFY_WITH_TIMEOUT(dialog.CurrentOperationLabel()->text() != ready, 35000);
        }
        QCOMPARE(dialog.CurrentOperationLabel()->text(), expected);
        const QString screen = QStringLiteral("update_dialog_state_%1_%2").arg(state, language.toLower());
        QVERIFY(!uitest::SaveScreen(&dialog, screen).isEmpty());
        // Each helper returns the text of a label or button drawn too small for its text, or an
        // empty string if none is.
        const QString cutLabel = uitest::CutOffLabel(&dialog);
        QVERIFY2(cutLabel.isEmpty(), qPrintable(QStringLiteral("cut off: \"%1\" (%2)").arg(cutLabel, screen)));
        const QString cutButton = uitest::CutOffButton(&dialog);
        QVERIFY2(cutButton.isEmpty(), qPrintable(QStringLiteral("cut off: \"%1\" (%2)").arg(cutButton, screen)));
        // The change log keeps its place above the state's row.
        QVERIFY(dialog.ChangeLogEdit()->geometry().bottom() < dialog.CurrentOperationLabel()->geometry().top());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // The server keeps sending slowly. The query must stop within two seconds before and three
    // seconds after kVersionCheckSeconds, and it still reports a 200 reply.
    void aServerThatTricklesIsCutAtTheBound()
    {
        LocalHttpServer server(LocalHttpServer::Mode::Trickle, kOk);
        PointAt(server);
        QElapsedTimer clock;
        clock.start();
        const VersionQueryOutcome outcome = RunVersionQuery({});
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= (kVersionCheckSeconds - 2) * 1000, qPrintable(QString::number(took)));
        QVERIFY2(took < (kVersionCheckSeconds + 3) * 1000, qPrintable(QString::number(took)));
        QCOMPARE(int(outcome.result), int(VersionQueryResult::Reply));
        QCOMPARE(outcome.httpStatus, 200);
    }

    // Escape during a silent wait must close the dialog within 2.5 s. By then the check thread has
    // ended and g_updateCancelled is 1.
    void escapeEndsAWaitingCheckAtOnce()
    {
        LocalHttpServer server(LocalHttpServer::Mode::Silent);
        PointAt(server);
        CUpdateDialog dialog;
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(server.Requests().size() == 1, 10000);
        const uint32_t thread = dialog.CheckThreadId();
        QVERIFY(thread != 0);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(clock.elapsed() < 2500);
        QCOMPARE(ThreadExists(thread), 0);
        QCOMPARE(g_updateCancelled.load(), 1);
        // Nothing reaches the closed dialog afterwards.
        QTest::qWait(300);
        // After 300 ms the label still reads "Ready.", so the cancelled check left the closed
        // dialog's text unchanged.
        QCOMPARE(dialog.CurrentOperationLabel()->text(), QStringLiteral("Ready."));
    }

    // posted is the number of notifications expected, and version is the expected NewVersion().
    // The capital B comes back lower-cased, and same or older versions are reported without a
    // notification.
    void startupCheck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("posted");
        QTest::addColumn<QString>("version");
        QTest::newRow("newer, capitals") << QByteArray::fromStdString(VersionReply("3.0.0.563B")) << 1 << "3.0.0.563b";
        QTest::newRow("same") << QByteArray::fromStdString(VersionReply("3.0.0.562")) << 0 << "3.0.0.562";
        QTest::newRow("older") << QByteArray::fromStdString(VersionReply("3.0.0.561")) << 0 << "3.0.0.561";
        QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\n\r\n<rixoversion>3.0.0.563</rixoversion>") << 0
                             << "";
    }

    void startupCheck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, posted);
        QFETCH(QString, version);
        LocalHttpServer server(LocalHttpServer::Mode::Reply, reply.toStdString());
        PointAt(server);
        CConvertService service;
        MessageCounter window;
        CStartupVersionCheck check(&window, &service);
        QVERIFY(check.Start());
        QTRY_VERIFY_WITH_TIMEOUT(check.Finished(), 35000);
        // The notification is delivered as an event, so the event loop runs once more before the
        // count is read.
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QCOMPARE(window.count, posted);
        QCOMPARE(check.NewVersion(), version);
    }

    // Two ways to end a start-up check waiting on a silent server: the service's m_quit flag, and
    // CancelAndJoin. Each must finish within 3 s, and neither may post a notification.
    void startupCheckEndsOnQuitAndOnCancel()
    {
        LocalHttpServer server(LocalHttpServer::Mode::Silent);
        PointAt(server);
        CConvertService service;
        MessageCounter window;
        {
            CStartupVersionCheck check(&window, &service);
            QVERIFY(check.Start());
            QTRY_VERIFY_WITH_TIMEOUT(server.Requests().size() == 1, 10000);
            QElapsedTimer clock;
            clock.start();
            service.m_quit.store(1);
            QTRY_VERIFY_WITH_TIMEOUT(check.Finished(), 3000);
            QVERIFY(clock.elapsed() < 3000);
        }
        // Cleared again, because the second check would otherwise see the quit flag still set.
        service.m_quit.store(0);
        {
            CStartupVersionCheck check(&window, &service);
            QVERIFY(check.Start());
            // The same server receives both checks' requests, so its count reaches two.
            QTRY_VERIFY_WITH_TIMEOUT(server.Requests().size() == 2, 10000);
            QElapsedTimer clock;
            clock.start();
            check.CancelAndJoin();
            QVERIFY(clock.elapsed() < 3000);
            QVERIFY(check.Finished());
            QCOMPARE(check.ThreadId(), 0u);
        }
        QTest::qWait(100);
        QCOMPARE(window.count, 0);
    }

private:
    // Created in initTestCase, and its language is switched by the per-language test.
    std::unique_ptr<CQuillexApp> m_app;
    // The URLs sent to OpenUrl. It is cleared at the start of each manualCheck row.
    QList<QUrl> m_opened;
};

QTEST_MAIN(UpdateCheckTest)
#include "UpdateCheckTest.moc"
