#pragma once

// The signals that ask a program to end - SIGTERM (a logout, a system
// shut-down, kill), SIGINT (Ctrl+C in the terminal that started it) and
// SIGHUP (that terminal gone) - turned into a byte on a pipe that the
// program's own loop watches, so that the program closes in its own time.
//
// The first of these signals only writes the byte. Any further one ends the
// process at once, by that signal with its default action (as if nothing had
// been caught), so that a close that hangs can still be cut short. A signal
// that the process was started with ignored (nohup, a background job) stays
// ignored.
//
// At most one object exists in a process at a time; a second one watches
// nothing.
class TerminationSignals {
public:
    TerminationSignals();
    // Gives every signal its earlier action back, then closes the pipe.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made or another object watches.
    bool IsWatching() const { return m_readFd >= 0; }
    // Readable once a signal has come; -1 when not watching.
    int ReadFd() const { return m_readFd; }
    // Empties the pipe without waiting: the number of the first signal that
    // came, 0 when none.
    int TakeSignal();

private:
    int m_readFd = -1;
    int m_writeFd = -1;
};
