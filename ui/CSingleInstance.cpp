#include "ui/CSingleInstance.h"

#include "core/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray kRequest = "activate\n";
const QByteArray kAnswer = "ok\n";
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 5000;

}  // namespace

CSingleInstance::CSingleInstance(const QString& appDataDir, QObject* parent)
    : QObject(parent), m_lockPath(ProductDataDir(appDataDir) + QStringLiteral("/quillex.lock"))
{
    // One socket per user and per data folder: the name carries the user id
    // and a digest of the lock file's path.
    const QByteArray digest =
        QCryptographicHash::hash(m_lockPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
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

int CSingleInstance::FindRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectMs))
        return 0;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(kConnectMs))
        return 0;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(kAnswerMs))
            return 0;
        answer += socket.readAll();
    }
    return answer == kAnswer ? 1 : 0;
}

bool CSingleInstance::Listen()
{
    if (m_server)
        return true;
    // Only the holder of the lock answers; a socket left by a killed holder
    // is stale and goes.
    if (m_lockFd < 0)
        return false;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_serverName);
    if (!server->listen(m_serverName)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    m_server = server;
    return true;
}

void CSingleInstance::StopListening()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool CSingleInstance::IsListening() const
{
    return m_server && m_server->isListening();
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request is one short line; anything else is dropped.
            if (socket->bytesAvailable() > 64) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kRequest) {
                emit activateRequested();
                socket->write(kAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}
