#pragma once
// What a user does to a window, for the window tests: clicking menus, tabs,
// list entries and pop-up menus, answering the boxes that open, and waiting
// until the window shows what the test expects.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CRixoListCtrl;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QTabWidget;
class QWidget;

namespace uitest {

// Runs the event loop until `condition` holds; false after `ms` (at least a
// minute) without it.
bool WaitFor(const std::function<bool()>& condition, int ms);

// Opens `menu` from the menu bar (and `submenu` from it) with the mouse and
// clicks `action`.
void ClickMenu(QMenuBar* bar, QMenu* menu, QAction* action, QMenu* submenu = nullptr);
// Clicks the tab `index` of a tab widget.
void ClickTab(QTabWidget* tabs, int index);
// Clicks the middle of `target` with the left button as the window system
// delivers a user's click: to the window under the pointer, which gets
// nothing while a modal window blocks it (a click sent to the widget itself
// passes every block).
void ClickThroughWindow(QWidget* target);

// Turns the mouse wheel over the middle of `target` by `delta` (120 a notch,
// up when positive), delivered as the system delivers it: a widget that does
// not take it passes it on to its parent.
void TurnWheel(QWidget* target, int delta);

// Opens the list and clicks its item `item`, as a user picks an entry.
void ChooseItem(QComboBox* list, int item);
// The same by the item's text; false when no item shows it.
bool ChooseText(QComboBox* list, const QString& text);
QStringList Items(const QComboBox* list);

// Answers the next modal window that opens: `act` is called with it once it
// is the active modal window (from the event loop). Time-limited.
void OnNextModal(const std::function<void(QWidget*)>& act, int timeoutMs = 20000);
// The same for the modal window of that object name, when it is active.
void OnModal(const QString& objectName, const std::function<void(QWidget*)>& act, int timeoutMs = 20000);
// Drops the answers still waiting (each test starts with none).
void ForgetPendingAnswers();
// Answers the next message box by the button with that standard button code
// (QMessageBox::Yes, ...), keeping its text in `text` when given and
// rendering it into the screens folder as `screen` when given.
void AnswerBox(int standardButton, QString* text = nullptr, const QString& screen = QString());
// Answers the next message boxes in turn, one button each, keeping their
// texts in `texts` when given.
void AnswerBoxes(const QList<int>& buttons, QStringList* texts = nullptr);
// Runs `act` on the next pop-up menu that opens.
void OnNextPopup(const std::function<void(QMenu*)>& act);

// Opens the queue list's pop-up menu by a right click on the row (-1: below
// the last row), as a user does, and runs `act` on it while it is open.
// `act` must close it (choose an entry, or Escape).
void WithQueueMenu(CRixoListCtrl* list, int row, const std::function<void(QMenu*)>& act);
// "Play=1 Open=0 ..." for the menu's entries.
QString EnabledEntries(QMenu* menu);
QAction* MenuEntry(QMenu* menu, int id);
// Chooses an entry with the mouse.
void ClickEntry(QMenu* menu, int id);

}  // namespace uitest
