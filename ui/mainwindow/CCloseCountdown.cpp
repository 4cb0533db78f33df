// The main window's close countdown after the last conversion.
#include "ui/mainwindow/CCloseCountdown.h"

#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/DialogCodes.h"
#include "ui/language/LangFormat.h"
#include "ui/notices/MyMessageBox.h"
#include "ui/queue/CRixoListCtrl.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QDialog>
#include <QTimer>

#include <algorithm>

namespace {

// The box starts from this many seconds; each tick takes one away.
constexpr int kCountdownStart = 30;

}  // namespace

// The window is the parent, so the countdown is deleted with it. The timeout goes to onTick rather
// than straight to OnCountdownTick, so the window's handler decides what a tick does.
CCloseCountdown::CCloseCountdown(CQuillexApp* app, CQuillexDlg* window, std::function<void()> onTick,
                                 std::function<QList<QPointer<QWidget>>()> ownDialogs)
    : QObject(window), m_app(app), m_window(window), m_ownDialogs(std::move(ownDialogs))
{
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(CQuillexDlg::TIMER_CLOSE_COUNTDOWN_MS);
    connect(m_countdownTimer, &QTimer::timeout, this, std::move(onTick));
}

QString CCloseCountdown::ShutDownText(int seconds) const
{
    // Only the first "%d" is replaced, so a translation without one shows the same text on every
    // tick.
    return FormatLangNumber(
        LoadLangString(QStringLiteral("ListCtrl"), QStringLiteral("IDS_SHUT_DOWN"),
                       QStringLiteral("The program will shut down after %d seconds!"), m_app->GetLanguagePath()),
        seconds);
}

QList<QPointer<QWidget>> CCloseCountdown::OpenDialogs() const
{
    // Our own dialogs, found through the window's children and the window's
    // reports, never by their titles.
    QList<QPointer<QWidget>> open;
    // Skips null, hidden and already listed widgets, so a dialog that is both a child and one of
    // m_ownDialogs is listed once.
    auto add = [&open](QWidget* w) {
        if (w && w->isVisible() && !open.contains(w))
            open.append(w);
    };
    const QList<QDialog*> children = m_window->findChildren<QDialog*>();
    // The countdown box itself is never added, so it is not disabled along with the others.
    for (QDialog* d : children)
        if (d != m_countdownBox.data())
            add(d);
    for (const QPointer<QWidget>& d : m_ownDialogs())
        add(d.data());
    return open;
}

void CCloseCountdown::StartCloseCountdown()
{
    ++m_countdownsStarted;
    // A snapshot taken before the box opens; the same set is later closed or re-enabled. Entries
    // are QPointers, so a dialog deleted in the meantime turns null, hence the null checks.
    m_countdownDisabled = OpenDialogs();
    for (const QPointer<QWidget>& w : m_countdownDisabled)
        if (w)
            w->setEnabled(false);
    m_countdownSeconds = kCountdownStart;
    // Started before DoModal, which blocks; ticks arrive through the modal event loop.
    m_countdownTimer->start();

    MyMessageBox box(m_app, m_window);
    box.setObjectName(QStringLiteral("countdownBox"));
    box.SetMessage(ShutDownText(kCountdownStart), 1);
    box.m_quitMode = 1;
    // Points at a stack object and is cleared right after DoModal, so later ticks find null and
    // leave the box alone.
    m_countdownBox = &box;
    if (CRixoListCtrl* list = m_window->QueueListCtrl())
        list->RebuildQueueRows();
    const int result = box.DoModal();
    m_countdownBox = nullptr;
    m_countdownTimer->stop();

    if (result == IDOK) {
        for (const QPointer<QWidget>& w : m_countdownDisabled)
            if (w)
                w->close();
        // Queued so that the window closes after this function has returned and the box on the
        // stack is gone.
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
    } else {
        for (const QPointer<QWidget>& w : m_countdownDisabled)
            if (w)
                w->setEnabled(true);
    }
    m_countdownDisabled.clear();
}

void CCloseCountdown::OnCountdownTick()
{
    // Clamped so that a tick that comes late never counts below 0.
    m_countdownSeconds = std::max(0, m_countdownSeconds - 1);
    if (m_countdownBox) {
        m_countdownBox->m_text = ShutDownText(m_countdownSeconds);
        m_countdownBox->ApplyTexts();
    }
    if (m_countdownSeconds > 0)
        return;
    m_countdownTimer->stop();
    // Our own dialogs first, then the box, then the window.
    for (const QPointer<QWidget>& w : m_countdownDisabled)
        if (w)
            w->close();
    if (m_countdownBox)
        m_countdownBox->reject();
    QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
}

void CCloseCountdown::StopTimer()
{
    m_countdownTimer->stop();
}
