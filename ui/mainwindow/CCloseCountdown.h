#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class CQuillexApp;
class CQuillexDlg;
class MyMessageBox;
class QTimer;

// The main window's close countdown once the whole queue is done and "close
// when done" is on: a modal box that counts 30 seconds down, one a second,
// while our own open dialogs are disabled. Exit, or the count reaching 0,
// closes those dialogs and then the window; Cancel gives them back.
class CCloseCountdown : public QObject {
    Q_OBJECT
public:
    // The countdown's timer ticks into `onTick` (the window's timer handler,
    // which calls OnCountdownTick). `ownDialogs` lists the pop-ups the window
    // knows of besides its dialog children.
    CCloseCountdown(CQuillexApp* app, CQuillexDlg* window, std::function<void()> onTick,
                    std::function<QList<QPointer<QWidget>>()> ownDialogs);

    // Runs the box modally; returns when it has closed.
    void StartCloseCountdown();
    // One second of the countdown.
    void OnCountdownTick();
    // The window shuts down: no further tick.
    void StopTimer();

    QPointer<MyMessageBox> CountdownBox() const { return m_countdownBox; }
    int CountdownSeconds() const { return m_countdownSeconds; }
    // How often the countdown was started.
    int CountdownsStarted() const { return m_countdownsStarted; }

private:
    // Our own dialogs that are open now, never looked up by their titles.
    QList<QPointer<QWidget>> OpenDialogs() const;
    QString ShutDownText(int seconds) const;

    CQuillexApp* m_app;
    CQuillexDlg* m_window;
    std::function<QList<QPointer<QWidget>>()> m_ownDialogs;
    QTimer* m_countdownTimer;
    QPointer<MyMessageBox> m_countdownBox;
    QList<QPointer<QWidget>> m_countdownDisabled;
    int m_countdownSeconds = 0;
    int m_countdownsStarted = 0;
};
