// The window's language, switched through its Language menu as a user does,
// with the real window, service and Tovo workers: Qt's own texts (the file
// chooser, the close question's buttons) follow it, and the profile summary
// keeps the profile's own names of its codecs.
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"

#include "common/JobCodes.h"
#include "core/LangString.h"
#include "support/TestClips.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/mainwindow/COutputFolder.h"
#include "ui/mainwindow/CProfileView.h"
#include "ui/queue/CRixoListCtrl.h"
#include "uisupport/UiTestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace uitest;

namespace {

// What Qt's file chooser and the close question show in one language.
struct LanguageTexts {
    QString language;
    QString lookIn;     // Qt's file chooser, its labels and buttons
    QString fileName;
    QString open;
    QString cancel;
    QString yes;        // the close question's buttons, from the language file
    QString no;
};

QString Lang(const CQuillexApp& app, const char* section, const char* key)
{
    return LoadLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString(), app.GetLanguagePath());
}

// A text as it reads, without its shortcut mark (Qt marks some of its texts
// in one language and not in another).
QString Plain(QString text)
{
    return text.remove(u'&');
}

bool RowIs(const WindowSession& s, int row, int status)
{
    return s.Status(row) == status;
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SafeHome(); }

    void init()
    {
        ForgetPendingAnswers();
        ClearUserData();
    }

    void qtOwnTextsFollowTheLanguageMenu();
    void summaryKeepsTheProfilesCodecNames();
    void aCloseAfterALanguageSwitchAsks_data();
    void aCloseAfterALanguageSwitchAsks();
};

