/*
 * Runs the real main window end to end. Session builds the application object, runs start-up,
 * overwrites a few settings and the current profile with fixed values, lets the test change them,
 * then builds the dialog with a fake chooser, prompter and sound player in place of the user. The
 * other helpers click named buttons, read queue rows through the dialog's service, copy cached
 * clips and poll the event loop. Start must have returned true before List, Button, Row or Status
 * is used; Close tears down the window, then start-up, then the application object.
 */
#include "RoadSession.h"

#include "support/TestClips.h"
#include "uisupport/UiTestEnv.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/queue/CRixoListCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace road {

// Unlike the queue tests' chooser, success depends only on the list: an empty `files` acts as a
// cancel.
bool FakeChooser::ChooseFiles(QWidget*, const QString&, const QStringList&, QStringList* chosen)
{
    ++calls;
    *chosen = files;
    return !files.isEmpty();
}

bool FakeChooser::ChooseFolder(QWidget*, const QString&, const QString&, QString* chosen)
{
    ++calls;
    *chosen = folder;
    return !folder.isEmpty();
}

namespace {

// Gives the parameter a single choice, selected at index 0.
void SetParam(ProfileParam& param, const QString& value)
{
    param.values = QStringList{value};
    param.selected = 0;
}

}  // namespace

bool Session::Start(const std::function<void(CQuillexApp&)>& tune)
{
    // The values below are written only after InitInstance returns, so they replace whatever it
    // left in these fields.
    app = std::make_unique<CQuillexApp>(uitest::BinDir());
    startup = std::make_unique<CQuillexStartup>(*app);
    if (!startup->InitInstance())
        return false;
    app->m_promptConverting = 0;
    app->m_playSound = 1;
    app->m_showNotification = 1;
    app->m_optionTime = 1;
    app->m_closeWhenDone = 0;
    app->m_maxProcessNumber = 1;  // two rows convert at once
    app->m_deviceType = QStringLiteral("Apple");
    ProfileSettings& p = app->m_currentProfile;
    p.name = QStringLiteral("Test");
    p.fileExt = QStringLiteral("mp4");
    p.useFFmpeg = 1;
    SetParam(p.audioCodec, QStringLiteral("mpeg4aac"));
    SetParam(p.audioChannels, QStringLiteral("2"));
    SetParam(p.audioBitrate, QStringLiteral("96"));
    SetParam(p.audioSampleRate, QStringLiteral("44100"));
    SetParam(p.videoCodec, QStringLiteral("h264"));
    SetParam(p.videoBitrate, QStringLiteral("1500"));
    SetParam(p.frameRate, QStringLiteral("25"));
    SetParam(p.videoSize, QStringLiteral("640x360"));
    // `tune` runs after the defaults and before the dialog is constructed, so its changes are what
    // the window reads when it is built.
    if (tune)
        tune(*app);
    // The seams are installed before show(), so prompts, sounds and choosers used from the first
    // paint on go to the fakes.
    dlg = std::make_unique<CQuillexDlg>(app.get(), &startup->SingleInstance());
    dlg->SetSoundPlayer(&player);
    dlg->SetPrompter(&prompter);
    dlg->QueueListCtrl()->SetFileChooser(&chooser);
    dlg->OutputDirHistory()->SetFolderChooser(&chooser);
    dlg->show();
    // On a false return the application and start-up objects stay alive; Close still releases
    // them.
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        return false;
    dlg->activateWindow();
    return true;
}

void Session::Close()
{
    // Each step checks its pointer first, so Close also works after a Start that stopped early, or
    // when called twice.
    if (dlg) {
        dlg->close();
        dlg.reset();
    }
    if (startup)
        startup->ExitInstance();
    startup.reset();
    app.reset();
}

CRixoListCtrl* Session::List() const
{
    return dlg->QueueListCtrl();
}

QAbstractButton* Session::Button(const char* name) const
{
    return dlg->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

void Session::Click(const char* name) const
{
    QAbstractButton* button = Button(name);
    // The name must be the object name of a QAbstractButton under the window; the click lands at
    // the button's centre.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void Session::ChooseOutputFolder(const QString& folder)
{
    // The folder is set before the click so it is already in place when the button's handler asks
    // the chooser.
    chooser.folder = folder;
    Click("browseButton");
}

void Session::AddFiles(const QStringList& files)
{
    chooser.files = files;
    Click("addButton");
}

ListFile_Process Session::Row(int index) const
{
    ListFile_Process row;
    // Copies the row at `index` out of the service's queue into a default row and returns that
    // copy.
    dlg->Service().Queue().CopyRowAt(index, &row);
    return row;
}

int Session::RowCount() const
{
    return dlg->Service().Queue().RowCount();
}

bool DropFiles(QWidget* target, const QStringList& paths)
{
    return uitest::DropFiles(target, paths);
}

QString CopyClip(const std::string& clip, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    // An existing target is removed first because QFile::copy does not overwrite a file.
    QFile::remove(to);
    QFile::copy(QString::fromStdString(qxtest::Clip(clip)), to);
    return to;
}

QString CopyLongClip(const QString& to)
{
    // The clip is generated from lavfi test sources (a 1280x720 picture at 25 fps and a 440 Hz
    // tone, 30 s each) encoded as H.264 and AAC, and cached under that name.
    const std::string clip = qxtest::CustomClip(
        "h264_aac_1280x720_30s.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=30", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=30", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
         "yuv420p", "-c:a", "aac", "-shortest"});
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    QFile::copy(QString::fromStdString(clip), to);
    return to;
}

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before any wait, so one that already holds returns true at once;
    // otherwise events run in 50 ms steps, e.g. ms = 1000 gives about 20 checks before false.
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}

}  // namespace road
