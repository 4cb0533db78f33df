#include "WindowSession.h"

#include "QueueRows.h"
#include "UiTestEnv.h"
#include "support/TestClips.h"
#include "ui/mainwindow/CHelpCommands.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/mainwindow/COutputFolder.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/queue/CRixoListCtrl.h"
#include "common/JobCodes.h"
#include "core/CConvertService.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace uitest {

bool WindowSession::Start(const std::function<void(CQuillexApp&)>& beforeWindow, const QString& programDir)
{
    // An empty programDir falls back to BinDir(). The app is built before the startup, which is
    // given a reference to it.
    app = std::make_unique<CQuillexApp>(programDir.isEmpty() ? BinDir() : programDir);
    startup = std::make_unique<CQuillexStartup>(*app);
    // On failure no window is made and dlg stays null; Close still runs ExitInstance and resets
    // startup and app.
    if (!startup->InitInstance())
        return false;
    // beforeWindow runs after start-up has read the settings and before the window is built.
    if (beforeWindow)
        beforeWindow(*app);
    dlg = std::make_unique<CQuillexDlg>(app.get(), &startup->SingleInstance());
    if (m_seams & kUrlOpener)
        dlg->HelpCommands()->SetUrlOpener(&opener);
    if (m_seams & kSoundPlayer)
        dlg->SetSoundPlayer(&player);
    if (m_seams & kPrompter)
        dlg->SetPrompter(&prompter);
    if (m_seams & kFileChooser) {
        // One chooser serves both the queue list and the output folder history. That is why
        // ChooseOutputFolder and AddFiles only set its folder or files and then click.
        dlg->QueueListCtrl()->SetFileChooser(&chooser);
        dlg->OutputFolder()->History()->SetFolderChooser(&chooser);
    }
    dlg->show();
    // A window that is never exposed gives false; the session stays built until Close.
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        return false;
    // Keys go to the active window, as for a user who clicked into it.
    dlg->activateWindow();
    return QTest::qWaitForWindowActive(dlg.get());
}

bool WindowSession::StartForConversions(const std::function<void(CQuillexApp&)>& tune)
{
    // tune is captured by reference; that holds because Start calls the lambda before it returns.
    return Start([&tune](CQuillexApp& settings) {
        settings.m_promptConverting = 0;
        settings.m_playSound = 1;
        settings.m_showNotification = 1;
        settings.m_optionTime = 1;
        settings.m_closeWhenDone = 0;
        settings.m_maxProcessNumber = 1;  // two rows convert at once
        // The test profile is set before tune runs, so tune can override it.
        UseTestProfile(settings, QStringLiteral("h264"), QStringLiteral("1500"), QStringLiteral("640x360"));
        if (tune)
            tune(settings);
    });
}

void WindowSession::Close()
{
    if (dlg) {
        // The window goes before ExitInstance, while the startup and app it was built over still
        // exist. Each pointer is checked or reset, so a second Close, as the destructor makes
        // after an explicit one, does nothing.
        dlg->close();
        dlg.reset();
    }
    if (startup)
        startup->ExitInstance();
    startup.reset();
    app.reset();
}

CRixoListCtrl* WindowSession::List() const
{
    return dlg->QueueListCtrl();
}

