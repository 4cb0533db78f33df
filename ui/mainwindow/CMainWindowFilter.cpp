// The main window's application-wide event filter: client area and queue keys.
#include "ui/mainwindow/CMainWindowFilter.h"

#include "ui/mainwindow/CMainWindowEnabling.h"
#include "ui/mainwindow/CHelpCommands.h"
#include "ui/mainwindow/CProfileView.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/queue/CRixoListCtrl.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// A text field whose keys (Delete, arrows, Ctrl+A) are its own.
bool IsEditableTextField(QObject* object)
{
    // Read-only line and text edits do not count, so the queue keys still act while they have
    // focus. A combo box counts only when it is editable and its line edit is writable. Every spin
    // box counts, read-only or not.
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return !edit->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(object))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
        return !plain->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly();
    return qobject_cast<QAbstractSpinBox*>(object) != nullptr;
}

}  // namespace

CMainWindowFilter::CMainWindowFilter(CQuillexDlg* window, QWidget* client, CProfileView* view, QWidget* removeButton)
    : QObject(window), m_window(window), m_client(client), m_view(view), m_removeButton(removeButton)
{
    // Installed on the application, the filter sees the events of every object, including those of
    // other windows.
    qApp->installEventFilter(this);
}

bool CMainWindowFilter::IsQueueKeyTarget(QObject* watched) const
{
    // Only widgets whose top-level window is the main window qualify; dialogs and non-widget
    // objects are left alone.
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == m_window;
}

bool CMainWindowFilter::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_client) {
        switch (e->type()) {
        case QEvent::Paint: {
            // The view does all of the client's painting. Returning true keeps the client's own
            // paint handler from running.
            QPainter painter(m_client);
            m_view->OnEraseBkgnd(painter);
            m_view->OnPaint(painter);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(e);
            // A left click goes to the logo handler with its client coordinates; the event still
            // reaches the client afterwards.
            if (mouse->button() == Qt::LeftButton)
                m_window->HelpCommands()->OnLogoClick(mouse->position().toPoint());
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(e);
            // The hand cursor shows only inside the logo's rectangle; everywhere else it is set
            // back to the arrow.
            m_client->setCursor(m_view->LogoRect().contains(mouse->position().toPoint()) ? Qt::PointingHandCursor
                                                                                         : Qt::ArrowCursor);
            break;
        }
        default: break;
        }
        return false;
    }
    if (e->type() == QEvent::KeyPress && IsQueueKeyTarget(watched)) {
        auto* key = static_cast<QKeyEvent*>(e);
        // The keypad flag is masked out, so the keypad's arrows and Delete also count as plain.
        // Shift+Up is not plain and passes on untouched.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // A text field keeps its own keys, also those it passes on to its
        // combo box.
        if (IsEditableTextField(watched) || IsEditableTextField(QApplication::focusWidget()))
            return false;
        // Up and Down are announced through Request and then handed to the list. They are consumed
        // either way, so no other control of the window sees them.
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            m_window->Request(key->key() == Qt::Key_Up ? QStringLiteral("QueueKeyUp") : QStringLiteral("QueueKeyDown"));
            if (CRixoListCtrl* list = m_window->QueueListCtrl())
                list->OnKeyDown(key->key(), key->modifiers());
            return true;
        }
        if (plain && key->key() == Qt::Key_Delete) {
            // Delete removes only while the Remove button is enabled, then refreshes all enabling.
            // It is swallowed even when Remove is off.
            if (m_removeButton->isEnabled()) {
                m_window->Request(QStringLiteral("RemoveSelectedItems"));
                if (CRixoListCtrl* list = m_window->QueueListCtrl())
                    list->RemoveSelectedItems();
                m_window->Enabling()->OnQueueChanged();
            }
            return true;
        }
    }
    // Events of other objects, other keys and modified arrows continue to their targets.
    return QObject::eventFilter(watched, e);
}