// English, French, German and English again, each chosen in the Language
// menu of a window that converts: Qt's file chooser as Add Video Files opens
// it, and the close question answered No.
void LanguageTest::qtOwnTextsFollowTheLanguageMenu()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString clip = CopyPauseClip(dir.path() + QStringLiteral("/in/long.mp4"));
    // The real file chooser; stand-ins for the sound and the opener.
    WindowSession s(kSoundPlayer | kDesktopOpener);
    QVERIFY(s.StartForConversions([](CQuillexApp& app) {
        app.m_promptConverting = 1;
        app.m_showNotification = 0;
    }));
    // The session's end closes the window without the question.
    const auto noQuestionAtTheEnd = qScopeGuard([&s] { s.app->m_promptConverting = 0; });
    LoadStyleSheet();
    QVERIFY(DropFiles(s.List()->viewport(), {clip}));
    QCOMPARE(s.RowCount(), 1);
    // The output folder through the stand-in folder chooser.
    s.dlg->OutputFolder()->History()->SetFolderChooser(&s.chooser);
    s.ChooseOutputFolder(dir.path() + QStringLiteral("/out"));
    s.Click("startButton");
    QVERIFY2(WaitFor([&] { return RowIs(s, 0, JobStatus_Converting); }, 60000),
             qPrintable(QStringLiteral("row state %1").arg(s.Status(0))));

    // clang-format off
    const QList<LanguageTexts> languages = {
        {"English", "Look in:", "File &name:", "&Open", "Cancel", "Yes", "No"},
        {"French", "Voir dans :", "&Nom de fichier :", "Ouvrir", "Annuler", "Oui", "Non"},
        {"German", "Suchen in:", "Datei&name:", "Öffnen", "Abbrechen", "Ja", "Nein"},
        {"English", "Look in:", "File &name:", "&Open", "Cancel", "Yes", "No"},
    };
    // clang-format on
    int round = 0;
    for (const LanguageTexts& expected : languages) {
        ChooseLanguage(s.dlg.get(), expected.language);
        const QString suffix = u'_' + expected.language.toLower();
        const bool shoot = round++ < 3;

        LanguageTexts seen;
        OnNextModal([&](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            if (!chooser) {
                modal->close();
                return;
            }
            seen.lookIn = chooser->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
            seen.fileName = chooser->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
            auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            seen.open = buttons->button(QDialogButtonBox::Open)->text();
            seen.cancel = buttons->button(QDialogButtonBox::Cancel)->text();
            if (shoot)
                SaveScreen(chooser, QStringLiteral("language_file_chooser") + suffix);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        s.Click("addButton");
        QVERIFY2(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == s.dlg.get(),
                 "the file chooser stayed open");
        QCOMPARE(Plain(seen.lookIn), Plain(expected.lookIn));
        QCOMPARE(Plain(seen.fileName), Plain(expected.fileName));
        QCOMPARE(Plain(seen.open), Plain(expected.open));
        QCOMPARE(Plain(seen.cancel), Plain(expected.cancel));

        OnModal(QStringLiteral("closePrompt"), [&](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            seen.yes = box->button(QMessageBox::Yes)->text();
            seen.no = box->button(QMessageBox::No)->text();
            if (shoot)
                SaveScreen(box, QStringLiteral("language_close_question") + suffix);
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        s.dlg->close();
        QVERIFY(s.dlg->isVisible());
        QCOMPARE(seen.yes, expected.yes);
        QCOMPARE(seen.no, expected.no);
        QCOMPARE(seen.yes, Lang(*s.app, "PlayMesBox", "IDC_NOTICE_OK"));
        QCOMPARE(seen.no, Lang(*s.app, "PlayMesBox", "IDC_NOTICE_NO"));
    }
    QVERIFY(RowIs(s, 0, JobStatus_Converting));
}

// A conversion lower-cases the codec values of the profile it converts
// with; the summary still shows them as the profile writes them, after a
// language switch as after a restart in that language, and after the
// profile chooser was cancelled.
void LanguageTest::summaryKeepsTheProfilesCodecNames()
{
    WriteSetting(QStringLiteral("Device Type"), QStringLiteral("IDS_GENERAL_VIDEO"));
    WriteSetting(QStringLiteral("Brand"), QStringLiteral("IDS_BRAND_MP4"));
    WriteSetting(QStringLiteral("Model"), QStringLiteral("IDS_MODEL_MP4_H264"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString clip = CopyClip("h264_aac_640x360_25.mp4", dir.path() + QStringLiteral("/in/short.mp4"));

    QString switched;
    {
        WindowSession s;
        QVERIFY(s.Start([](CQuillexApp& app) {
            app.m_promptConverting = 0;
            app.m_showNotification = 0;
            app.m_closeWhenDone = 0;
        }));
        const QString before = s.dlg->ProfileView()->ProfileSummary();
        const QString details = before.mid(before.indexOf(u'['));
        QVERIFY2(details.contains(QLatin1String(",H264,")) && details.endsWith(QLatin1String(",AAC]")),
                 qPrintable(before));

        s.ChooseOutputFolder(dir.path() + QStringLiteral("/out"));
        s.AddFiles({clip});
        QCOMPARE(s.RowCount(), 1);
        s.Click("startButton");
        QVERIFY2(WaitFor([&] { return RowIs(s, 0, JobStatus_Completed); }, 120000),
                 qPrintable(QStringLiteral("row state %1").arg(s.Status(0))));

        ChooseLanguage(s.dlg.get(), QStringLiteral("French"));
        switched = s.dlg->ProfileView()->ProfileSummary();
        QCOMPARE(switched.mid(switched.indexOf(u'[')), details);

        // Cancel in the profile chooser keeps the profile and its summary.
        OnModal(QStringLiteral("OutputProfileDlg"), [](QWidget* chooser) {
            QTest::mouseClick(chooser->findChild<QAbstractButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        });
        QTest::mouseClick(s.Button("chooseProfileButton"), Qt::LeftButton);
        QCOMPARE(s.dlg->ProfileView()->ProfileSummary(), switched);
    }

    // The next start in French shows the very same line.
    WindowSession again;
    QVERIFY(again.Start());
    QCOMPARE(again.dlg->MainMenu()->LanguageNames().value(again.dlg->MainMenu()->LanguageIndex()),
             QStringLiteral("French"));
    QCOMPARE(again.dlg->ProfileView()->ProfileSummary(), switched);
}

void LanguageTest::aCloseAfterALanguageSwitchAsks_data()
{
    QTest::addColumn<int>("waitMs");
    QTest::newRow("at once") << 0;
    QTest::newRow("4 s later") << 4000;
}

// Three rows convert; the language is switched, and at once or a while
// later the window is closed from its title bar: the close question comes
// every time, No keeps the window and its conversions, Yes closes it.
void LanguageTest::aCloseAfterALanguageSwitchAsks()
{
    QFETCH(int, waitMs);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList clips;
    for (const char* name : {"one.mp4", "two.mp4", "three.mp4"})
        clips << CopyPauseClip(dir.path() + QStringLiteral("/in/") + QLatin1String(name));
    WindowSession s;
    QVERIFY(s.StartForConversions([](CQuillexApp& app) {
        app.m_promptConverting = 1;
        app.m_maxProcessNumber = 2;  // three rows at once
    }));
    const auto noQuestionAtTheEnd = qScopeGuard([&s] { s.app->m_promptConverting = 0; });
    s.ChooseOutputFolder(dir.path() + QStringLiteral("/out"));
    s.AddFiles(clips);
    QCOMPARE(s.RowCount(), 3);
    s.Click("startButton");
    QVERIFY2(WaitFor(
                 [&] {
                     return RowIs(s, 0, JobStatus_Converting) && RowIs(s, 1, JobStatus_Converting) &&
                            RowIs(s, 2, JobStatus_Converting);
                 },
                 60000),
             qPrintable(QStringLiteral("row states %1 %2 %3").arg(s.Status(0)).arg(s.Status(1)).arg(s.Status(2))));

    ChooseLanguage(s.dlg.get(), QStringLiteral("French"));
    if (waitMs > 0)
        QTest::qWait(waitMs);
    int asked = 0;
    OnModal(QStringLiteral("closePrompt"), [&](QWidget* modal) {
        ++asked;
        QTest::mouseClick(static_cast<QMessageBox*>(modal)->button(QMessageBox::No), Qt::LeftButton);
    });
    const bool closed = s.dlg->close();
    QVERIFY(!closed);
    QCOMPARE(asked, 1);
    QVERIFY(s.dlg->isVisible());
    QVERIFY(!s.dlg->IsShutDown());
    for (int row = 0; row < 3; ++row)
        QVERIFY2(RowIs(s, row, JobStatus_Converting), qPrintable(QStringLiteral("row %1").arg(row)));

    // Yes closes it.
    OnModal(QStringLiteral("closePrompt"), [&](QWidget* modal) {
        ++asked;
        QTest::mouseClick(static_cast<QMessageBox*>(modal)->button(QMessageBox::Yes), Qt::LeftButton);
    });
    QVERIFY(s.dlg->close());
    QCOMPARE(asked, 2);
    QVERIFY(s.dlg->IsShutDown());
}

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
