// The pages the update windows open, from the running program: the new-version
// notice after a real start-up check against a local update server, its link
// clicked through the window system while the main window runs modally, and
// Download in the update window of Help > Check for Updates. Both go through
// the main window's desktop opener and tell the user when no program opens
// the page.
#include "uisupport/LocalHttpServer.h"
#include "uisupport/UiTestEnv.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/mainwindow/CStartupUpdate.h"
#include "ui/update/CNewUpdateDlg.h"
#include "ui/update/CUpdateDialog.h"
#include "ui/update/StartupVersionCheck.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace uitest;

namespace {

const char* const kNewerReply =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><rixoversion>3.0.0.600</rixoversion>"
    "<rixoversionchangelog>Faster MP4\nNew profiles</rixoversionchangelog></html>";

const QString kNoBrowserEnglish = QStringLiteral("Cannot find a program to open this web page.");
const QString kNoBrowserGerman =
    QString::fromUtf8("Es wurde kein Programm gefunden, das diese Webseite \u00f6ffnen kann.");

// The program starts in `language`: the entry of its Language menu, which
// lists the language files by name, is the one chosen.
void StartIn(CQuillexApp& app, const QString& language)
{
    const QStringList files = QDir(BinDir() + QStringLiteral("/Languages"))
                                  .entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    app.m_selectedLanguage = int(files.indexOf(language + QStringLiteral(".ini")));
}

}  // namespace

class UpdatePagesTest : public QObject {
    Q_OBJECT
public slots:
    // A page that went around the window's opener, straight to the desktop.
    void Leaked(const QUrl& url) { m_leaked << url; }

private slots:
    void initTestCase()
    {
        SafeHome();
        LoadStyleSheet();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Leaked");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Leaked");
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    void init()
    {
        m_leaked.clear();
        ForgetPendingAnswers();
    }

    void noticeLinkOpensTheHomePageOrTellsWhyNot_data();
    void noticeLinkOpensTheHomePageOrTellsWhyNot();
    void downloadOpensItsPageOrTellsWhyNot_data();
    void downloadOpensItsPageOrTellsWhyNot();

private:
    QList<QUrl> m_leaked;
};

void UpdatePagesTest::noticeLinkOpensTheHomePageOrTellsWhyNot_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("opens");  // whether a program takes the page
    QTest::addColumn<QString>("told");
    QTest::newRow("English, a browser") << "English" << true << QString();
    QTest::newRow("English, no browser") << "English" << false << kNoBrowserEnglish;
    QTest::newRow("German, a browser") << "German" << true << QString();
    QTest::newRow("German, no browser") << "German" << false << kNoBrowserGerman;
}

// The program started with "Check Update" on finds 3.0.0.600 on the update
// server and slides the notice in. Its link, clicked as a user clicks it
// while the main window runs as the program runs it (modally), opens the
// home page, or says that no program opens it.
void UpdatePagesTest::noticeLinkOpensTheHomePageOrTellsWhyNot()
{
    QFETCH(QString, language);
    QFETCH(bool, opens);
    QFETCH(QString, told);
    LocalHttpServer server(LocalHttpServer::Mode::Reply, kNewerReply);
    qputenv("QUILLEX_UPDATE_HOST", server.HostValue().c_str());
    WindowSession s(kAllSeams & ~kPrompter);  // the program's own message boxes
    s.runModally = true;
    QVERIFY(s.Start([&language](CQuillexApp& app) {
        app.m_checkUpdate = 1;
        StartIn(app, language);
    }));
    s.opener.opens = opens;
    QVERIFY2(
        WaitFor(
            [&] {
                const QPointer<CNewUpdateDlg> notice = s.dlg->StartupUpdate().UpdateNotice();
                return notice && notice->IsSlidIn();
            },
            30000),
        qPrintable(QStringLiteral("no notice; the server was asked %1 time(s), the check found \"%2\"")
                       .arg(server.Requests().size())
                       .arg(s.dlg->StartupUpdate().VersionCheck() ? s.dlg->StartupUpdate().VersionCheck()->NewVersion()
                                                                  : QStringLiteral("(no check)"))));
    QCOMPARE(s.dlg->StartupUpdate().VersionCheck()->NewVersion(), QStringLiteral("3.0.0.600"));
    const QPointer<CNewUpdateDlg> notice = s.dlg->StartupUpdate().UpdateNotice();
    QVERIFY2(notice, "the notice closed on its timer before the test could click");
    const QString screen = QStringLiteral("new_version_notice_") + language;
    QVERIFY(!SaveScreen(notice, screen).isEmpty());
    const QString cut = CutOffLabel(notice);
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut off: \"%1\" (%2)").arg(cut, screen)));

    QString shown;
    if (!opens)
        AnswerBox(QMessageBox::Ok, &shown, QStringLiteral("no_program_new_version_notice_") + language);
    ClickThroughWindow(notice->LinkLabel());
    QVERIFY2(WaitFor([&] { return !s.opener.urls.isEmpty(); }, 20000), "the click on the link opened nothing");
    QCOMPARE(s.opener.urls, QList<QUrl>{QUrl(QString::fromLatin1(kHomePageUrl))});
    if (!opens)
        QVERIFY2(WaitFor([&] { return !shown.isEmpty(); }, 20000), "no message");
    else
        QTest::qWait(300);  // a message, were there one, would be up by now
    QCOMPARE(shown, told);
    QVERIFY2(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == s.dlg.get(),
             "a box is still open");
    QVERIFY2(m_leaked.isEmpty(), qPrintable(QUrl::toStringList(m_leaked).join(u' ')));
    if (notice)
        notice->close();
    s.Close();
}

