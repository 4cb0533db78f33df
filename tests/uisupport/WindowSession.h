#pragma once
// The one harness of the window tests. A WindowSession is one run of the
// program inside the test: the application object with its start-up (settings
// read from the throw-away home), the real conversion service with real Tovo
// workers from the build, and the main window shown on the platform the test
// runs on, with stand-ins in its seams (file chooser, prompter, sound player,
// address opener). Tests that need less take less: an application object
// alone (MakeTestApp), a small profile (UseTestProfile), or the queue list
// alone in a plain window over a service of the test's own (ShowQueueList).
#include "TestProfile.h"
#include "TestSeams.h"
#include "core/CQuillexApp.h"
#include "ui/CQuillexStartup.h"
#include "ui/mainwindow/CQuillexDlg.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class CConvertService;
class CRixoListCtrl;
class QAbstractButton;
class QAction;
class QWidget;

namespace uitest {

// The seams a session fills with the stand-ins of TestSeams.h; the others
// keep the real thing.
enum Seam {
    kFileChooser = 1,  // the queue list's and the output folder's chooser
    kPrompter = 2,
    kSoundPlayer = 4,
    kUrlOpener = 8,
    kAllSeams = kFileChooser | kPrompter | kSoundPlayer | kUrlOpener,
};

struct WindowSession {
    explicit WindowSession(int seams = kAllSeams) : m_seams(seams) {}
    ~WindowSession() { Close(); }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    std::unique_ptr<CQuillexApp> app;
    std::unique_ptr<CQuillexStartup> startup;
    std::unique_ptr<CQuillexDlg> dlg;
    FakeChooser chooser;
    FakePrompter prompter;
    RecordingPlayer player;
    RecordingUrlOpener opener;

    // Starts the program from `programDir` (the build's when empty): start-up,
    // then `beforeWindow` on the settings read, then the main window, shown and
    // active. False when the start-up handed over to a running instance.
    bool Start(const std::function<void(CQuillexApp&)>& beforeWindow = {}, const QString& programDir = QString());
    // The same with the settings of the conversion tests (no questions, sound
    // and notification on, two rows at once, the small MP4 profile of
    // UseTestProfile with H.264 1500 kbps 640x360), then `tune`.
    bool StartForConversions(const std::function<void(CQuillexApp&)>& tune = {});
    // Closes the window from its title bar and ends the run (settings saved).
    void Close();

    CRixoListCtrl* List() const;
    QAbstractButton* Button(const char* name) const;
    void Click(const char* name) const;
    // Picks `folder` through the Browse button.
    void ChooseOutputFolder(const QString& folder);
    // Adds files through the Add button.
    void AddFiles(const QStringList& files);
    // The queue as the service holds it.
    ListFile_Process Row(int index) const;
    int Status(int index) const { return Row(index).job.status; }
    int RowCount() const;
    // What the test saw, for its failure messages: every row's status,
    // state, worker pid and seconds done, and whether the window's progress
    // timer runs (the window follows the rows only while it does).
    QString DescribeRows() const;

private:
    int m_seams;
};

// The entry of the window's Tools > Language menu for the language file
// `name` ("German"); null when the menu has none.
QAction* LanguageItem(CQuillexDlg* dlg, const QString& name);
// Switches the window's language through its Language menu entry.
void ChooseLanguage(CQuillexDlg* dlg, const QString& name);

// An application object over the build's data folders, English texts, room
// for 100 rows, the unsupported-format and remove questions on.
CQuillexApp* MakeTestApp();
// An application object on the built program folder with its profile
// catalogue loaded and the given language ("English", "German").
std::unique_ptr<CQuillexApp> MakeProfileApp(const QString& language = QStringLiteral("English"));

// Puts a queue list of `app` over `service` into `window` (620x300, the list
// at 10,10 600x280); `seams` fills the list's seams before its columns are
// set up; then shows the window. Null when the window was not shown.
CRixoListCtrl* ShowQueueList(QWidget* window, CQuillexApp* app, CConvertService* service,
                             const std::function<void(CRixoListCtrl*)>& seams);

// A copy of a cached clip under a new name.
QString CopyClip(const std::string& clip, const QString& to);
// A 30-second 1280x720 H.264/AAC clip copied to `to`: long enough that a
// worker with many threads still converts for a few seconds.
QString CopyLongClip(const QString& to);
// A two-minute 1280x720 H.264/AAC clip at a low bit rate copied to `to`: it
// still converts when Pause or Stop comes, however fast the machine.
QString CopyPauseClip(const QString& to);

}  // namespace uitest