QAbstractButton* WindowSession::Button(const char* name) const
{
    // Finds the button by its object name; this is null when no child has that name.
    return dlg->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

void WindowSession::Click(const char* name) const
{
    QAbstractButton* button = Button(name);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void WindowSession::ChooseOutputFolder(const QString& folder)
{
    chooser.folder = folder;
    Click("browseButton");
}

void WindowSession::AddFiles(const QStringList& files)
{
    chooser.files = files;
    Click("addButton");
}

ListFile_Process WindowSession::Row(int index) const
{
    // Reads through RowAt on the window's service rather than from the list widget.
    return RowAt(dlg->Service(), index);
}

int WindowSession::RowCount() const
{
    // The qualified name calls the free function of QueueRows, not this member.
    return uitest::RowCount(dlg->Service());
}

namespace {

QString StatusName(int status)
{
    // Codes without a case print as their number, so 42 gives "42".
    switch (status) {
    case JobStatus_None: return QStringLiteral("None");
    case JobStatus_Converting: return QStringLiteral("Converting");
    case JobStatus_Completed: return QStringLiteral("Completed");
    case JobStatus_Failed: return QStringLiteral("Failed");
    case JobStatus_Paused: return QStringLiteral("Paused");
    case JobStatus_Waiting: return QStringLiteral("Waiting");
    case JobStatus_Stopped: return QStringLiteral("Stopped");
    default: return QString::number(status);
    }
}

QString StateName(int state)
{
    switch (state) {
    case JobState_Idle: return QStringLiteral("Idle");
    case JobState_Converting: return QStringLiteral("Converting");
    case JobState_Queued: return QStringLiteral("Queued");
    case JobState_QueuedPaused: return QStringLiteral("QueuedPaused");
    case JobState_Paused: return QStringLiteral("Paused");
    case JobState_Stopped: return QStringLiteral("Stopped");
    case JobState_Finished: return QStringLiteral("Finished");
    case JobState_Failed: return QStringLiteral("Failed");
    case JobState_Starting: return QStringLiteral("Starting");
    default: return QString::number(state);
    }
}

}  // namespace

QString WindowSession::DescribeRows() const
{
    if (!dlg)
        return QStringLiteral("no window");
    QStringList rows;
    // The rows and commandsUnderWay both come from this one snapshot.
    const CConvertQueue::Snapshot queue = dlg->Service().Queue().Read();
    for (size_t i = 0; i < queue.rows.size(); ++i) {
        const CConvertQueue::Row& row = queue.rows[i];
        // A row without a record still takes its index, so the numbers match the queue's
        // positions.
        if (!row.found) {
            rows << QStringLiteral("row %1: no record").arg(i);
            continue;
        }
        const ListFile_Process& r = row.record;
        rows << QStringLiteral("row %1: status %2, state %3, pid %4, secondsDone %5")
                    .arg(i)
                    .arg(StatusName(r.job.status), StateName(r.state))
                    .arg(r.pid)
                    .arg(r.job.secondsDone);
    }
    // A message such as "row 0: status Converting, state Converting, pid 1234, secondsDone 5;
    // commands under way: no; progress timer: runs".
    if (rows.isEmpty())
        rows << QStringLiteral("no rows");
    // The timer is looked up by object name; when it is absent the message says none.
    const QTimer* timer = dlg->findChild<QTimer*>(QStringLiteral("progressTimer"));
    rows << QStringLiteral("commands under way: %1").arg(queue.commandsUnderWay ? "yes" : "no");
    rows << QStringLiteral("progress timer: %1")
                .arg(!timer ? QStringLiteral("none") : timer->isActive() ? QStringLiteral("runs")
                                                                        : QStringLiteral("stopped"));
    return rows.join(QStringLiteral("; "));
}

QAction* LanguageItem(CQuillexDlg* dlg, const QString& name)
{
    const int index = dlg->MainMenu()->LanguageNames().indexOf(name);
    // Command IDs follow LanguageNames in order from ID_LANGUAGE_FIRST, so the third name maps to
    // ID_LANGUAGE_FIRST + 2. An unknown name gives null.
    return index < 0 ? nullptr : dlg->MainMenu()->Command(CQuillexDlg::ID_LANGUAGE_FIRST + index);
}

void ChooseLanguage(CQuillexDlg* dlg, const QString& name)
{
    const int index = dlg->MainMenu()->LanguageNames().indexOf(name);
    // A failed QVERIFY returns from this function, so nothing is triggered.
    QVERIFY(index >= 0);
    // The entry of the Tools > Language submenu, as the menu triggers it.
    dlg->MainMenu()->Command(CQuillexDlg::ID_LANGUAGE_FIRST + index)->trigger();
    // The menu must now report the chosen entry as current.
    QCOMPARE(dlg->MainMenu()->LanguageIndex(), index);
}

CQuillexApp* MakeTestApp()
{
    // Returned as a raw pointer; the caller owns it and must delete it.
    auto* app = new CQuillexApp(BinDir());
    app->SetLanguageFile(QStringLiteral("English"));
    app->m_addedMaxFiles = 100;
    app->m_unsupportedWarning = 1;
    app->m_confirmRemove = 1;
    return app;
}

std::unique_ptr<CQuillexApp> MakeProfileApp(const QString& language)
{
    auto app = std::make_unique<CQuillexApp>(BinDir());
    app->m_profileManager.InitProfiles();
    app->SetLanguageFile(language);
    return app;
}

CRixoListCtrl* ShowQueueList(QWidget* window, CQuillexApp* app, CConvertService* service,
                             const std::function<void(CRixoListCtrl*)>& seams)
{
    window->resize(620, 300);
    // Made with window as its Qt parent, so the window deletes the list.
    auto* list = new CRixoListCtrl(app, service, window);
    list->setGeometry(10, 10, 600, 280);
    if (seams)
        seams(list);
    list->SetupColumns();
    list->LoadColumnTexts();
    window->show();
    return QTest::qWaitForWindowExposed(window) ? list : nullptr;
}

QString CopyClip(const std::string& clip, const QString& to)
{
    // Makes the folder and removes any old file first, because QFile::copy does not overwrite an
    // existing file.
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    QFile::copy(QString::fromStdString(qxtest::Clip(clip)), to);
    return to;
}

namespace {

QString CopyCustomClip(const std::string& name, const std::vector<std::string>& args, const QString& to)
{
    // After qxtest::CustomClip gives the path for name and args, the copy follows the same steps
    // as CopyClip.
    const std::string clip = qxtest::CustomClip(name, args);
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    QFile::copy(QString::fromStdString(clip), to);
    return to;
}

}  // namespace

QString CopyLongClip(const QString& to)
{
    // The arguments ask for 30 s of 1280x720 test picture at 25 fps and a 440 Hz tone, as
    // H.264/AAC; -shortest ends at the shorter stream.
    return CopyCustomClip("h264_aac_1280x720_30s.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=30", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=44100:duration=30", "-c:v", "libx264", "-preset",
                           "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"},
                          to);
}

QString CopyPauseClip(const QString& to)
{
    // The same as CopyLongClip but 120 s long, with video capped at 300k and audio at 64k.
    return CopyCustomClip("h264_aac_1280x720_120s_lowrate.mp4",
                          {"-f",       "lavfi",   "-i",       "testsrc2=size=1280x720:rate=25:duration=120",
                           "-f",       "lavfi",   "-i",       "sine=frequency=440:sample_rate=44100:duration=120",
                           "-c:v",     "libx264", "-preset",  "ultrafast",
                           "-b:v",     "300k",    "-pix_fmt", "yuv420p",
                           "-c:a",     "aac",     "-b:a",     "64k",
                           "-shortest"},
                          to);
}

}  // namespace uitest
