#pragma once
#include "core/CQuillexApp.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/CQuillexStartup.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/desktop/CUrlOpener.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class QTabWidget;

namespace uiwire {

// Opens nothing; remembers nothing.
class NullOpener : public CUrlOpener {
public:
    bool Open(const QUrl&) override { return true; }
};

// One run of the program inside the test: application object, start-up,
// the main window with the real queue list in its place, shown.
struct Session {
    std::unique_ptr<CQuillexApp> app;
    std::unique_ptr<CQuillexStartup> startup;
    std::unique_ptr<CQuillexDlg> dlg;
    CRixoListCtrl* list = nullptr;
    NullOpener opener;

    // `beforeWindow` runs once the settings are read, before the window is built.
    bool Start(const std::function<void(CQuillexApp&)>& beforeWindow = {});
    // Closes the window from its title bar and ends the run (settings saved).
    void Close();
    ~Session() { Close(); }
};

// A fresh user: no settings, no product folder.
void ClearUserData();
QString SettingsFile();
// Writes settings of the product key before a start.
void WriteSetting(const QString& name, const QVariant& value);

// Opens `menu` from the window's menu bar and clicks `action`.
void ClickMenu(CQuillexDlg* dlg, QMenu* menu, QAction* action);
// Clicks the tab `index` of a tab widget.
void ClickTab(QTabWidget* tabs, int index);
// Drops local files on `target` as the desktop does; true when taken.
bool DropFiles(QWidget* target, const QStringList& paths);
// Switches the window's language through its Language menu entry.
void ChooseLanguage(CQuillexDlg* dlg, const QString& name);

}  // namespace uiwire
