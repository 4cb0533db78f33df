#pragma once
#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class CConvertService;
class CQuillexDlg;
class QTimer;

// The main window's following of the rows' states: the progress timer, which
// moves the converting rows' elapsed and remaining times on, has the rows
// whose shown values changed painted again and runs only while work is under
// way; and the window's enabling, which runs again whenever the rows' states
// changed.
class CQueueStateFollower : public QObject {
    Q_OBJECT
public:
    // The progress timer ticks into `onTick` (the window's timer handler,
    // which calls OnProgressTick); `onStatesChanged` is the window's enabling.
    CQueueStateFollower(CConvertService& service, CQuillexDlg* window, std::function<void()> onTick,
                        std::function<void()> onStatesChanged);

    // The rows' keys in queue order.
    std::vector<uint32_t> QueueKeys() const;
    // Asked of the job table itself, never of a remembered answer.
    bool JobsActiveNow() const;
    // The rows' states may have changed (a row finished, a job ended): the
    // rows that changed are painted again, the enabling follows a change of
    // the rows' states, and the timer runs while work is under way.
    void FollowQueueStates();
    // One tick of the progress timer; with no work under way it stops.
    void OnProgressTick();
    // The window shuts down: the timer stops and never runs again.
    void Stop();

public slots:
    // Runs the progress timer; its tick stops it once no work is under way.
    void RunProgressTimer();

private:
    // The rows' keys, statuses and states and whether a command waits, runs
    // or waits for its rows, read at one moment (CConvertQueue::Read).
    // `working`: a row converts, starts or is queued, or a command is under
    // way.
    std::vector<int64_t> ReadQueueStates(bool* working) const;
    // Repaints the rows whose shown values changed and, when a row's state
    // changed, has the enabling follow; true while work is under way.
    bool RepaintAndFollowStates();

    CConvertService& m_service;
    CQuillexDlg* m_window;
    std::function<void()> m_onStatesChanged;
    QTimer* m_progressTimer;               // runs only while work is under way
    std::vector<int64_t> m_enabledStates;  // the rows' states the enabling last followed
    bool m_stopped = false;
};
