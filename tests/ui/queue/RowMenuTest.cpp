// The queue list's pop-up menu and row commands over rows in every state,
// opened by a right click and chosen with the mouse or the keys. The rows are
// set in the service's table directly; no worker runs here (see
// RowWorkersTest for the commands acting on real workers).
#include "uisupport/QueueRows.h"
#include "uisupport/TestSeams.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "support/ServiceTestAccess.h"
#include "uisupport/UiTestEnv.h"
#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/ServiceCommand.h"
#include "common/ThreadLib.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "ui/controls/ArtPaths.h"
#include "ui/queue/CFilePropertyDlg.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/queue/CShowLogDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace uitest;

namespace {

struct RowKind {
    int status;
    int state;
    int pid;
};

const std::map<QString, RowKind> kKinds = {
    {QStringLiteral("idle"), {JobStatus_None, JobState_Idle, -1}},
    {QStringLiteral("queued"), {JobStatus_Waiting, JobState_Queued, -1}},
    {QStringLiteral("starting"), {JobStatus_None, JobState_Starting, -1}},
    {QStringLiteral("converting"), {JobStatus_Converting, JobState_Converting, 4242}},
    {QStringLiteral("paused"), {JobStatus_Paused, JobState_Paused, 4242}},
    {QStringLiteral("queuedPaused"), {JobStatus_Waiting, JobState_QueuedPaused, 4242}},
    {QStringLiteral("completed"), {JobStatus_Completed, JobState_Finished, -1}},
    {QStringLiteral("failed"), {JobStatus_Failed, JobState_Failed, -1}},
    {QStringLiteral("stopped"), {JobStatus_Stopped, JobState_Stopped, -1}},
};

}  // namespace

class RowMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CQuillexApp> m_app;
    std::unique_ptr<CConvertService> m_service;
    std::unique_ptr<QWidget> m_window;
    CRixoListCtrl* m_list = nullptr;
    FakePrompter m_prompter;
    FakeOpener m_opener;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString File(const QString& name) const { return m_dir->path() + u'/' + name; }
    ListFile_Process Row(uint32_t key) const
    {
        ListFile_Process row;
        m_service->CopyRow(key, &row);
        return row;
    }
    void Put(uint32_t key, const QString& kind, const QString& output = QString())
    {
        const RowKind k = kKinds.at(kind);
        PutRow(m_service.get(), key, File(kind + QStringLiteral("%1.avi").arg(key)), k.status, k.state, k.pid, output);
        TouchFile(File(kind + QStringLiteral("%1.avi").arg(key)));
        m_list->RebuildQueueRows();
    }
    int Waiting() const
    {
        auto lock = ServiceTestAccess::Lock(*m_service);
        return ServiceTestAccess::CommandQueue(*m_service).Count();
    }
    std::unique_ptr<ServiceCommand> PopCommand()
    {
        auto lock = ServiceTestAccess::Lock(*m_service);
        return ServiceTestAccess::CommandQueue(*m_service).Pop();
    }
    void FillCommandQueue()
    {
        while (Waiting() < LinkedQueue::MaxWaiting) {
            auto command = std::make_unique<ServiceCommand>();
            command->keys = {1};
            command->code = JobCommand_Pause;
            QCOMPARE(m_service->PushCommand(command), 1);
        }
    }
    void Choose(int row, int id)
    {
        WithQueueMenu(m_list, row, [id](QMenu* menu) { ClickEntry(menu, id); });
    }

