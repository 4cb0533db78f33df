/*
 * Fakes for the prompter, the desktop opener and the queue host, plus helpers for row-level tests:
 * an application object with a small profile, rows seeded into a service's queue, and real mouse
 * use of the queue list's pop-up menu and of modal dialogs. An open menu or modal dialog holds the
 * test inside its own event loop, so WithQueueMenu and OnNextModal first arm a polling timer and
 * only then cause the popup; the timer's callback hands the popup to the test's closure once it is
 * visible. Each closure must close what it was given, or the test stays inside that loop.
 */
#include "RowTestSeams.h"

#include "uisupport/UiTestEnv.h"
#include "common/ConvertJob.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

// The three lists grow together, one entry per box, so index i of kinds, titles and texts
// describes the same box.
void FakePrompter::ShowMessage(QWidget*, const QString& title, const QString& text, Icon)
{
    kinds << QStringLiteral("message");
    titles << title;
    texts << text;
}

int FakePrompter::ShowPrompt(QWidget*, const QString& text, bool)
{
    kinds << QStringLiteral("prompt");
    titles << QString();
    texts << text;
    return answer;
}

int FakePrompter::ShowNotice(QWidget*)
{
    kinds << QStringLiteral("notice");
    titles << QString();
    texts << QString();
    return answer;
}

bool FakeOpener::OpenUrl(const QUrl& url)
{
    // toLocalFile yields an empty string for a URL that is not a local file, so such a URL is
    // recorded as empty.
    opened << url.toLocalFile();
    return opens;
}

bool FakeOpener::RevealFile(const QString& path)
{
    revealed << path;
    return true;
}

// `preparation` receives this host's own `file`; `file` is declared before `preparation`, so it is
// already constructed when passed.
FakeHost::FakeHost(CQuillexApp* app, CConvertService* service, IPrompter* prompter)
    : preparation(app, service, &file, nullptr)
{
    preparation.SetPrompter(prompter);
}

namespace {

// Unlike the road session's helper, this one also makes index 0 the default.
void SetParam(ProfileParam& param, const QString& value)
{
    param.values = QStringList{value};
    param.selected = 0;
    param.defaultIndex = 0;
}

}  // namespace

CQuillexApp* MakeRowTestApp()
{
    auto* app = new CQuillexApp(uitest::BinDir());
    app->SetLanguageFile(QStringLiteral("English"));
    app->m_addedMaxFiles = 100;
    app->m_confirmRemove = 1;
    app->m_deviceType = QStringLiteral("Apple");
    ProfileSettings& p = app->m_currentProfile;
    p.name = QStringLiteral("Test");
    p.fileExt = QStringLiteral("mp4");
    p.useFFmpeg = 1;
    SetParam(p.audioCodec, QStringLiteral("mpeg4aac"));
    SetParam(p.audioChannels, QStringLiteral("2"));
    SetParam(p.audioBitrate, QStringLiteral("96"));
    SetParam(p.audioSampleRate, QStringLiteral("44100"));
    SetParam(p.videoCodec, QStringLiteral("mpeg4"));
    SetParam(p.videoBitrate, QStringLiteral("800"));
    SetParam(p.frameRate, QStringLiteral("25"));
    SetParam(p.videoSize, QStringLiteral("320x180"));
    return app;
}

// `pid` defaults to -1 and `output` to an empty path; status and state have no defaults here.
void PutRow(CConvertService* service, uint32_t key, const QString& path, int status, int state, int pid,
            const QString& output)
{
    ListFile_Process row;
    row.job.sourcePath = path.toStdString();
    row.job.outputPath = output.toStdString();
    row.job.status = status;
    row.state = state;
    row.pid = pid;
    service->Queue().AppendRow(key, row);
}

// Unlike the queue tests' TouchFile, no folders are created, so the parent folder must already
// exist.
void TouchFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

namespace {

// Calls `attempt` every 20 ms (for at most 10 s) until it returns true.
void Poll(const std::function<bool()>& attempt)
{
    // The timer owns the closure and goes with it (or with the application).
    auto* timer = new QTimer(qApp);
    // The deadline is copied into the closure with its start time, so every tick measures from
    // when Poll was called.
    QElapsedTimer deadline;
    deadline.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, attempt] {
        // Example: an `attempt` that never succeeds runs every 20 ms for about 500 tries; after
        // 10000 ms the timer stops. deleteLater is used because the timer is still running this
        // closure, which it owns.
        if (attempt() || deadline.elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

}  // namespace

void WithQueueMenu(CRixoListCtrl* list, int row, const std::function<void(QMenu*)>& act)
{
    // The poll is armed before the click, so it fires inside whatever event loop the open menu
    // runs and `act` receives the menu while it is still showing.
    Poll([act] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return false;
        act(menu);
        return true;
    });
    const int count = list->Model()->rowCount();
    // For a row index, y is the middle of that row; for -1, with row height h and the last row's
    // top at y0, y = y0 + 3h/2, the middle of the slot just below it; in an empty list y = 3h/2.
    int y = row >= 0 ? list->rowViewportPosition(row) + CRixoListCtrl::kRowHeight / 2
                     : (count > 0 ? list->rowViewportPosition(count - 1) : 0) + CRixoListCtrl::kRowHeight * 3 / 2;
    // x is 20 pixels into the name column, so the click always lands on the name cell.
    const QPoint inViewport(list->columnViewportPosition(CQueueModel::ColName) + 20, y);
    QWidget* top = list->window();
    const QPoint inWindow = list->viewport()->mapTo(top, inViewport);
    // The point is mapped from the viewport to the top-level window and sent through its window
    // handle, so the click enters as a window-system click rather than an event sent straight to
    // the list.
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
}

QAction* MenuEntry(QMenu* menu, int id)
{
    // Separators are skipped and the first action whose data equals `id` wins; null when none
    // matches.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

QString EnabledEntries(QMenu* menu)
{
    // Names come out in this fixed order, only for entries that exist and are enabled, joined by
    // spaces: e.g. "Play Open Add Remove" when just those four are enabled.
    static const std::pair<int, const char*> kNames[] = {
        {CRixoListCtrl::ID_PLAY, "Play"},       {CRixoListCtrl::ID_OPEN_FILE_LOCATION, "Open"},
        {CRixoListCtrl::ID_SHOW_LOG, "Log"},    {CRixoListCtrl::ID_ADD, "Add"},
        {CRixoListCtrl::ID_REMOVE, "Remove"},   {CRixoListCtrl::ID_REMOVE_ALL, "RemoveAll"},
        {CRixoListCtrl::ID_CONVERT_SELECTED, "Convert"}, {CRixoListCtrl::ID_PAUSE_SELECTED, "Pause"},
        {CRixoListCtrl::ID_STOP_SELECTED, "Stop"}, {CRixoListCtrl::ID_PROPERTIES, "Properties"}};
    QStringList on;
    for (const auto& [id, name] : kNames) {
        QAction* action = MenuEntry(menu, id);
        if (action && action->isEnabled())
            on << QString::fromLatin1(name);
    }
    return on.join(u' ');
}

void ClickEntry(QMenu* menu, int id)
{
    QAction* action = MenuEntry(menu, id);
    // A missing or disabled entry closes the menu instead, so its event loop still ends and the
    // test does not hang.
    if (!action || !action->isEnabled()) {
        menu->close();
        return;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
}

void OnNextModal(const std::function<void(QWidget*)>& act)
{
    // Only the poll is armed here; the caller opens the dialog afterwards, and the poll gives up
    // after 10 s if none appears.
    Poll([act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return false;
        act(modal);
        return true;
    });
}
