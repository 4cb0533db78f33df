/*
 * Drives windows the way a user would, with real mouse events through QTest, and arranges answers
 * to modal boxes and pop-up menus ahead of time. Answers run from timers on the event loop: a test
 * registers them first, then triggers the action, and the nested event loop of the box or menu
 * fires the timer that finds and answers it. A generation counter lets ForgetPendingAnswers stop
 * every poll still waiting from an earlier test.
 */
#include "UserActions.h"

#include "UiTestEnv.h"

#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace uitest {

bool WaitFor(const std::function<bool()>& condition, int ms)
{
    // What must happen may take long on a loaded machine or under a
    // sanitizer: a wait gives up no earlier than a minute, and a sanitizer
    // build's as many times later as its time limits.
    ms = std::max(ms, 60000) * QX_TEST_WAIT_SCALE;
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        // qWait keeps processing events between checks, so timers, pending answers and window
        // updates run while waiting.
        QTest::qWait(50);
    }
    return true;
}

void ClickMenu(QMenuBar* bar, QMenu* menu, QAction* action, QMenu* submenu)
{
    // The click lands on the menu's title in the bar, found through the menu's own action.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
    QMenu* last = menu;
    if (submenu) {
        // Resting on the entry opens the submenu; a click opens it at once.
        const QPoint entry = menu->actionGeometry(submenu->menuAction()).center();
        QTest::mouseMove(menu, entry);
        QTest::qWaitFor([submenu] { return submenu->isVisible(); }, 2000);
        // A click is made only when hovering did not open the submenu within two seconds.
        if (!submenu->isVisible())
            QTest::mouseClick(menu, Qt::LeftButton, {}, entry);
        QTRY_VERIFY_WITH_TIMEOUT(submenu->isVisible(), 5000);
        last = submenu;
    }
    QTest::mouseClick(last, Qt::LeftButton, {}, last->actionGeometry(action).center());
}

void ClickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    // QTRY_COMPARE retries until the tab switches; on failure it fails the calling test and
    // returns from this function.
    QTRY_COMPARE(tabs->currentIndex(), index);
}

void ClickThroughWindow(QWidget* target)
{
    QWidget* window = target->window();
    // Sending to the QWindow instead of the widget makes Qt route the click as it routes a system
    // click, with the point mapped into the top-level window.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, target->rect().center()));
}

void TurnWheel(QWidget* target, int delta)
{
    const QPoint pos = target->rect().center();
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Marked spontaneous and sent through notify, the event gets the application's handling of a
    // system wheel event rather than going straight to the widget's handler.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

void ChooseItem(QComboBox* list, int item)
{
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    // The index is built in the combo's model column under the view's root, the same place
    // findText and itemText read from.
    const QModelIndex index = view->model()->index(item, list->modelColumn(), view->rootIndex());
    // Scrolling first makes the item visible, so in a long list its rectangle has a point that can
    // be clicked.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // The pointer moves first so the view highlights the item before the click, as a real pointer
    // would.
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // The popup closing shows the click chose the item.
    QTRY_VERIFY(!view->isVisible());
}

bool ChooseText(QComboBox* list, const QString& text)
{
    const int item = list->findText(text);
    if (item < 0)
        return false;
    ChooseItem(list, item);
    return true;
}

QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

namespace {

// Raised by ForgetPendingAnswers: answers waiting from before give up.
int g_generation = 0;

// Calls `attempt` every 20 ms until it returns true, for at most `timeoutMs`
// or until the pending answers are forgotten. The timer owns the closure and
// goes with it (or with the application).
void Poll(const std::function<bool()>& attempt, int timeoutMs = 20000)
{
    // Parented to the application, so a timer still running when a test ends is deleted at exit at
    // the latest.
    auto* timer = new QTimer(qApp);
    QElapsedTimer clock;
    clock.start();
    const int generation = g_generation;
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        // The attempt is skipped once the generation has moved on, thanks to the short-circuit;
        // otherwise the poll ends on success or when the time runs out.
        if (generation != g_generation || attempt() || clock.elapsed() > timeoutMs) {
            timer->stop();
            // deleteLater, because the timer is still inside its own timeout signal here.
            timer->deleteLater();
        }
    });
    timer->start(20);
}

}  // namespace

void ForgetPendingAnswers()
{
    ++g_generation;
}

void OnNextModal(const std::function<void(QWidget*)>& act, int timeoutMs)
{
    OnModal({}, act, timeoutMs);
}

