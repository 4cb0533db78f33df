#pragma once
#include <cstdint>

#include <QEvent>

class QObject;

// Window messages of the program, posted to a window as Qt events. A message
// numbered WM_USER + n travels as the event type QEvent::User + WM_USER + n
// and carries the message's two parameters.
constexpr int WM_USER = 0x0400;
// A row finished: wParam the row key, lParam 2 (JobStatus Completed).
constexpr int WM_ITEM_EVENT = WM_USER + 101;
// The start-up update check found a newer version: wParam 0, lParam 0.
constexpr int WM_NEW_VERSION_AVAILABLE = WM_USER + 103;
// A job ended (finished, failed or stopped): wParam 0, lParam 4.
constexpr int WM_JOB_ENDED = WM_USER + 104;

// The event type that carries a window message.
constexpr QEvent::Type MessageEventType(int message)
{
    return static_cast<QEvent::Type>(QEvent::User + message);
}

// One posted window message.
class CPostedMessage : public QEvent {
public:
    CPostedMessage(int message, uintptr_t wParam, intptr_t lParam)
        : QEvent(MessageEventType(message)), m_message(message), m_wParam(wParam), m_lParam(lParam)
    {
    }

    int Message() const { return m_message; }
    uintptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }

private:
    int m_message;
    uintptr_t m_wParam;
    intptr_t m_lParam;
};

// Posts (never sends) the message to the receiver's thread; returns at once.
// False when there is no receiver.
bool PostWindowMessage(QObject* receiver, int message, uintptr_t wParam, intptr_t lParam);