void UpdatePagesTest::downloadOpensItsPageOrTellsWhyNot_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("told");
    QTest::newRow("English, a browser") << "English" << true << QString();
    QTest::newRow("English, no browser") << "English" << false << kNoBrowserEnglish;
    QTest::newRow("German, no browser") << "German" << false << kNoBrowserGerman;
}

// Help > Check for Updates finds 3.0.0.600; Download opens the download page
// through the window's opener and closes the window. With no program for the
// page the user is told, over the update window, which stays open: Close
// then leaves it.
void UpdatePagesTest::downloadOpensItsPageOrTellsWhyNot()
{
    QFETCH(QString, language);
    QFETCH(bool, opens);
    QFETCH(QString, told);
    LocalHttpServer server(LocalHttpServer::Mode::Reply, kNewerReply);
    qputenv("QUILLEX_UPDATE_HOST", server.HostValue().c_str());
    WindowSession s(kAllSeams & ~kPrompter);
    s.runModally = true;
    QVERIFY(s.Start([&language](CQuillexApp& app) {
        app.m_checkUpdate = 0;
        StartIn(app, language);
    }));
    s.opener.opens = opens;

    bool dialogShown = false;
    bool stayed = false;
    QString shown;
    QString failure;
    OnModal(QStringLiteral("UpdateDialog"), [&](QWidget* modal) {
        dialogShown = true;
        auto* dialog = static_cast<CUpdateDialog*>(modal);
        if (!WaitFor([&] { return dialog->DownloadButton()->isEnabled(); }, 30000)) {
            failure = QStringLiteral("Download stayed disabled; the window says \"%1\"")
                          .arg(dialog->CurrentOperationLabel()->text());
            QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
            return;
        }
        if (!opens) {
            AnswerBox(QMessageBox::Ok, &shown, QStringLiteral("no_program_update_download_") + language);
            QTest::mouseClick(dialog->DownloadButton(), Qt::LeftButton);
            if (!WaitFor([&] { return !shown.isEmpty(); }, 20000))
                failure = QStringLiteral("no message after Download");
            stayed = dialog->isVisible();
            SaveScreen(dialog, QStringLiteral("update_dialog_after_no_program_") + language);
            if (dialog->isVisible())
                QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog->DownloadButton(), Qt::LeftButton);
        }
    });
    ClickMenu(s.dlg->MainMenu()->MenuBar(), s.dlg->findChild<QMenu*>(QStringLiteral("helpMenu")),
              s.dlg->MainMenu()->Command(CQuillexDlg::ID_HELP_CHECK_UPDATE));
    QVERIFY2(
        WaitFor(
            [&] {
                return dialogShown &&
                       (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == s.dlg.get());
            },
            60000),
        qPrintable(dialogShown ? QStringLiteral("the update window stays open") : QStringLiteral("no update window")));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(s.opener.urls, QList<QUrl>{QUrl(QString::fromLatin1(kDownloadPageUrl))});
    QCOMPARE(shown, told);
    if (!opens)
        QVERIFY2(stayed, "the update window closed before the user could read why nothing opened");
    QVERIFY2(m_leaked.isEmpty(), qPrintable(QUrl::toStringList(m_leaked).join(u' ')));
    s.Close();
}

QTEST_MAIN(UpdatePagesTest)
#include "UpdatePagesTest.moc"
