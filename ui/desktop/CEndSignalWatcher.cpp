/*
 * Turns a signal caught by TerminationSignals into EndRequested: a notifier on the pipe's read end
 * stays off until Enable, and each wake-up emits only when a signal is taken.
 */
#include "ui/desktop/CEndSignalWatcher.h"

#include <QSocketNotifier>

CEndSignalWatcher::CEndSignalWatcher(QObject* parent) : QObject(parent)
{
    // Without a watching pipe no notifier is made, and Enable then does nothing.
    if (!m_signals.IsWatching())
        return;
    m_notifier = new QSocketNotifier(m_signals.ReadFd(), QSocketNotifier::Read, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &CEndSignalWatcher::OnActivated);
}

CEndSignalWatcher::~CEndSignalWatcher()
{
    // The notifier goes before the pipe it watches.
    delete m_notifier;
}

void CEndSignalWatcher::Enable()
{
    if (m_notifier)
        m_notifier->setEnabled(true);
}

void CEndSignalWatcher::OnActivated()
{
    if (m_signals.TakeSignal() != 0)
        emit EndRequested();
}
