#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>

class QObject;

// The window messages the conversion service's progress reader posts some
// time after the report they follow. The reader holds them here and posts
// them between its looks at the workers, each once its time has come, so
// that the delays of one worker's messages never hold up the reports of
// another. Used by the progress reader's thread alone.
class DelayedPosts {
public:
    // The messages go to the window `receiver` names when they are posted.
    explicit DelayedPosts(const std::atomic<QObject*>& receiver);
    DelayedPosts(const DelayedPosts&) = delete;
    DelayedPosts& operator=(const DelayedPosts&) = delete;

    // Holds a message to be posted `delayMs` from now. Messages due at the
    // same time keep the order in which they were given.
    void PostAfter(int delayMs, int message, uintptr_t wParam, intptr_t lParam);
    // Posts, in order, every message whose time has come.
    void PostDue();
    bool Empty() const { return m_posts.empty(); }
    // How long to wait for the next message to fall due, at most `atMostMs`:
    // `atMostMs` when none is held, 0 when one is due already.
    int WaitMs(int atMostMs) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Post {
        Clock::time_point due;
        int message;
        uintptr_t wParam;
        intptr_t lParam;
    };

    const std::atomic<QObject*>& m_receiver;
    std::deque<Post> m_posts;  // in order of `due`
};
