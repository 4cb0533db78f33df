// The main window's enabling follows every change of the rows' states (Stop
// all, Pause all, Start, a row that finishes), and the window does nothing
// once no row converts: its progress timer stops and the queue list is not
// painted again. Real Tovo workers driven from the main window.
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "uisupport/UiTestEnv.h"
#include "common/JobCodes.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/mainwindow/CMainMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace uitest;

namespace {

// One conversion at a time, and no notice over the window.
void OneAtATime(CQuillexApp& app)
{
    app.m_maxProcessNumber = 0;
    app.m_showNotification = 0;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_widget && e->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

// What the user sees of the removing commands.
struct RemoveEnabling {
    bool button, selectedEntry, allEntry;
};

RemoveEnabling Removing(const WindowSession& s)
{
    return {s.Button("removeButton")->isEnabled(),
            s.dlg->MainMenu()->Command(CQuillexDlg::ID_FILE_REMOVE_SELECTED)->isEnabled(),
            s.dlg->MainMenu()->Command(CQuillexDlg::ID_FILE_REMOVE_ALL)->isEnabled()};
}

QString Describe(const RemoveEnabling& e)
{
    return QStringLiteral("Remove %1, File > Remove Selected %2, File > Remove All %3")
        .arg(e.button)
        .arg(e.selectedEntry)
        .arg(e.allEntry);
}

// The removing commands and the rows, for a failure message.
QString Saw(const WindowSession& s)
{
    return Describe(Removing(s)) + QStringLiteral("; ") + s.DescribeRows();
}

bool Is(const RemoveEnabling& e, bool button, bool all)
{
    return e.button == button && e.selectedEntry == button && e.allEntry == all;
}

// Clicks a row of the queue list.
void ClickRow(CRixoListCtrl* list, int row)
{
    const QRect cell = list->visualRect(list->model()->index(row, CQueueModel::ColName));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

QTimer* ProgressTimer(const WindowSession& s)
{
    return s.dlg->findChild<QTimer*>(QStringLiteral("progressTimer"));
}

}  // namespace

class QueueEnablingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString In(const QString& name) const { return m_dir.path() + QStringLiteral("/in/") + name; }
    QString Out() const { return m_dir.path() + QStringLiteral("/out"); }

private slots:
    void initTestCase()
    {
        uitest::SafeHome();
        QVERIFY(m_dir.isValid());
    }
    void cleanup() { QDir(Out()).removeRecursively(); }

    void stopAllEnablesRemovingWithoutAClick();
    void enablingFollowsPauseStartAndFinishedRowsThenTheWindowRests();
};

void QueueEnablingTest::stopAllEnablesRemovingWithoutAClick()
{
    const QString a = CopyPauseClip(In(QStringLiteral("sa.mp4")));
    const QString b = CopyLongClip(In(QStringLiteral("sb.mp4")));
    WindowSession s;
    QVERIFY(s.StartForConversions(OneAtATime));
    s.AddFiles({a, b});
    s.ChooseOutputFolder(Out());
    ClickRow(s.List(), 0);
    s.Click("startButton");
    // The first row converts, the second waits for it; the window follows
    // the rows at its next tick.
    QVERIFY2(WaitFor([&] { return s.Row(0).job.secondsDone > 0 && s.Status(1) == JobStatus_Waiting; }, 120000),
             qPrintable(s.DescribeRows()));
    QVERIFY2(WaitFor([&] { return Is(Removing(s), false, false); }, 10000), qPrintable(Saw(s)));

    // The user clicks Stop all once the window offers it.
    QVERIFY2(WaitFor([&] { return s.Button("stopButton")->isEnabled(); }, 10000), qPrintable(Saw(s)));
    s.Click("stopButton");
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Stopped; }, 30000), qPrintable(s.DescribeRows()));
    // No further click: removing follows the rows' new states by itself.
    QVERIFY2(WaitFor([&] { return Is(Removing(s), true, true); }, 10000), qPrintable(Saw(s)));
    QTRY_VERIFY2_WITH_TIMEOUT(!ProgressTimer(s)->isActive(), qPrintable(s.DescribeRows()), 10000);
    s.Close();
}

