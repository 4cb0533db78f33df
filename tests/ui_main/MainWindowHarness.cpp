/*
 * Runs the real program inside a test and offers helpers around it. Session builds the application
 * object, runs its start-up and shows the main window, with the session's recording opener,
 * chooser and prompter wired in; Start must succeed before `dlg` is used, and Close takes things
 * down in reverse order. The free functions give a throw-away settings file, data folder and
 * program folder, list this test program's named objects, add queue rows, open menus with the
 * mouse, and act on the next modal window or pop-up from the event loop.
 */
#include "MainWindowHarness.h"

#include "uisupport/UiTestEnv.h"
#include "core/AppPaths.h"
#include "core/RegValues.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/queue/CRixoListCtrl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace uimain {

bool Session::Start(const QString& programDir)
{
    // An empty `programDir` falls back to the build's own program folder.
    app = std::make_unique<CQuillexApp>(programDir.isEmpty() ? uitest::BinDir() : programDir);
    startup = std::make_unique<CQuillexStartup>(*app);
    // When this fails no window is made and `dlg` stays null; Close checks for that.
    if (!startup->InitInstance())
        return false;
    // The window keeps the start-up's single-instance object, so `startup` has to outlive `dlg`,
    // which is why Close resets `dlg` first.
    dlg = std::make_unique<CQuillexDlg>(app.get(), &startup->SingleInstance());
    // Page openings, file and folder choices and the window's boxes all land in the session's
    // recorders instead of reaching the desktop or the user.
    dlg->SetUrlOpener(&opener);
    dlg->QueueListCtrl()->SetFileChooser(&chooser);
    dlg->SetPrompter(&prompter);
    dlg->OutputDirHistory()->SetFolderChooser(&chooser);
    dlg->show();
    // The window has to be exposed before it can be activated.
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        return false;
    // Keys go to the active window, as for a user who clicked into it.
    dlg->activateWindow();
    return QTest::qWaitForWindowActive(dlg.get());
}

void Session::Close()
{
    // The window goes first, then the start-up's exit, then the start-up and the application,
    // because each was built on the one after it.
    if (dlg) {
        dlg->close();
        dlg.reset();
    }
    if (startup)
        startup->ExitInstance();
    startup.reset();
    app.reset();
}

QString SettingsFile()
{
    return OpenProductKey()->fileName();
}

QString ProductFolder()
{
    return ProductDataDir(AppDataDir());
}

void ClearUserData()
{
    QFile::remove(SettingsFile());
    QDir(ProductFolder()).removeRecursively();
}

QString MakeProgramFolder(const QList<QPair<QString, QByteArray>>& extra)
{
    // Each call gets a new folder ("program1", "program2", ...), so folders made in one test run
    // never collide.
    static int count = 0;
    const QString dir = uitest::SafeHome() + QStringLiteral("/program%1").arg(++count);
    QDir().mkpath(dir + QStringLiteral("/Languages"));
    const QString bin = uitest::BinDir();
    for (const char* name : {"Profiles", "Styles", "Sounds", "Tovo"})
        QFile::link(bin + u'/' + QLatin1String(name), dir + u'/' + QLatin1String(name));
    for (const QString& file : QDir(bin + QStringLiteral("/Languages")).entryList(QDir::Files))
        QFile::copy(bin + QStringLiteral("/Languages/") + file, dir + QStringLiteral("/Languages/") + file);
    for (const auto& [name, bytes] : extra) {
        QFile f(dir + QStringLiteral("/Languages/") + name);
        // WriteOnly truncates, so an `extra` named like a shipped file replaces that file in this
        // folder only.
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    return dir;
}

QStringList NamedObjects()
{
    // Without the namespace variable nothing is listed, rather than every object in /dev/shm.
    const char* ns = std::getenv("QUILLEX_IPC_NAMESPACE");
    if (!ns)
        return {};
    QStringList found;
    for (const QString& name : QDir(QStringLiteral("/dev/shm")).entryList(QDir::Files | QDir::System))
        if (name.contains(QLatin1String(ns)))
            found.append(name);
    return found;
}

void AddRow(CConvertService& service, uint32_t key, int32_t state, int32_t status)
{
    ListFile_Process row;
    // Key 7 gives "/videos/clip7.avi", so each key has its own source path.
    row.job.sourcePath = "/videos/clip" + std::to_string(key) + ".avi";
    row.state = state;
    row.job.status = status;
    service.Queue().AppendRow(key, row);
}

void ClickMenu(QMenuBar* bar, QMenu* menu, QAction* action, QMenu* submenu)
{
    // Clicks the centre of the menu's title in the bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
    QMenu* last = menu;
    if (submenu) {
        // Resting on the entry opens the submenu; a click opens it at once.
        const QPoint entry = menu->actionGeometry(submenu->menuAction()).center();
        QTest::mouseMove(menu, entry);
        // Hovering gets up to 2 s; the click is only a fallback.
        QTest::qWaitFor([submenu] { return submenu->isVisible(); }, 2000);
        if (!submenu->isVisible())
            QTest::mouseClick(menu, Qt::LeftButton, {}, entry);
        QTRY_VERIFY_WITH_TIMEOUT(submenu->isVisible(), 5000);
        last = submenu;
    }
    QTest::mouseClick(last, Qt::LeftButton, {}, last->actionGeometry(action).center());
}

namespace {

// Calls `attempt` every 50 ms (for at most 20 s) until it returns true. The
// timer owns the closure and goes with it (or with the application).
void Poll(const std::function<bool()>& attempt)
{
    auto* timer = new QTimer(qApp);
    QElapsedTimer clock;
    clock.start();
    // `clock` and `attempt` are copied into the closure. When 20 s pass without success, the timer
    // simply stops and the action never runs.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, attempt] {
        if (attempt() || clock.elapsed() >= 20000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(50);
}

}  // namespace

void OnNextModal(const std::function<void(QWidget*)>& act)
{
    Poll([act] {
        // Any visible modal window counts, including one that was already open when this was
        // called.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return false;
        act(modal);
        return true;
    });
}

void OnNextPopup(const std::function<void(QMenu*)>& act)
{
    Poll([act] {
        // Pop-ups that are not menus are passed over until a menu opens or time runs out.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return false;
        act(menu);
        return true;
    });
}

}  // namespace uimain
