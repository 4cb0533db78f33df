// The progress reader's delayed window messages: held in order of their
// time, posted once it has come.
#include "DelayedPosts.h"

#include <algorithm>

#include "core/PostedMessage.h"

DelayedPosts::DelayedPosts(const std::atomic<QObject*>& receiver) : m_receiver(receiver)
{
}

void DelayedPosts::PostAfter(int delayMs, int message, uintptr_t wParam, intptr_t lParam)
{
    const Post post{Clock::now() + std::chrono::milliseconds(delayMs), message, wParam, lParam};
    // In order of their time; messages due at the same time keep their order.
    auto at = std::upper_bound(m_posts.begin(), m_posts.end(), post,
                               [](const Post& a, const Post& b) { return a.due < b.due; });
    m_posts.insert(at, post);
}

void DelayedPosts::PostDue()
{
    const auto now = Clock::now();
    while (!m_posts.empty() && m_posts.front().due <= now) {
        const Post post = m_posts.front();
        m_posts.pop_front();
        PostWindowMessage(m_receiver.load(), post.message, post.wParam, post.lParam);
    }
}

int DelayedPosts::WaitMs(int atMostMs) const
{
    if (m_posts.empty())
        return atMostMs;
    const auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(m_posts.front().due - Clock::now());
    return static_cast<int>(std::clamp<int64_t>(untilDue.count(), 0, atMostMs));
}
