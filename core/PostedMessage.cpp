// Posting a window message as a CPostedMessage event.
#include "PostedMessage.h"

#include <QCoreApplication>
#include <QObject>

bool PostWindowMessage(QObject* receiver, int message, uintptr_t wParam, intptr_t lParam)
{
    if (!receiver)
        return false;
    QCoreApplication::postEvent(receiver, new CPostedMessage(message, wParam, lParam));
    return true;
}
