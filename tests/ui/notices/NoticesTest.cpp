// The slide-in notices on screen: the conversion notice and the new-version
// notice slide in at the bottom-right corner of the work area without taking
// the focus, their links open what they should, and they close and delete
// themselves after their time.
#include "uisupport/LocalHttpServer.h"
#include "uisupport/UiTestEnv.h"
#include "common/ThreadLib.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "ui/notices/CConversionNotification.h"
#include "ui/update/CNewUpdateDlg.h"
#include "ui/notices/CSlideIn.h"
#include "ui/update/CUpdateDialog.h"
#include "ui/update/StartupVersionCheck.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdlib>

// Shows the new-version notice when the start-up check says so, as the main
// window does.
class NoticeWindow : public QObject {
    Q_OBJECT
public:
    QPointer<CNewUpdateDlg> notice;
    bool event(QEvent* e) override
    {
        if (e->type() == MessageEventType(WM_NEW_VERSION_AVAILABLE)) {
            notice = new CNewUpdateDlg();
            notice->ShowNotification();
            return true;
        }
        return QObject::event(e);
    }
};

class NoticesTest : public QObject {
    Q_OBJECT
public slots:
    void OpenUrl(const QUrl& url) { m_opened << url; }

private slots:
    void initTestCase()
    {
        // No file manager answers here: revealing falls back to the folder.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        m_app = std::make_unique<CQuillexApp>(uitest::BinDir());
        m_app->SetLanguageFile(QStringLiteral("English"));
        QVERIFY(ThreadLibInit() != 0);
        for (const char* scheme : {"https", "http", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "OpenUrl");
    }

    void cleanupTestCase()
    {
        for (const char* scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void conversionNotificationSlidesInOpensTheCurrentFolderAndCloses()
    {
        QTemporaryDir first, second;
        const QString output = first.filePath(QStringLiteral("clip.mp4"));
        QFile file(output);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString currentFolder = first.path();

        QWidget mainWindow;
        mainWindow.resize(300, 200);
        mainWindow.show();
        mainWindow.activateWindow();
        QPointer<CConversionNotification> notice = new CConversionNotification();
        notice->SetFileName(QStringLiteral("clip.mp4"));
        notice->SetOutputFile(output);
        notice->SetOutputFolderSource([&currentFolder] { return currentFolder; });
        const Qt::WindowFlags flags = notice->windowFlags();
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));

        notice->ShowNotification(2);
        QVERIFY(notice->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(notice->IsSlidIn(), 3000);
        // The offscreen platform activates every window it shows; a real X
        // server honours the notice's refusal of the focus.
        if (QGuiApplication::platformName() == QStringLiteral("xcb"))
            QVERIFY(QApplication::activeWindow() != notice);
        CheckRestingPlace(notice);
        QCOMPARE(notice->FileNameLabel()->text(), QStringLiteral("clip.mp4"));
        QVERIFY(!uitest::SaveScreen(notice, QStringLiteral("conversion_notification")).isEmpty());

        // The link shows the output folder current at the click.
        m_opened.clear();
        QTest::mouseClick(notice->LinkLabel(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 1, 5000);
        QCOMPARE(QDir::cleanPath(m_opened[0].toLocalFile()), QDir::cleanPath(first.path()));
        currentFolder = second.path();
        QTest::mouseClick(notice->LinkLabel(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 2, 5000);
        QCOMPARE(QDir::cleanPath(m_opened[1].toLocalFile()), QDir::cleanPath(second.path()));

        // After its time it slides out, closes and deletes itself.
        QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), 8000);
    }

    void conversionNotificationWithOptionTimeZeroClosesRightAfterSlidingIn()
    {
        QPointer<CConversionNotification> notice = new CConversionNotification();
        QElapsedTimer clock;
        clock.start();
        notice->ShowNotification(0);
        QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), 5000);
        if (CSlideIn::CanPlaceWindows())
            QVERIFY(clock.elapsed() >= 2 * CSlideIn::kSlideMs - 100);
    }

