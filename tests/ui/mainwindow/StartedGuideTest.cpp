// The getting-started guide: its box follows and sets "Show Started Guide"
// (also across a restart), its second step names the Choose Profile button
// in the current language, dropped files go to the queue and the guide
// hides, and the files added while it shows are scrolled into view.
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "uisupport/WindowSession.h"
#include "core/CQuillexApp.h"
#include "core/RegValues.h"
#include "support/TempDir.h"
#include "ui/mainwindow/CGuidePlace.h"
#include "ui/mainwindow/CStartedGuideDlg.h"
#include "ui/queue/CRixoListCtrl.h"
#include "uisupport/UiTestEnv.h"

// Qt Test runs these slots in the order they are declared, and init runs before each test
// function, so every test starts from a product store with nothing written in it.
class StartedGuideTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Clearing and then syncing the store before any app is made means each MakeProfileApp
        // below loads defaults rather than what an earlier test left behind.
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
        // With the store emptied by init, the guide is on by default, so the loaded value is 1.
        QCOMPARE(app->m_showStartedGuide, 1);
        {
            CStartedGuideDlg guide(app.get());
            guide.show();
            QVERIFY(QTest::qWaitForWindowExposed(&guide));
            auto* box = guide.findChild<QCheckBox*>("DontShowBox");
            QVERIFY(!box->isChecked());
            // The click lands 6 pixels in from the box's left edge, half way down, where its
            // indicator is; the checks that follow expect the box to write 0 into the app's field
            // at once, not when the guide closes.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            QVERIFY(box->isChecked());
            QCOMPARE(app->m_showStartedGuide, 0);
        }
        // What the program writes at exit, then a restart.
        app->SaveSettings();
        // Both saves are called, as at exit, before a second app loads from the same store; the
        // restarted app must read 0 back.
        app->SaveOptionSettings();
        auto restarted = uitest::MakeProfileApp();
        restarted->LoadSettings();
        QCOMPARE(restarted->m_showStartedGuide, 0);
        // The guide is made before it shows, and the box is already checked, so the box takes its
        // state from the loaded setting when the guide is built.
        CStartedGuideDlg guide(restarted.get());
        auto* box = guide.findChild<QCheckBox*>("DontShowBox");
        QVERIFY(box->isChecked());
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        // Clicking the checked box turns the setting back on: 0 becomes 1.
        QCOMPARE(restarted->m_showStartedGuide, 1);
        // The options dialog turned it off: the box shows it when asked.
        restarted->m_showStartedGuide = 0;
        // The field is changed directly here, and the box is expected to follow it only after
        // UpdateDontShow rereads it.
        guide.UpdateDontShow();
        QVERIFY(box->isChecked());
    }

    void stepNamesTheChooseProfileButton()
    {
        // The step names whatever text the button carries, so the button is labelled in German to
        // match the German app.
        auto app = uitest::MakeProfileApp(QStringLiteral("German"));
        QPushButton choose(QStringLiteral("Profil wählen"));
        CStartedGuideDlg guide(app.get());
        guide.SetChooseProfileButton(&choose);
        // SetGuideTexts rebuilds the labels from the current language and the button's text; the
        // German step quotes the label in German quotation marks and keeps no English "Click".
        guide.SetGuideTexts();
        const QString step = guide.findChild<QLabel*>("StepProfile")->text();
        QVERIFY2(step.contains(QStringLiteral("„Profil wählen“")), qPrintable(step));
        QVERIFY(!step.contains(QStringLiteral("Click")));
        // After the language and the button text change, a second SetGuideTexts must replace the
        // step text whole.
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
        // The guide is a child of the window, so showing the window shows the guide inside it.
        CStartedGuideDlg guide(app.get(), &window);
        QSignalSpy dropped(&guide, &CStartedGuideDlg::FilesDropped);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(guide.isVisible());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/tmp/a clip.mp4"), QUrl::fromLocalFile("/tmp/b.avi")});
        const QPointF at(100, 100);
        // A drop only reaches the guide after its drag enter is accepted, so the enter event is
        // sent and checked first.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&guide, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&guide, &drop);
        QCOMPARE(dropped.count(), 1);
        // FilesDropped fires once and carries the local paths in the order dropped, with the space
        // in the first name kept, and the guide hides afterwards.
        QCOMPARE(dropped[0][0].toStringList(), (QStringList{"/tmp/a clip.mp4", "/tmp/b.avi"}));
        QVERIFY(!guide.isVisible());
    }

    // Without its picture the guide shows its texts on white.
    void missingPicture()
    {
        // The fresh program folder holds only a link to the built Languages folder, so the texts
        // load while the picture is not found and m_pictureRect stays empty.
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
        // The middle of the picture's bounds is sampled, where the picture would otherwise be
        // drawn.
        QCOMPARE(shot.pixelColor(guide.m_pictureBounds.center()), QColor(Qt::white));
    }

    // More than a page of files added to the empty queue, through the Add
    // button or dropped on the guide while it shows, or through the Add
    // button with the guide turned off: the guide gives way, and the last row
    // is the one selected, wholly in view.
    void addedFilesShowTheLastRow_data()
    {
        QTest::addColumn<bool>("guide");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("screen");
        QTest::newRow("Add button over the guide") << true << false << "added_over_the_guide";
        QTest::newRow("dropped on the guide") << true << true << "dropped_on_the_guide";
        QTest::newRow("Add button, no guide") << false << false << "added_without_the_guide";
    }

    void addedFilesShowTheLastRow()
    {
        QFETCH(bool, guide);
        QFETCH(bool, drop);
        QFETCH(QString, screen);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList files;
        for (int i = 1; i <= 30; ++i) {
            files << dir.path() + QStringLiteral("/clip%1.mp4").arg(i, 2, 10, QLatin1Char('0'));
            uitest::TouchFile(files.last());
        }
        // Only the third row turns the guide off, and both settings are written before the session
        // starts and reads them.
        if (!guide) {
            uitest::WriteSetting(QStringLiteral("Started Guide"), 0);
            uitest::WriteSetting(QStringLiteral("Show Started Guide"), 0);
        }
        uitest::WindowSession s;
        QVERIFY(s.Start());
        CStartedGuideDlg* guideWindow = s.dlg->GuidePlace()->Guide();
        CRixoListCtrl* list = s.List();
        // At the start exactly one of the two shows: either the guide or the empty list.
        QCOMPARE(guideWindow->isVisible(), guide);
        QCOMPARE(list->isVisible(), !guide);
        if (drop)
            QVERIFY(uitest::DropFiles(guideWindow, files, guideWindow->rect().center()));
        else
            s.AddFiles(files);
        QCOMPARE(s.RowCount(), 30);
        QVERIFY(!guideWindow->isVisible());
        QVERIFY(list->isVisible());
        // Fewer rows per page than 30 means the last row can only come into view by scrolling.
        QVERIFY2(list->RowsPerPage() < 30, "the list shows every row at once; the test needs more than a page");

        // 29 is the zero-based index of the thirtieth file added.
        const int last = 29;
        auto selected = [list] {
            std::vector<int32_t> rows;
            int first = -1;
            int end = -1;
            // Only the row list is used; first and end are filled by the call but not checked.
            list->GetSelectedRows(rows, first, end);
            QStringList text;
            for (int32_t row : rows)
                text << QString::number(row);
            return text.join(u',');
        };
        auto lastRowInView = [list, last] {
            const int top = list->rowViewportPosition(last);
            // A row counts as wholly in view when its top is not above the viewport and its bottom
            // is not below it; for example, a top of 540 with a height of 20 in a viewport 560
            // high passes, because 560 <= 560.
            return top >= 0 && top + list->rowHeight(last) <= list->viewport()->height();
        };
        auto seen = [&] {
            return QStringLiteral("row %1 lies at y %2 of a viewport %3 pixels high; selected rows: %4")
                .arg(last)
                .arg(list->rowViewportPosition(last))
                .arg(list->viewport()->height())
                .arg(selected());
        };
        // What the user sees once the window has drawn the list.
        QTRY_VERIFY2_WITH_TIMEOUT(lastRowInView(), qPrintable(seen()), 5000 * QX_TEST_WAIT_SCALE);
        // Exactly one row, the last, must be selected, so the joined text is just "29".
        QVERIFY2(selected() == QString::number(last), qPrintable(seen()));
        QVERIFY(!uitest::SaveScreen(s.dlg.get(), screen).isEmpty());
        s.Close();
    }

    void screens()
    {
        // Each language gets its own app and guide, and both are destroyed at the end of the
        // iteration before the next language starts.
        for (const QString& language : {QStringLiteral("English"), QStringLiteral("German")}) {
            auto app = uitest::MakeProfileApp(language);
            CStartedGuideDlg guide(app.get());
            guide.show();
            QVERIFY(QTest::qWaitForWindowExposed(&guide));
            // Unlike missingPicture, the normal program folder has the picture, so its rectangle
            // is not empty.
            QVERIFY(!guide.m_pictureRect.isEmpty());
            QVERIFY(!uitest::SaveScreen(&guide, QStringLiteral("started_guide_") + language).isEmpty());
        }
    }
};

// QTEST_MAIN creates the application object and then runs the slots above.
QTEST_MAIN(StartedGuideTest)
#include "StartedGuideTest.moc"
