#pragma once
#include "ui/queue/CJobPreparation.h"
#include "ui/DialogCodes.h"
#include "ui/desktop/IDesktopOpener.h"
#include "ui/notices/IPrompter.h"
#include "ui/queue/IQueueHost.h"
#include "common/CTovoFile.h"

#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CConvertService;
class CQuillexApp;
class CRixoListCtrl;
struct ProfileSettings;

// Answers every box with `answer` and remembers what was shown.
class FakePrompter : public IPrompter {
public:
    void ShowMessage(QWidget*, const QString& title, const QString& text, Icon icon) override;
    int ShowPrompt(QWidget*, const QString& text, bool twoButtons) override;
    int ShowNotice(QWidget*) override;

    int answer = IDOK;
    QStringList kinds;  // "message", "prompt", "notice"
    QStringList texts;
    QStringList titles;
};

// Records what would have been opened or shown in the file manager.
class FakeOpener : public IDesktopOpener {
public:
    bool OpenUrl(const QUrl& url) override;
    bool RevealFile(const QString& path) override;

    bool opens = true;  // false: no program takes the file
    QStringList opened;
    QStringList revealed;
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
    CTovoFile* FileHelper() override { return &file; }

    QString outputDir;
    SplitValues split;
    int unchanged = 0;
    CTovoFile file;
    CJobPreparation preparation;
};

// An application object over the build's data folders, English texts, and a
// small MP4 profile (MPEG-4 video 320x180, AAC) chosen.
CQuillexApp* MakeRowTestApp();
// Appends a row to the service's queue as the adding code does.
void PutRow(CConvertService* service, uint32_t key, const QString& path, int status, int state, int pid = -1,
            const QString& output = QString());
void TouchFile(const QString& path);

// Opens the list's pop-up menu by a right click on the row (-1: below the
// last row), as a user does, and runs `act` on it while it is open. `act`
// must close it (choose an entry, or Escape).
void WithQueueMenu(CRixoListCtrl* list, int row, const std::function<void(QMenu*)>& act);
// "Play=1 Open=0 ..." for the menu's entries.
QString EnabledEntries(QMenu* menu);
QAction* MenuEntry(QMenu* menu, int id);
// Chooses an entry with the mouse.
void ClickEntry(QMenu* menu, int id);
// Runs `act` on the next modal dialog that opens (it must close it).
void OnNextModal(const std::function<void(QWidget*)>& act);