void QueueEnablingTest::enablingFollowsPauseStartAndFinishedRowsThenTheWindowRests()
{
    const QString a = CopyPauseClip(In(QStringLiteral("fa.mp4")));
    const QString b = CopyClip("h264_aac_640x360_25.mp4", In(QStringLiteral("fb.mp4")));
    WindowSession s;
    QVERIFY(s.StartForConversions(OneAtATime));
    s.AddFiles({a, b});
    s.ChooseOutputFolder(Out());
    QVERIFY(!ProgressTimer(s)->isActive());
    // The first row is selected throughout.
    ClickRow(s.List(), 0);
    QVERIFY2(Is(Removing(s), true, true), qPrintable(Saw(s)));

    // Start: the selected row converts and may not be removed.
    s.Click("startButton");
    QVERIFY(ProgressTimer(s)->isActive());
    QVERIFY2(WaitFor([&] { return s.Row(0).job.secondsDone > 0 && s.Status(1) == JobStatus_Waiting; }, 120000),
             qPrintable(s.DescribeRows()));
    QVERIFY2(WaitFor([&] { return Is(Removing(s), false, false); }, 10000), qPrintable(Saw(s)));

    // Pause all: nothing converts, so the window rests; the paused row still
    // may not be removed.
    QVERIFY2(WaitFor([&] { return s.Button("pauseButton")->isEnabled(); }, 10000), qPrintable(s.DescribeRows()));
    s.Click("pauseButton");
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Paused; }, 30000), qPrintable(s.DescribeRows()));
    QTRY_VERIFY2_WITH_TIMEOUT(!ProgressTimer(s)->isActive(), qPrintable(s.DescribeRows()), 10000);
    QVERIFY2(Is(Removing(s), false, false), qPrintable(Saw(s)));

    // Stop all on the paused row: it may be removed again.
    QVERIFY2(WaitFor([&] { return s.Button("stopButton")->isEnabled(); }, 10000), qPrintable(s.DescribeRows()));
    s.Click("stopButton");
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Stopped; }, 30000), qPrintable(s.DescribeRows()));
    QVERIFY2(WaitFor([&] { return Is(Removing(s), true, true); }, 10000), qPrintable(Saw(s)));
    QTRY_VERIFY2_WITH_TIMEOUT(!ProgressTimer(s)->isActive(), qPrintable(s.DescribeRows()), 10000);

    // Start again: the timer runs again and the removing follows.
    QVERIFY2(WaitFor([&] { return s.Button("startButton")->isEnabled(); }, 10000), qPrintable(s.DescribeRows()));
    s.Click("startButton");
    QVERIFY(ProgressTimer(s)->isActive());
    QVERIFY2(WaitFor([&] { return s.Row(0).job.secondsDone > 0; }, 120000), qPrintable(s.DescribeRows()));
    QVERIFY2(WaitFor([&] { return Is(Removing(s), false, false); }, 10000), qPrintable(Saw(s)));

    // The selected row finishes: it may be removed while the other converts.
    PaintCounter paints(s.List()->viewport());
    // Two minutes of video, on a worker that gives way to everything else on
    // a busy machine.
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Completed; }, 480000), qPrintable(s.DescribeRows()));
    QVERIFY2(WaitFor([&] { return Removing(s).button && Removing(s).selectedEntry; }, 10000), qPrintable(Saw(s)));
    QVERIFY2(WaitFor([&] { return s.Status(1) == JobStatus_Completed; }, 120000), qPrintable(s.DescribeRows()));
    QVERIFY2(WaitFor([&] { return Is(Removing(s), true, true); }, 10000), qPrintable(Saw(s)));
    // The list showed the progress while the rows converted.
    QVERIFY(paints.count > 0);
    QCOMPARE(s.List()->model()->index(1, CQueueModel::ColRemaining).data().toString(), QStringLiteral("00:00:00"));

    // Every row is done: the timer stops and the list is not painted again.
    QTRY_VERIFY2_WITH_TIMEOUT(!ProgressTimer(s)->isActive(), qPrintable(s.DescribeRows()), 10000);
    QTest::qWait(500);
    paints.count = 0;
    QTest::qWait(3000);
    QCOMPARE(paints.count, 0);
    uitest::SaveScreen(s.dlg.get(), QStringLiteral("road_rows_done_at_rest"));
    s.Close();
}

QTEST_MAIN(QueueEnablingTest)
#include "QueueEnablingTest.moc"
