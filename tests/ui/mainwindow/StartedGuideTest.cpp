// The getting-started guide: its box follows and sets "Show Started Guide"
// (also across a restart), its second step names the Choose Profile button
// in the current language, dropped files go to the queue and the guide
// hides.
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "uisupport/WindowSession.h"
#include "core/CQuillexApp.h"
#include "core/RegValues.h"
#include "support/TempDir.h"
#include "ui/mainwindow/CStartedGuideDlg.h"
#include "uisupport/UiTestEnv.h"

class StartedGuideTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        auto store = OpenProductKey();
        store->clear();
        store->sync();
    }

    // Turned off from the guide, it stays off after a restart; turned on
    // again, it shows again.
    void dontShowBoxFollowsTheSetting()
    {
        auto app = uitest::MakeProfileApp();
        app->LoadSettings();
        QCOMPARE(app->m_showStartedGuide, 1);
        {
            CStartedGuideDlg guide(app.get());
            guide.show();
            QVERIFY(QTest::qWaitForWindowExposed(&guide));
            auto* box = guide.findChild<QCheckBox*>("DontShowBox");
            QVERIFY(!box->isChecked());
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            QVERIFY(box->isChecked());
            QCOMPARE(app->m_showStartedGuide, 0);
        }
        // What the program writes at exit, then a restart.
        app->SaveSettings();
        app->SaveOptionSettings();
        auto restarted = uitest::MakeProfileApp();
        restarted->LoadSettings();
        QCOMPARE(restarted->m_showStartedGuide, 0);
        CStartedGuideDlg guide(restarted.get());
        auto* box = guide.findChild<QCheckBox*>("DontShowBox");
        QVERIFY(box->isChecked());
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCOMPARE(restarted->m_showStartedGuide, 1);
        // The options dialog turned it off: the box shows it when asked.
        restarted->m_showStartedGuide = 0;
        guide.UpdateDontShow();
        QVERIFY(box->isChecked());
    }

    void stepNamesTheChooseProfileButton()
    {
        auto app = uitest::MakeProfileApp(QStringLiteral("German"));
        QPushButton choose(QStringLiteral("Profil wählen"));
        CStartedGuideDlg guide(app.get());
        guide.SetChooseProfileButton(&choose);
        guide.SetGuideTexts();
        const QString step = guide.findChild<QLabel*>("StepProfile")->text();
        QVERIFY2(step.contains(QStringLiteral("„Profil wählen“")), qPrintable(step));
        QVERIFY(!step.contains(QStringLiteral("Click")));
        app->SetLanguageFile(QStringLiteral("English"));
        choose.setText(QStringLiteral("Choose Profile"));
        guide.SetGuideTexts();
        QCOMPARE(guide.findChild<QLabel*>("StepProfile")->text(),
                 QStringLiteral("Click the \"Choose Profile\" button. Or you can accept the current Output Profile "
                                "below."));
        QCOMPARE(guide.findChild<QCheckBox*>("DontShowBox")->text(), QStringLiteral("Don't show this at startup"));
    }

    void droppedFilesGoToTheQueue()
    {
        auto app = uitest::MakeProfileApp();
        QWidget window;
        window.resize(720, 300);
        CStartedGuideDlg guide(app.get(), &window);
        QSignalSpy dropped(&guide, &CStartedGuideDlg::FilesDropped);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(guide.isVisible());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/tmp/a clip.mp4"), QUrl::fromLocalFile("/tmp/b.avi")});
        const QPointF at(100, 100);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&guide, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&guide, &drop);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped[0][0].toStringList(), (QStringList{"/tmp/a clip.mp4", "/tmp/b.avi"}));
        QVERIFY(!guide.isVisible());
    }

    // Without its picture the guide shows its texts on white.
    void missingPicture()
    {
        qxtest::TempDir program;
        const QString root = QString::fromStdString(program.Path());
        QFile::link(uitest::BinDir() + "/Languages", root + "/Languages");
        CQuillexApp app(root);
        app.SetLanguageFile(QStringLiteral("English"));
        CStartedGuideDlg guide(&app);
        QVERIFY(guide.m_pictureRect.isEmpty());
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        const QImage shot = guide.grab().toImage();
        QCOMPARE(shot.pixelColor(guide.m_pictureBounds.center()), QColor(Qt::white));
    }

    void screens()
    {
        for (const QString& language : {QStringLiteral("English"), QStringLiteral("German")}) {
            auto app = uitest::MakeProfileApp(language);
            CStartedGuideDlg guide(app.get());
            guide.show();
            QVERIFY(QTest::qWaitForWindowExposed(&guide));
            QVERIFY(!guide.m_pictureRect.isEmpty());
            QVERIFY(!uitest::SaveScreen(&guide, QStringLiteral("started_guide_") + language).isEmpty());
        }
    }
};

QTEST_MAIN(StartedGuideTest)
#include "StartedGuideTest.moc"