void OnModal(const QString& objectName, const std::function<void(QWidget*)>& act, int timeoutMs)
{
    // A modal window already up when asked is not the next one.
    QPointer<QWidget> before = objectName.isEmpty() ? QApplication::activeModalWidget() : nullptr;
    Poll(
        [=] {
            QWidget* modal = QApplication::activeModalWidget();
            // `before` is a QPointer, so a box that was up and has since closed reads as null and
            // a later box at the same address is not mistaken for it.
            if (!modal || modal == before || !modal->isVisible() ||
                (!objectName.isEmpty() && modal->objectName() != objectName))
                return false;
            act(modal);
            return true;
        },
        timeoutMs);
}

void AnswerBox(int standardButton, QString* text, const QString& screen)
{
    OnNextModal([=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A modal that is not a message box is left as it is, and the wait still ends because
        // OnModal's attempt returns true once this returns.
        if (!box)
            return;
        if (text)
            *text = box->text();
        if (!screen.isEmpty())
            SaveScreen(box, screen);
        QAbstractButton* button = box->button(QMessageBox::StandardButton(standardButton));
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->reject();
    });
}

void AnswerBoxes(const QList<int>& buttons, QStringList* texts)
{
    // The state is shared between timer ticks, so each tick takes up where the previous one
    // stopped.
    struct State {
        QList<int> left;
        QPointer<QWidget> last;
    };
    auto state = std::make_shared<State>();
    state->left = buttons;
    Poll([=] {
        if (state->left.isEmpty())
            return true;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // `last` skips the box just answered while it is still closing, so one box never takes two
        // codes.
        if (!box || box == state->last || !box->isVisible())
            return false;
        state->last = box;
        if (texts)
            *texts << box->text();
        const int code = state->left.takeFirst();
        if (QAbstractButton* button = box->button(QMessageBox::StandardButton(code)))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->reject();
        // The poll stops after the last code; until then the 20-second limit counts from this
        // call, not from each box.
        return state->left.isEmpty();
    });
}

void OnNextPopup(const std::function<void(QMenu*)>& act)
{
    Poll([act] {
        // Only a visible QMenu counts; any other pop-up widget is passed over until the time runs
        // out.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return false;
        act(menu);
        return true;
    });
}

void WithQueueMenu(CRixoListCtrl* list, int row, const std::function<void(QMenu*)>& act)
{
    // The handler is set before the click, since the click may not return until the menu has
    // closed.
    OnNextPopup(act);
    const int count = list->Model()->rowCount();
    // A row is clicked at its middle; for -1 the click lands half a row under the last row, e.g.
    // last row at 40 with kRowHeight 20 gives 40 + 30 = 70, or at 1.5 row heights when the list is
    // empty.
    int y = row >= 0 ? list->rowViewportPosition(row) + CRixoListCtrl::kRowHeight / 2
                     : (count > 0 ? list->rowViewportPosition(count - 1) : 0) + CRixoListCtrl::kRowHeight * 3 / 2;
    const QPoint inViewport(list->columnViewportPosition(CQueueModel::ColName) + 20, y);
    QWidget* top = list->window();
    const QPoint inWindow = list->viewport()->mapTo(top, inViewport);
    // Sent to the window handle so the right click travels as a system click would.
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
}

QAction* MenuEntry(QMenu* menu, int id)
{
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

QString EnabledEntries(QMenu* menu)
{
    // clang-format off
    static const std::pair<int, const char*> kNames[] = {
        {CRixoListCtrl::ID_PLAY, "Play"},       {CRixoListCtrl::ID_OPEN_FILE_LOCATION, "Open"},
        {CRixoListCtrl::ID_SHOW_LOG, "Log"},    {CRixoListCtrl::ID_ADD, "Add"},
        {CRixoListCtrl::ID_REMOVE, "Remove"},   {CRixoListCtrl::ID_REMOVE_ALL, "RemoveAll"},
        {CRixoListCtrl::ID_CONVERT_SELECTED, "Convert"}, {CRixoListCtrl::ID_PAUSE_SELECTED, "Pause"},
        {CRixoListCtrl::ID_STOP_SELECTED, "Stop"}, {CRixoListCtrl::ID_PROPERTIES, "Properties"}};
    // clang-format on
    QStringList on;
    // Only enabled entries are named, in kNames order and joined by blanks, e.g. "Play Open Add".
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
    if (!action || !action->isEnabled()) {
        // A missing or disabled entry closes the menu instead, so `act` still leaves it closed as
        // WithQueueMenu requires.
        menu->close();
        return;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
}

}  // namespace uitest
