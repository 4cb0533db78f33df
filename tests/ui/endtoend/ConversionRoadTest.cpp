// The whole road of a conversion from the main window, as a user takes it:
// files added by the file dialog, by a drop and as a folder, an output
// folder chosen, Start pressed; real Tovo workers convert two rows at once.
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "uisupport/UiTestEnv.h"
#include "common/JobCodes.h"
#include "support/Probe.h"
#include "ui/mainwindow/CCloseCountdown.h"
#include "ui/notices/CConversionNotification.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/notices/MyMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace uitest;

class ConversionRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { uitest::SafeHome(); }
    void threeFilesConvertTwoAtOnceAndEachIsAnnounced();
};

void ConversionRoadTest::threeFilesConvertTwoAtOnceAndEachIsAnnounced()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.path() + QStringLiteral("/in");
    const QString one = CopyLongClip(in + QStringLiteral("/one.mp4"));
    const QString two = CopyLongClip(in + QStringLiteral("/drop/two.mov"));
    const QString three = CopyLongClip(in + QStringLiteral("/folder/three.mkv"));
    const QString out = dir.path() + QStringLiteral("/out folder");

    WindowSession s;
    // With "Close Tovo" the end of the job shows the countdown once.
    QVERIFY(s.StartForConversions([](CQuillexApp& app) { app.m_closeWhenDone = 1; }));
    s.AddFiles({one});
    QVERIFY(DropFiles(s.List()->viewport(), {two}));
    s.chooser.folder = in + QStringLiteral("/folder");
    s.dlg->findChild<QAction*>(QStringLiteral("command%1").arg(CQuillexDlg::ID_FILE_ADD_FOLDER))->trigger();
    QCOMPARE(s.RowCount(), 3);
    s.ChooseOutputFolder(out);
    QCOMPARE(s.dlg->OutputDir(), out);
    QCOMPARE(s.dlg->findChild<QComboBox*>(QStringLiteral("outputDirCombo"))->currentText(), out);

    // The countdown that follows the last row is cancelled by the user.
    QTimer cancel;
    QList<QPointer<CConversionNotification>> notices;
    connect(&cancel, &QTimer::timeout, [&s, &notices] {
        // Every notice on screen, also one that a newer notice has replaced
        // as the window's latest.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QPointer<CConversionNotification> n = qobject_cast<CConversionNotification*>(w);
            if (n && !notices.contains(n)) {
                notices.append(n);
                if (notices.size() == 1)
                    uitest::SaveScreen(n, QStringLiteral("road_notice_live"));
            }
        }
        if (MyMessageBox* box = s.dlg->CloseCountdown()->CountdownBox())
            if (box->isVisible())
                QTest::mouseClick(box->m_cancelButton, Qt::LeftButton);
    });
    cancel.start(100);

    s.Click("startButton");
    // Two convert at once, the third waits and starts later.
    bool twoAtOnce = false;
    bool thirdWaited = false;
    QSet<QString> elapsed, remaining;
    QElapsedTimer clock;
    clock.start();
    auto allEnded = [&s] {
        for (int i = 0; i < 3; ++i)
            if (s.Status(i) == JobStatus_Converting || s.Status(i) == JobStatus_Waiting ||
                s.Status(i) == JobStatus_None)
                return false;
        return true;
    };
    // Three 30 s clips at the lowest priority: slow on a busy machine, and
    // slower still under a sanitizer.
    while (!allEnded() && clock.elapsed() < 240000 * QX_TEST_WAIT_SCALE) {
        int converting = 0;
        for (int i = 0; i < 3; ++i) {
            converting += s.Status(i) == JobStatus_Converting ? 1 : 0;
            const QModelIndex e = s.List()->model()->index(i, CQueueModel::ColElapsed);
            const QModelIndex r = s.List()->model()->index(i, CQueueModel::ColRemaining);
            if (s.Status(i) == JobStatus_Converting) {
                elapsed << e.data().toString();
                remaining << r.data().toString();
            }
        }
        QVERIFY(converting <= 2);
        if (converting == 2) {
            twoAtOnce = true;
            if (s.Status(2) == JobStatus_Waiting)
                thirdWaited = true;
        }
        QTest::qWait(50);
    }
    QVERIFY2(allEnded(), qPrintable(s.DescribeRows()));
    QVERIFY(twoAtOnce);
    QVERIFY(thirdWaited);
    QVERIFY2(elapsed.size() > 2, qPrintable(QStringList(elapsed.values()).join(u',')));
    QVERIFY2(remaining.size() > 1, qPrintable(QStringList(remaining.values()).join(u',')));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(s.Status(i), int(JobStatus_Completed));

    // Outputs under the source titles in the chosen folder, as the profile says.
    for (const QString& name : {QStringLiteral("one.mp4"), QStringLiteral("two.mp4"), QStringLiteral("three.mp4")}) {
        const QString path = out + u'/' + name;
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        const qxtest::ProbeResult probe = qxtest::Probe(path.toStdString());
        QVERIFY(probe.ok);
        QVERIFY(probe.FormatName().find("mp4") != std::string::npos);
        QCOMPARE(QString::fromStdString(probe.First("video")->Codec()), QStringLiteral("h264"));
        QCOMPARE(probe.First("video")->Int("width"), 640);
        QCOMPARE(probe.First("video")->Int("height"), 360);
        QCOMPARE(QString::fromStdString(probe.First("audio")->Codec()), QStringLiteral("aac"));
        QVERIFY(std::abs(probe.Duration() - 30.0) < 0.5);
    }
    // Each completed row: the sound and a notice; the job's end: one countdown.
    QTRY_COMPARE_WITH_TIMEOUT(s.player.played.size(), 3, 10000);
    QCOMPARE(QFileInfo(s.player.played.first()).isAbsolute(), true);
    QTRY_COMPARE_WITH_TIMEOUT(s.dlg->Requests().count(QStringLiteral("OnItemEvent")), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 3, 10000);
    QCOMPARE(s.dlg->Notification()->FileNameLabel()->text(), QStringLiteral("three.mkv"));
    QTRY_COMPARE_WITH_TIMEOUT(s.dlg->CloseCountdown()->CountdownsStarted(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!s.dlg->CloseCountdown()->CountdownBox(), 10000);
    QTest::qWait(1500);
    QCOMPARE(s.dlg->CloseCountdown()->CountdownsStarted(), 1);
    QVERIFY(s.dlg->isVisible());
    QVERIFY(!s.dlg->IsShutDown());
    // Completed rows show at least their second, and nothing remaining.
    QTRY_COMPARE(s.List()->model()->index(0, CQueueModel::ColRemaining).data().toString(), QStringLiteral("00:00:00"));
    uitest::SaveScreen(s.dlg.get(), QStringLiteral("road_completed"));
    s.Close();
}

QTEST_MAIN(ConversionRoadTest)
#include "ConversionRoadTest.moc"
