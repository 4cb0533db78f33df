#pragma once
// The stand-ins window tests put into the program's seams: a file chooser
// that chooses in the user's stead, a prompter that answers every box, a
// desktop opener and a sound player that only remember what they were asked,
// and the main window's side of the queue list's Convert Selected command.
#include "common/CTovoFile.h"
#include "ui/DialogCodes.h"
#include "ui/desktop/IDesktopOpener.h"
#include "ui/desktop/IFileChooser.h"
#include "ui/notices/CSoundPlayer.h"
#include "ui/notices/IPrompter.h"
#include "ui/queue/CJobPreparation.h"
#include "ui/queue/IQueueHost.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class CConvertService;
class CQuillexApp;

namespace uitest {

// Chooses the files and the folder set by the test; cancels when `accept`
// is false or nothing is set, as a user who closes the dialog.
class FakeChooser : public IFileChooser {
public:
    bool ChooseFiles(QWidget*, const QString& title, const QStringList& filters, QStringList* chosen) override;
    bool ChooseFolder(QWidget*, const QString& title, const QString& start, QString* chosen) override;

    bool accept = true;
    QStringList files;
    QString folder;
    int calls = 0;
    int fileCalls = 0;
    int folderCalls = 0;
    QString lastTitle;
    QString lastStart;
    QStringList lastFilters;
};

// Answers every box with `answer` and remembers what was shown.
class FakePrompter : public IPrompter {
public:
    struct Shown {
        QString kind;  // "message", "prompt" or "notice"
        QString title;
        QString text;
        int icon = 0;
        bool twoButtons = false;
        QString wholeText;  // the message with its names whole, when given
    };
    void ShowMessage(QWidget*, const QString& title, const QString& text, Icon icon,
                     const QString& wholeText = QString()) override;
    int ShowPrompt(QWidget*, const QString& text, bool twoButtons, const QString& wholeText = QString()) override;
    int ShowNotice(QWidget*) override;

    int answer = IDOK;
    QList<Shown> shown;
    QStringList Texts() const;
    QStringList Titles() const;
    QStringList Kinds() const;
};

// Records what would have been opened or shown in the file manager.
class FakeOpener : public IDesktopOpener {
public:
    bool OpenUrl(const QUrl& url) override;
    bool RevealFile(const QString& path, const std::function<void()>& notShown) override;

    bool opens = true;    // false: no program takes the file, folder or page
    bool reveals = true;  // false: nothing shows the file's folder
    QStringList opened;   // the local files and folders among `urls`
    QList<QUrl> urls;     // every address opened
    QStringList revealed;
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

// The main window's side of Convert Selected: an output folder, split values,
// the unchanged-settings answer, and a real job preparation and file helper.
class FakeHost : public IQueueHost {
public:
    FakeHost(CQuillexApp* app, CConvertService* service, IPrompter* prompter);
    QString OutputDir() const override { return outputDir; }
    SplitValues ReadSplitControls() override { return split; }
    void WriteSplitControls(const SplitValues& values) override { split = values; }
    int CheckSettingsUnchanged() override { return unchanged; }
    CJobPreparation* JobPreparation() override { return &preparation; }

    QString outputDir;
    SplitValues split;
    int unchanged = 0;
    CTovoFile file;
    CJobPreparation preparation;
};

}  // namespace uitest