private slots:
    void initTestCase()
    {
        InitQuillexResources();
        QVERIFY(ThreadLibInit() != 0);
        QFile style(uitest::BinDir() + QStringLiteral("/data/Styles/NormalBlue.qss"));
        if (style.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_app.reset(MakeTestApp());
        UseTestProfile(*m_app, QStringLiteral("mpeg4"), QStringLiteral("800"), QStringLiteral("320x180"));
        m_service = std::make_unique<CConvertService>();
        m_service->InitService();
        {
            // No service threads run here: commands stay in the queue to be looked at.
            auto lock = ServiceTestAccess::Lock(*m_service);
            ServiceTestAccess::CommandQueue(*m_service).Enable();
        }
        m_prompter = FakePrompter();
        m_opener = FakeOpener();
        m_host = std::make_unique<FakeHost>(m_app.get(), m_service.get(), &m_prompter);
        m_host->outputDir = File(QStringLiteral("out"));
        QDir().mkpath(m_host->outputDir);
        m_window = std::make_unique<QWidget>();
        m_list = ShowQueueList(m_window.get(), m_app.get(), m_service.get(), [this](CRixoListCtrl* list) {
            list->SetPrompter(&m_prompter);
            list->SetDesktopOpener(&m_opener);
            list->SetHost(m_host.get());
            list->SetStateImages(QPixmap(QString::fromLatin1(art::kStateStrip)));
        });
        QVERIFY(m_list);
    }

    void cleanup()
    {
        m_window.reset();
        m_host.reset();
        m_service->ShutdownService();
        m_service.reset();
        m_app.reset();
    }

    // Which entries a right click offers, by the state of the row clicked on
    // (and of a second row that is not selected).
    void entriesFollowRowStates_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("enabled");
        const QString all = QStringLiteral("Log Add Remove RemoveAll Convert Properties");
        // clang-format off
        QTest::newRow("idle") << "idle" << "idle" << all;
        QTest::newRow("queued") << "queued" << "idle" << "Log Add Remove RemoveAll Stop Properties";
        QTest::newRow("starting") << "starting" << "idle" << "Log Add Properties";
        QTest::newRow("converting") << "converting" << "idle" << "Log Pause Stop Properties";
        QTest::newRow("paused") << "paused" << "idle" << "Log Convert Stop Properties";
        QTest::newRow("queued while paused") << "queuedPaused" << "idle" << "Log Pause Stop Properties";
        QTest::newRow("completed") << "completed" << "idle"
                                   << "Play Open Log Add Remove RemoveAll Convert Properties";
        QTest::newRow("failed") << "failed" << "idle" << all;
        QTest::newRow("stopped") << "stopped" << "idle" << all;
        // A busy row elsewhere in the queue holds back Add and Remove All.
        QTest::newRow("idle beside converting") << "idle" << "converting" << "Log Remove Convert Properties";
        // clang-format on
    }

    void entriesFollowRowStates()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, other);
        QFETCH(QString, enabled);
        Put(9001, other);
        Put(9002, clicked);
        QSignalSpy files(m_list, &CRixoListCtrl::UpdateFileMenu);
        QString seen;
        WithQueueMenu(m_list, 1, [&](QMenu* menu) {
            seen = EnabledEntries(menu);
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QCOMPARE(seen, enabled);
        // The right click selected the row it was on, and the main window
        // was told to bring its enabling up to date.
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        m_list->GetSelectedRows(rows, first, last);
        QCOMPARE(rows, std::vector<int32_t>{1});
        QVERIFY(files.count() > 0);
        QCOMPARE(Waiting(), 0);
    }

    // A right click below the rows clears the selection: only Add is
    // offered (when nothing is busy), Remove All too is not.
    void emptyPartOfTheList()
    {
        Put(9001, QStringLiteral("idle"));
        Put(9002, QStringLiteral("completed"), File(QStringLiteral("c.mp4")));
        m_list->selectAll();
        QString seen;
        WithQueueMenu(m_list, -1, [&](QMenu* menu) {
            seen = EnabledEntries(menu);
            QVERIFY(!uitest::SaveScreen(menu, QStringLiteral("queue_menu_nothing_selected")).isEmpty());
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QCOMPARE(seen, QStringLiteral("Add"));
        QCOMPARE(m_list->m_currentRow, -1);

        Put(9003, QStringLiteral("converting"));
        WithQueueMenu(m_list, -1, [&](QMenu* menu) {
            seen = EnabledEntries(menu);
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QCOMPARE(seen, QString());
    }

    // The menu as shown: every text from the language file, icons, disabled
    // entries greyed.
    void menuLooks()
    {
        for (const QString& language :
             {QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")}) {
            m_app->SetLanguageFile(language);
            Put(9001 + m_list->Model()->rowCount(), QStringLiteral("completed"), File(QStringLiteral("c.mp4")));
            QStringList texts;
            WithQueueMenu(m_list, 0, [&](QMenu* menu) {
                for (QAction* action : menu->actions())
                    if (!action->isSeparator()) {
                        texts << action->text();
                        QVERIFY(action->data().toInt() == CRixoListCtrl::ID_SHOW_LOG || !action->icon().isNull());
                    }
                QVERIFY(!uitest::SaveScreen(menu, QStringLiteral("queue_menu_") + language).isEmpty());
                QTest::keyClick(menu, Qt::Key_Escape);
            });
            QCOMPARE(texts.size(), 10);
            if (language == QStringLiteral("English"))
                QCOMPARE(texts, (QStringList{"Play...", "Open File Location...", "Show Log", "Add...", "Remove",
                                             "Remove All", "Convert Selected Videos", "Pause Selected Videos",
                                             "Stop Selected Videos", "Properties..."}));
            else
                QVERIFY(!texts.contains(QStringLiteral("Remove All")));
        }
    }

    // Play and Open File Location on a completed row: the output, or the
    // first part of a split output; a missing file or one that is not a
    // regular file is named in a message and never handed to the desktop.
    void playAndOpenLocation_data()
    {
        // clang-format off
        QTest::addColumn<QString>("onDisk");  // "output", "part", "none", "folder"
        QTest::addColumn<QString>("opened");  // file name expected, or "" for the message
        QTest::newRow("output") << "output" << "clip.mp4";
        QTest::newRow("split parts") << "part" << "clip--1.mp4";
        QTest::newRow("missing") << "none" << "";
        QTest::newRow("a folder in its place") << "folder" << "";
        // clang-format on
    }

    void playAndOpenLocation()
    {
        QFETCH(QString, onDisk);
        QFETCH(QString, opened);
        const QString output = File(QStringLiteral("clip.mp4"));
        if (onDisk == QStringLiteral("output"))
            TouchFile(output);
        if (onDisk == QStringLiteral("part")) {
            TouchFile(File(QStringLiteral("clip--1.mp4")));
            TouchFile(File(QStringLiteral("clip--2.mp4")));
        }
        if (onDisk == QStringLiteral("folder"))
            QDir().mkpath(output);
        Put(9001, QStringLiteral("completed"), output);

        Choose(0, CRixoListCtrl::ID_PLAY);
        Choose(0, CRixoListCtrl::ID_OPEN_FILE_LOCATION);
        // A double click does what Play does.
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(m_list->columnViewportPosition(CQueueModel::ColName) + 20, 10));
        if (opened.isEmpty()) {
            QVERIFY(m_opener.opened.isEmpty());
            QVERIFY(m_opener.revealed.isEmpty());
            const QString message = QStringLiteral("Cannot find the file \n") + output;
            QCOMPARE(m_prompter.Texts(), (QStringList{message, message}));
            QCOMPARE(m_prompter.Titles().first(), QStringLiteral("Ravix Video Converter"));
        } else {
            QCOMPARE(m_opener.opened, (QStringList{File(opened), File(opened)}));
            QCOMPARE(m_opener.revealed, QStringList{File(opened)});
            QVERIFY2(m_prompter.Texts().isEmpty(), qPrintable(m_prompter.Texts().join(QStringLiteral(" | "))));
        }
    }

    // Play takes the completed row furthest down the selection; a file no
    // program takes gives the player message.
    void playChoosesLastCompletedRow()
    {
        Put(9001, QStringLiteral("completed"), File(QStringLiteral("a.mp4")));
        Put(9002, QStringLiteral("completed"), File(QStringLiteral("b.mp4")));
        Put(9003, QStringLiteral("failed"), File(QStringLiteral("c.mp4")));
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
            TouchFile(File(QString::fromLatin1(name)));
        m_list->selectAll();
        // Chosen with the keys this time: Play is the first entry.
        WithQueueMenu(m_list, 2, [](QMenu* menu) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QCOMPARE(m_opener.opened, QStringList{File(QStringLiteral("b.mp4"))});

        m_opener.opens = false;
        Choose(2, CRixoListCtrl::ID_PLAY);
        QCOMPARE(m_prompter.Texts(), QStringList{QStringLiteral("Cannot find a program to play this file.")});
    }

    // A double click on a failed row opens its source; on any other row it
    // shows the properties, without an output.
    void doubleClickByState()
    {
        Put(9001, QStringLiteral("failed"), File(QStringLiteral("f.mp4")));
        Put(9002, QStringLiteral("idle"), File(QStringLiteral("i.mp4")));
        const auto rowPoint = [this](int row) {
            return QPoint(m_list->columnViewportPosition(CQueueModel::ColName) + 20,
                          m_list->rowViewportPosition(row) + 10);
        };
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
        QCOMPARE(m_opener.opened, QStringList{File(QStringLiteral("failed9001.avi"))});

        QSignalSpy shown(m_list, &CRixoListCtrl::DialogShown);
        QString output;
        QString time;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CFilePropertyDlg*>(modal);
            QVERIFY(dialog);
            output = dialog->ValueText(1062);
            time = dialog->ConvertTime();
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
        QCOMPARE(output, QStringLiteral("N/A"));
        QCOMPARE(time, QStringLiteral("N/A"));
        QCOMPARE(shown.count(), 1);
    }

    // Properties of a completed row converted in under a sixth of a second
    // show one second; Show Log opens the row's log file.
    void propertiesAndLog()
    {
        Put(9001, QStringLiteral("completed"), File(QStringLiteral("p.mp4")));
        TouchFile(File(QStringLiteral("p.mp4")));
        QString time;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CFilePropertyDlg*>(modal);
            QVERIFY(dialog);
            time = dialog->ConvertTime();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        Choose(0, CRixoListCtrl::ID_PROPERTIES);
        QCOMPARE(time, QStringLiteral("1 s"));

        QString path;
        OnNextModal([&](QWidget* modal) {
            auto* viewer = qobject_cast<CShowLogDlg*>(modal);
            QVERIFY(viewer);
            path = viewer->m_logPath;
            QTest::mouseClick(viewer->OkButton(), Qt::LeftButton);
        });
        Choose(0, CRixoListCtrl::ID_SHOW_LOG);
        QCOMPARE(path, QString::fromStdString(LogFilePath(File(QStringLiteral("completed9001.avi")).toStdString())));
    }

    // Remove takes exactly the selected rows; the rows' states are looked at
    // again when the command runs, not only when the menu was built.
    void removeChecksStatesAgain()
    {
        for (uint32_t k = 9001; k <= 9005; ++k)
            Put(k, QStringLiteral("idle"));
        m_list->clearSelection();
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(60, m_list->rowViewportPosition(1) + 10));
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          QPoint(60, m_list->rowViewportPosition(3) + 10));
        Choose(3, CRixoListCtrl::ID_REMOVE);
        QCOMPARE(m_prompter.Texts(),
                 QStringList{QStringLiteral("Are you sure you want to remove the selected videos from the list?")});
        QCOMPARE(m_service->Queue().RowCount(), 3);
        QCOMPARE(m_service->Queue().RowKeys()[1], 9003u);
        QCOMPARE(m_service->Queue().RowKeys()[2], 9005u);
        QCOMPARE(m_list->m_currentRow, 1);

        // The row starts converting while the menu is open.
        WithQueueMenu(m_list, 2, [this](QMenu* menu) {
            QVERIFY(MenuEntry(menu, CRixoListCtrl::ID_REMOVE)->isEnabled());
            m_service->ModifyRow(9005, [](ListFile_Process& row) {
                row.state = JobState_Converting;
                row.job.status = JobStatus_Converting;
                row.pid = 4242;
            });
            ClickEntry(menu, CRixoListCtrl::ID_REMOVE);
        });
        QCOMPARE(Row(9005).pid, 4242);
        QCOMPARE(m_service->Queue().RowCount(), 3);
        // Remove All likewise.
        m_service->ModifyRow(9005, [](ListFile_Process& row) {
            row.state = JobState_Stopped;
            row.job.status = JobStatus_Stopped;
            row.pid = -1;
        });
        WithQueueMenu(m_list, 0, [this](QMenu* menu) {
            QVERIFY(MenuEntry(menu, CRixoListCtrl::ID_REMOVE_ALL)->isEnabled());
            m_service->ModifyRow(9005, [](ListFile_Process& row) {
                row.state = JobState_Paused;
                row.job.status = JobStatus_Paused;
                row.pid = 4242;
            });
            ClickEntry(menu, CRixoListCtrl::ID_REMOVE_ALL);
        });
        QCOMPARE(m_service->Queue().RowCount(), 3);
        // Cancel in the question keeps the rows.
        m_service->ModifyRow(9005, [](ListFile_Process& row) {
            row.state = JobState_Stopped;
            row.job.status = JobStatus_Stopped;
            row.pid = -1;
        });
        m_prompter.answer = IDCANCEL;
        Choose(0, CRixoListCtrl::ID_REMOVE_ALL);
        QCOMPARE(m_service->Queue().RowCount(), 3);
        m_prompter.answer = IDOK;
        Choose(0, CRixoListCtrl::ID_REMOVE_ALL);
        QCOMPARE(m_service->Queue().RowCount(), 0);
    }

    // Convert Selected queues a Start for the rows that can start: a row that
    // converts, starts, waits or still has a worker keeps its name and gets
    // no new start; a paused row resumes under its name.
    void convertSelectedLeavesBusyRowsAlone()
    {
        Put(9001, QStringLiteral("idle"));
        Put(9002, QStringLiteral("converting"), File(QStringLiteral("out/conv.mp4")));
        Put(9003, QStringLiteral("queuedPaused"), File(QStringLiteral("out/qp.mp4")));
        Put(9004, QStringLiteral("paused"), File(QStringLiteral("out/paused.mp4")));
        Put(9005, QStringLiteral("starting"), File(QStringLiteral("out/start.mp4")));
        Put(9006, QStringLiteral("queued"), File(QStringLiteral("out/queued.mp4")));
        Put(9007, QStringLiteral("stopped"), File(QStringLiteral("out/stopped.mp4")));
        m_service->ModifyRow(9007, [](ListFile_Process& row) { row.job.elapsedTicks = 60; });
        m_list->selectAll();
        QSignalSpy started(m_list, &CRixoListCtrl::ConversionStarted);
        QSignalSpy timer(m_list, &CRixoListCtrl::SetProgressTimer);
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED);
        QCOMPARE(started.count(), 1);
        QCOMPARE(timer.count(), 1);
        QVERIFY(m_prompter.Texts().isEmpty());

        std::unique_ptr<ServiceCommand> command = PopCommand();
        QVERIFY(command);
        QCOMPARE(command->code, int32_t(JobCommand_Start));
        QCOMPARE(command->keys, (std::vector<uint32_t>{9001, 9004, 9007}));
        QCOMPARE(Waiting(), 0);
        const QString out = m_host->outputDir + u'/';
        QCOMPARE(QString::fromStdString(Row(9001).job.outputPath), out + QStringLiteral("idle9001.mp4"));
        QCOMPARE(QString::fromStdString(Row(9007).job.outputPath), out + QStringLiteral("stopped9007.mp4"));
        QCOMPARE(Row(9007).job.elapsedTicks, 0);
        for (uint32_t key : {9002u, 9003u, 9004u, 9005u, 9006u})
            QVERIFY(!QString::fromStdString(Row(key).job.outputPath).contains(QStringLiteral("900")));
        QCOMPARE(QString::fromStdString(Row(9003).job.outputPath), out + QStringLiteral("qp.mp4"));
        QCOMPARE(Row(9002).pid, 4242);
        QCOMPARE(Row(9002).job.status, int32_t(JobStatus_Converting));
    }

    // The checks before anything changes, and the re-convert question.
    void convertSelectedChecks()
    {
        Put(9001, QStringLiteral("completed"), File(QStringLiteral("out/old.mp4")));
        const QString title = QStringLiteral("Ravix Video Converter");
        m_host->outputDir.clear();
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED);
        m_host->outputDir = File(QStringLiteral("out"));
        m_app->m_deviceType.clear();
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED);
        m_app->m_deviceType = QStringLiteral("Apple");
        QCOMPARE(m_prompter.Texts(), (QStringList{QStringLiteral("Output directory is empty."),
                                                  QStringLiteral("Please choose a specific profile!")}));
        QCOMPARE(m_prompter.Titles(), (QStringList{title, title}));

        // Nothing changed since the last Start: the question; No keeps all.
        m_prompter = FakePrompter();
        m_prompter.answer = IDCANCEL;
        m_host->unchanged = 1;
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED);
        QCOMPARE(m_prompter.Kinds(), QStringList{QStringLiteral("notice")});
        QCOMPARE(Waiting(), 0);
        QCOMPARE(QString::fromStdString(Row(9001).job.outputPath), File(QStringLiteral("out/old.mp4")));
        // Something changed: no question.
        m_prompter = FakePrompter();
        m_host->unchanged = 0;
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED);
        QVERIFY(m_prompter.Kinds().isEmpty());
        QCOMPARE(Waiting(), 1);

        // A zero split value is told once, whatever the number of rows, and
        // the rows keep their split limits.
        PopCommand();
        Put(9002, QStringLiteral("idle"));
        m_host->split.splitEnabled = 1;
        m_host->split.splitKind = 1;
        m_host->split.splitSizeText = QStringLiteral("0");
        m_service->ModifyRow(9002, [](ListFile_Process& row) { row.job.splitSize = 123; });
        m_prompter = FakePrompter();
        m_list->selectAll();
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED);
        QCOMPARE(m_prompter.Kinds(), QStringList{QStringLiteral("message")});
        QCOMPARE(Row(9002).job.splitSize, 123);
        QCOMPARE(Waiting(), 1);
    }

    // A selected row whose output name would be too long for a worker
    // refuses the whole command before anything is queued, with a message
    // naming its video and the limit; every row keeps its name.
    void convertSelectedRefusesOutputTooLongForAWorker()
    {
        Put(9001, QStringLiteral("idle"));
        Put(9002, QStringLiteral("stopped"), File(QStringLiteral("out/stopped.mp4")));
        // "/idle9001.mp4" makes 254 characters, "/stopped9002.mp4" 257.
        QString out = File(QStringLiteral("o"));
        out += QString(241 - out.size(), u'o');
        m_host->outputDir = out;
        m_list->selectAll();
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED);
        QCOMPARE(m_prompter.Texts(),
                 QStringList{QStringLiteral("Nothing was started, since the path of the output file of these videos "
                                            "would be longer than 255 characters. Please choose a shorter output "
                                            "folder: stopped9002.avi")});
        QCOMPARE(Waiting(), 0);
        QVERIFY(Row(9001).job.outputPath.empty());
        QCOMPARE(QString::fromStdString(Row(9002).job.outputPath), File(QStringLiteral("out/stopped.mp4")));
    }

    // A command queue that cannot take the command: Convert Selected tells
    // the user and leaves the rows' names; Pause and Stop Selected do nothing.
    void fullCommandQueue()
    {
        Put(9001, QStringLiteral("stopped"), File(QStringLiteral("out/before.mp4")));
        Put(9002, QStringLiteral("converting"), File(QStringLiteral("out/conv.mp4")));
        FillCommandQueue();
        Choose(0, CRixoListCtrl::ID_CONVERT_SELECTED);
        QCOMPARE(m_prompter.Texts(),
                 QStringList{QStringLiteral("Too many requests are waiting. Please try again in a moment.")});
        QCOMPARE(QString::fromStdString(Row(9001).job.outputPath), File(QStringLiteral("out/before.mp4")));
        QCOMPARE(Waiting(), LinkedQueue::MaxWaiting);

        m_prompter = FakePrompter();
        Choose(1, CRixoListCtrl::ID_PAUSE_SELECTED);
        Choose(1, CRixoListCtrl::ID_STOP_SELECTED);
        QVERIFY(m_prompter.Texts().isEmpty());
        QCOMPARE(Waiting(), LinkedQueue::MaxWaiting);
        QCOMPARE(Row(9002).job.status, int32_t(JobStatus_Converting));

        // With room again, Pause and Stop Selected queue their commands.
        while (Waiting() > 0)
            PopCommand();
        Choose(1, CRixoListCtrl::ID_PAUSE_SELECTED);
        Choose(1, CRixoListCtrl::ID_STOP_SELECTED);
        std::unique_ptr<ServiceCommand> pause = PopCommand();
        std::unique_ptr<ServiceCommand> stop = PopCommand();
        QVERIFY(pause && stop);
        QCOMPARE(pause->code, int32_t(JobCommand_Pause));
        QCOMPARE(stop->code, int32_t(JobCommand_Stop));
        QCOMPARE(pause->keys, std::vector<uint32_t>{9002});
        QCOMPARE(stop->keys, std::vector<uint32_t>{9002});
    }
};

QTEST_MAIN(RowMenuTest)
#include "RowMenuTest.moc"
