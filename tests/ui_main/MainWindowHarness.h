#pragma once
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/CQuillexStartup.h"
#include "ui/desktop/CUrlOpener.h"
#include "ui/desktop/IFileChooser.h"
#include "ui/notices/IPrompter.h"
#include "ui/DialogCodes.h"
#include "core/CQuillexApp.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QMenu;
class QMenuBar;

namespace uimain {

// Remembers every address the window would have opened.
class RecordingOpener : public CUrlOpener {
public:
    bool Open(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// Remembers each time the user would have been asked for files or a
// folder, and cancels.
class RecordingChooser : public IFileChooser {
public:
    bool ChooseFiles(QWidget*, const QString&, const QStringList&, QStringList*) override
    {
        ++fileCalls;
        return false;
    }
    bool ChooseFolder(QWidget*, const QString&, const QString&, QString*) override
    {
        ++folderCalls;
        return false;
    }
    int fileCalls = 0;
    int folderCalls = 0;
};

// Answers every box of the window and its list with OK, and remembers it.
class RecordingPrompter : public IPrompter {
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

// One run of the program inside the test: the application object, its
// start-up and the main window, shown.
struct Session {
    std::unique_ptr<CQuillexApp> app;
    std::unique_ptr<CQuillexStartup> startup;
    std::unique_ptr<CQuillexDlg> dlg;
    RecordingOpener opener;
    RecordingChooser chooser;
    RecordingPrompter prompter;

    // False when the start-up handed over to a running instance.
    bool Start(const QString& programDir = QString());
    // Closes the window from its title bar and ends the run (settings saved).
    void Close();
};

// The settings file of the throw-away home, and a fresh start without it.
QString SettingsFile();
void ClearUserData();
// The product folder under the per-user data folder.
QString ProductFolder();
// A program folder beside the build's Quillex (Profiles, Styles, Tovo
// linked) with its own Languages folder holding the shipped files and `extra`
// (file name -> bytes).
QString MakeProgramFolder(const QList<QPair<QString, QByteArray>>& extra);
// Named objects of this test program's namespace that exist now.
QStringList NamedObjects();
// Adds a row to the service as the queue list would.
void AddRow(CConvertService& service, uint32_t key, int32_t state, int32_t status);

// Opens `menu` from the menu bar (and `submenu` from it) with the mouse and
// clicks `action`.
void ClickMenu(QMenuBar* bar, QMenu* menu, QAction* action, QMenu* submenu = nullptr);
// Runs `act` on the next modal window that appears (polling, bounded).
void OnNextModal(const std::function<void(QWidget*)>& act);
// Runs `act` on the next pop-up menu that opens.
void OnNextPopup(const std::function<void(QMenu*)>& act);

}  // namespace uimain
