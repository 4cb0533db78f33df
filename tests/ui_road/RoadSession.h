#pragma once
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/CQuillexStartup.h"
#include "ui/notices/CSoundPlayer.h"
#include "ui/DialogCodes.h"
#include "ui/desktop/IFileChooser.h"
#include "ui/notices/IPrompter.h"
#include "core/CQuillexApp.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CRixoListCtrl;
class QAbstractButton;
class QWidget;

namespace road {

// Hands out the files and folders a user would pick.
class FakeChooser : public IFileChooser {
public:
    bool ChooseFiles(QWidget*, const QString&, const QStringList&, QStringList* chosen) override;
    bool ChooseFolder(QWidget*, const QString&, const QString&, QString* chosen) override;
    QStringList files;
    QString folder;
    int calls = 0;
};

// Answers every box with OK and remembers the texts shown.
class FakePrompter : public IPrompter {
public:
    void ShowMessage(QWidget*, const QString&, const QString& text, Icon) override { texts << text; }
    int ShowPrompt(QWidget*, const QString& text, bool) override
    {
        texts << text;
        return IDOK;
    }
    int ShowNotice(QWidget*) override { return IDOK; }
    QStringList texts;
};

// Remembers what it was asked to play.
class RecordingPlayer : public CSoundPlayer {
public:
    bool Play(const QString& path) override
    {
        played << path;
        return true;
    }
    QStringList played;
};

// One run of the program: application object, start-up, the main window with
// the seams above, a small MP4 profile (H.264 640x360, AAC) chosen.
struct Session {
    std::unique_ptr<CQuillexApp> app;
    std::unique_ptr<CQuillexStartup> startup;
    std::unique_ptr<CQuillexDlg> dlg;
    FakeChooser chooser;
    FakePrompter prompter;
    RecordingPlayer player;

    // `tune` changes the settings before the window is built.
    bool Start(const std::function<void(CQuillexApp&)>& tune = {});
    void Close();
    CRixoListCtrl* List() const;
    QAbstractButton* Button(const char* name) const;
    void Click(const char* name) const;
    // Picks `folder` through the Browse button.
    void ChooseOutputFolder(const QString& folder);
    // Adds files through the Add button.
    void AddFiles(const QStringList& files);
    ListFile_Process Row(int index) const;
    int Status(int index) const { return Row(index).job.status; }
    int RowCount() const;
};

// Runs the event loop until `condition` holds; false after `ms` without it.
bool WaitFor(const std::function<bool()>& condition, int ms);
// Drops file URLs from a file manager onto `target`.
bool DropFiles(QWidget* target, const QStringList& paths);
// A copy of a cached clip under a new name.
QString CopyClip(const std::string& clip, const QString& to);
// A 30-second 1280x720 H.264/AAC clip copied to `to`: long enough that a
// worker with many threads still converts for a few seconds.
QString CopyLongClip(const QString& to);

}  // namespace road