    void newVersionFoundAtStartUpShowsTheNotice()
    {
        LocalHttpServer server(LocalHttpServer::Mode::Reply,
                               "HTTP/1.1 200 OK\r\n\r\n<rixoversion>3.0.0.600</rixoversion>");
        qputenv("QUILLEX_UPDATE_HOST", server.HostValue().c_str());
        CConvertService service;
        NoticeWindow window;
        CStartupVersionCheck check(&window, &service);
        QVERIFY(check.Start());
        QTRY_VERIFY_WITH_TIMEOUT(!window.notice.isNull(), 35000);
        QPointer<CNewUpdateDlg> notice = window.notice;
        QElapsedTimer shown;
        shown.start();
        QVERIFY(notice->isVisible());
        QVERIFY(notice->windowFlags().testFlag(Qt::Tool));
        QVERIFY(notice->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QTRY_VERIFY_WITH_TIMEOUT(notice->IsSlidIn(), 3000);
        CheckRestingPlace(notice);
        QVERIFY(!uitest::SaveScreen(notice, QStringLiteral("new_version_notice")).isEmpty());

        // The link opens the home page and leaves the notice in place.
        m_opened.clear();
        QTest::mouseClick(notice->LinkLabel(), Qt::LeftButton);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].toString(), QString::fromLatin1(kHomePageUrl));
        QVERIFY(!notice.isNull() && notice->isVisible());

        // Gone about ten seconds after it appeared.
        QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), 16000);
        QVERIFY(shown.elapsed() >= CNewUpdateDlg::kCloseAfterMs - 500);
    }

    void textsFitInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("German") << "German";
        QTest::newRow("French") << "French";
    }

    void textsFitInEveryLanguage()
    {
        QFETCH(QString, language);
        m_app->SetLanguageFile(language);
        // With the skin, as the program shows them: its fonts are the ones
        // that must fit.
        uitest::LoadStyleSheet();
        const auto checkFits = [](QWidget* window) {
            // Measured as shown: with the style sheet's fonts.
            window->ensurePolished();
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->text().isEmpty() || label->wordWrap())
                    continue;
                const int needed = label->fontMetrics().horizontalAdvance(label->text());
                QVERIFY2(needed <= label->contentsRect().width(), qPrintable(label->text()));
                QVERIFY2(window->rect().contains(label->geometry()), qPrintable(label->text()));
            }
            const QString cut = uitest::CutOffButton(window);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        };
        QPointer<CConversionNotification> done = new CConversionNotification();
        done->SetFileName(QStringLiteral("holiday-video.avi"));
        checkFits(done);
        // The link keeps its own look under the skin: blue, 11 pixels.
        QCOMPARE(done->LinkLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(done->LinkLabel()->font().pixelSize(), 11);
        uitest::SaveScreen(done, QStringLiteral("conversion_notification_") + language);
        delete done;
        QPointer<CNewUpdateDlg> notice = new CNewUpdateDlg();
        checkFits(notice);
        uitest::SaveScreen(notice, QStringLiteral("new_version_notice_") + language);
        delete notice;
        // The update dialog's captions, while it checks a server that never answers.
        LocalHttpServer server(LocalHttpServer::Mode::Silent);
        qputenv("QUILLEX_UPDATE_HOST", server.HostValue().c_str());
        CUpdateDialog dialog;
        dialog.show();
        checkFits(&dialog);
        uitest::SaveScreen(&dialog, QStringLiteral("update_dialog_") + language);
        dialog.reject();
        m_app->SetLanguageFile(QStringLiteral("English"));
        qApp->setStyleSheet(QString());
    }

private:
    static void CheckRestingPlace(QWidget* notice)
    {
        if (!CSlideIn::CanPlaceWindows())
            return;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = notice->frameGeometry();
        QCOMPARE(frame.right(), area.right());
        QCOMPARE(frame.bottom(), area.bottom());
    }

    std::unique_ptr<CQuillexApp> m_app;
    QList<QUrl> m_opened;
};

QTEST_MAIN(NoticesTest)
#include "NoticesTest.moc"
