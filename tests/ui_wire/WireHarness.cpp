/*
 * Starts the whole program inside the test the way a launch does, drives it through clicks and
 * triggers, and works on the user settings it reads. Session creates the application object, runs
 * InitInstance, runs an optional hook, then builds the window with a URL opener that opens
 * nothing, shows it and waits until it is active. The free helpers wipe or write the settings
 * behind the product key and operate the menu bar, tabs, drops and language entries; helpers using
 * QTest checks end early on a failed check and mark the test failed.
 */
#include "WireHarness.h"

#include "core/AppPaths.h"
#include "core/RegValues.h"
#include "uisupport/UiTestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

namespace uiwire {

bool Session::Start(const std::function<void(CQuillexApp&)>& beforeWindow)
{
    app = std::make_unique<CQuillexApp>(uitest::BinDir());
    startup = std::make_unique<CQuillexStartup>(*app);
    if (!startup->InitInstance())
        return false;
    if (beforeWindow)
        beforeWindow(*app);
    dlg = std::make_unique<CQuillexDlg>(app.get(), &startup->SingleInstance());
    // The opener is set before the window is shown, so no link opened by the window reaches the
    // desktop.
    dlg->SetUrlOpener(&opener);
    // The window's own queue list.
    list = dlg->QueueListCtrl();
    // A window without its queue list makes Start fail before anything is shown.
    if (!list)
        return false;
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        return false;
    dlg->activateWindow();
    // Start succeeds only once the window is active, not merely exposed, so keyboard-driven steps
    // reach it.
    return QTest::qWaitForWindowActive(dlg.get());
}

void Session::Close()
{
    if (dlg) {
        dlg->close();
        dlg.reset();
    }
    // `list` belonged to the destroyed window, so it is cleared before the start-up and
    // application objects go.
    list = nullptr;
    if (startup)
        startup->ExitInstance();
    startup.reset();
    app.reset();
}

QString SettingsFile()
{
    return OpenProductKey()->fileName();
}

void ClearUserData()
{
    QFile::remove(SettingsFile());
    // Removes the settings file and the whole product data folder under the application data
    // folder.
    QDir(ProductDataDir(AppDataDir())).removeRecursively();
}

void WriteSetting(const QString& name, const QVariant& value)
{
    // The program's values live in the "Tovo" group of the product key.
    auto key = OpenProductKey();
    key->setValue(QStringLiteral("Tovo/") + name, value);
    // sync writes the value out now, so a following Start reads it from the settings file.
    key->sync();
}

void ClickMenu(CQuillexDlg* dlg, QMenu* menu, QAction* action)
{
    QMenuBar* bar = dlg->MenuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    // A failed check returns from this helper and marks the test failed; the caller carries on
    // unless it checks QTest::currentTestFailed().
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

void ClickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QTRY_COMPARE(tabs->currentIndex(), index);
}

bool DropFiles(QWidget* target, const QStringList& paths)
{
    // Files are dropped 30 pixels right of and below the target's top-left corner.
    return uitest::DropFiles(target, paths, QPoint(30, 30));
}

void ChooseLanguage(CQuillexDlg* dlg, const QString& name)
{
    const int index = dlg->LanguageNames().indexOf(name);
    QVERIFY(index >= 0);
    // The entry of the Tools > Language submenu, as the menu triggers it.
    dlg->Command(CQuillexDlg::ID_LANGUAGE_FIRST + index)->trigger();
    QCOMPARE(dlg->LanguageIndex(), index);
}

}  // namespace uiwire
