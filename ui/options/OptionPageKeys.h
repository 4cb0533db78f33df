#pragma once
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

// The option pages keep Enter and Esc (and, where asked, the Down arrow) to
// themselves, so that a key meant for a field never closes the dialog. The
// filter watches every control of the page.
inline void WatchPageKeys(QWidget* page)
{
    for (QWidget* child : page->findChildren<QWidget*>())
        child->installEventFilter(page);
}

inline bool IsSwallowedPageKey(QEvent* event, bool withDown)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || (withDown && key == Qt::Key_Down);
}
