#include "ui/CSingleInstance.h"

#include "core/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const std::string kRequest = "activate\n";
const std::string kAnswer = "ok\n";
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 5000;
// A request is one short line; a caller that sends more is dropped.
constexpr size_t kMaxRequest = 64;

}  // namespace

CSingleInstance::CSingleInstance(const QString& appDataDir, QObject* parent)
    : QObject(parent), m_lockPath(ProductDataDir(appDataDir) + QStringLiteral("/quillex.lock"))
{
    // One socket per user and per data folder: the name carries the user id
    // and a digest of the lock file's path.
    const QByteArray digest = QCryptographicHash::hash(m_lockPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_serverName = QStringLiteral("quillex-%1-%2").arg(geteuid()).arg(QString::fromLatin1(digest));
}

CSingleInstance::~CSingleInstance()
{
    StopListening();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool CSingleInstance::TryLock()
{
    if (m_lockFd >= 0)
        return true;
    QDir().mkpath(QFileInfo(m_lockPath).path());
    // Close-on-exec: a worker started by this process must never keep the
    // lock alive after the window program has gone.
    const int fd = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_alreadyRunning = (errno == EWOULDBLOCK);
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

QString CSingleInstance::SocketPath() const
{
    // The socket lives in the temporary folder under the server name.
    return QDir::tempPath() + u'/' + m_serverName;
}

int CSingleInstance::FindRunningInstance()
{
    LocalSocket socket;
    if (!socket.Connect(QFile::encodeName(SocketPath()).toStdString(), kConnectMs) ||
        !socket.WriteAll(kRequest, kConnectMs))
        return 0;
    std::string answer;
    if (!socket.ReadLine(&answer, kAnswer.size(), kAnswerMs))
        return 0;
    return answer == kAnswer ? 1 : 0;
}

bool CSingleInstance::Listen()
{
    if (m_listener.IsListening())
        return true;
    // Only the holder of the lock answers; a socket left by a killed holder
    // is stale and goes.
    if (m_lockFd < 0)
        return false;
    if (!m_listener.Listen(QFile::encodeName(SocketPath()).toStdString()))
        return false;
    m_listenerNotifier = std::make_unique<QSocketNotifier>(m_listener.Fd(), QSocketNotifier::Read);
    connect(m_listenerNotifier.get(), &QSocketNotifier::activated, this, &CSingleInstance::OnNewConnection);
    return true;
}

void CSingleInstance::StopListening()
{
    m_callers.clear();
    m_listenerNotifier.reset();
    m_listener.Close();
}

bool CSingleInstance::IsListening() const
{
    return m_listener.IsListening();
}

void CSingleInstance::OnNewConnection()
{
    for (LocalSocket socket = m_listener.Accept(); socket.IsOpen(); socket = m_listener.Accept()) {
        const int fd = socket.Fd();
        auto caller = std::make_unique<Caller>();
        caller->socket = std::move(socket);
        caller->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(caller->notifier.get(), &QSocketNotifier::activated, this, [this, fd] { OnCallerReadable(fd); });
        m_callers[fd] = std::move(caller);
        OnCallerReadable(fd);
    }
}

void CSingleInstance::OnCallerReadable(int fd)
{
    const auto found = m_callers.find(fd);
    if (found == m_callers.end())
        return;
    Caller& waiting = *found->second;
    const bool open = waiting.socket.ReadAvailable(&waiting.request);
    const size_t end = waiting.request.find('\n');
    if (end == std::string::npos && open && waiting.request.size() <= kMaxRequest)
        return;  // the rest of the line is still to come
    // Done with this caller, whatever it sent: out of the list before the
    // signal, which may stop the listening.
    std::unique_ptr<Caller> caller = std::move(found->second);
    m_callers.erase(found);
    caller->notifier->setEnabled(false);
    if (end != std::string::npos && caller->request.size() <= kMaxRequest &&
        caller->request.substr(0, end + 1) == kRequest) {
        emit activateRequested();
        caller->socket.WriteAll(kAnswer, kConnectMs);
    }
    // The notifier goes after the signal it is delivering has returned.
    caller->notifier.release()->deleteLater();
}
