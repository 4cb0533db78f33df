// Starting and joining the silent check's thread, and its routine: one query,
// the version tag read from the reply, the message posted when newer.
#include "ui/update/StartupVersionCheck.h"

#include "ui/update/VersionQuery.h"
#include "common/ThreadLib.h"
#include "core/CConvertService.h"
#include "core/VersionInfo.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// How long CancelAndJoin waits for the thread beyond the thread library's own
// wait (a name lookup cannot be interrupted).
constexpr auto kJoinBound = std::chrono::seconds(10);
}  // namespace

struct CStartupVersionCheck::Shared {
    std::mutex lock;
    QObject* receiver = nullptr;         // lock; null once cancelled
    CConvertService* service = nullptr;  // lock; null once cancelled
    QString newVersion;                  // lock
    bool finished = false;               // lock
    std::condition_variable finishedCv;
    std::atomic<bool> cancelled{false};

    // True when the check must end: cancelled, the thread's end requested,
    // or the conversion service has run its quit command.
    bool MustEnd()
    {
        if (cancelled.load())
            return true;
        if (!ThreadSafePoint())
            return true;
        std::lock_guard<std::mutex> guard(lock);
        return !service || service->m_quit.load() != 0;
    }
};

CStartupVersionCheck::CStartupVersionCheck(QObject* mainWindow, CConvertService* service)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = mainWindow;
    m_shared->service = service;
}

CStartupVersionCheck::~CStartupVersionCheck()
{
    CancelAndJoin();
}

bool CStartupVersionCheck::Start()
{
    // The thread owns its holder and frees it also when it is ended before
    // the check ran.
    const uint32_t id = ThreadCreateOwning(StartupVersionCheckThread, new std::shared_ptr<Shared>(m_shared),
                                           [](void* holder) { delete static_cast<std::shared_ptr<Shared>*>(holder); });
    if (id == 0)
        return false;
    m_updateThreadId = id;
    if (!ThreadStart(id)) {
        // A created thread ended before its start never runs its routine.
        ThreadTerminate(id);
        m_updateThreadId = 0;
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->finished = true;
        return false;
    }
    return true;
}

void CStartupVersionCheck::CancelAndJoin()
{
    m_shared->cancelled.store(true);
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->receiver = nullptr;
        m_shared->service = nullptr;
    }
    if (m_updateThreadId == 0)
        return;
    ThreadTerminate(m_updateThreadId);
    m_updateThreadId = 0;
    std::unique_lock<std::mutex> guard(m_shared->lock);
    m_shared->finishedCv.wait_for(guard, kJoinBound, [this] { return m_shared->finished; });
}

bool CStartupVersionCheck::Finished() const
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    return m_shared->finished;
}

QString CStartupVersionCheck::NewVersion() const
{
    std::lock_guard<std::mutex> guard(m_shared->lock);
    return m_shared->newVersion;
}

unsigned int StartupVersionCheckThread(void* argument)
{
    // The holder is the thread's (see ThreadCreateOwning).
    const std::shared_ptr<CStartupVersionCheck::Shared> shared =
        *static_cast<std::shared_ptr<CStartupVersionCheck::Shared>*>(argument);
    const auto finish = [&] {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->finished = true;
        shared->finishedCv.notify_all();
    };

    const VersionQueryOutcome outcome = RunVersionQuery([&] { return shared->MustEnd(); });
    if (outcome.result != VersionQueryResult::Reply || shared->MustEnd()) {
        finish();
        return 0;
    }
    // The version from the lower-cased reply itself.
    const QString lowered = LowerKeepingPositions(outcome.body);
    const QString version =
        TagValue(lowered, lowered, QStringLiteral("<rixoversion>"), QStringLiteral("</rixoversion>"));
    if (shared->MustEnd()) {
        finish();
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->newVersion = version;
        if (!version.isEmpty() && IsNewerVersion(version) && shared->receiver && !shared->cancelled.load())
            PostWindowMessage(shared->receiver, WM_NEW_VERSION_AVAILABLE, 0, 0);
        shared->finished = true;
        shared->finishedCv.notify_all();
    }
    return 0;
}
