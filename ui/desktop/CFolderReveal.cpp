// A folder opens through QDesktopServices; a file is shown selected through
// org.freedesktop.FileManager1 on the session bus, or its folder opens when
// that call fails or gets no answer.
#include "ui/desktop/CFolderReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
constexpr int kDBusTimeoutMs = 3000;
}

bool CFolderReveal::OpenFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool CFolderReveal::RevealFile(const QString& path, const std::function<void()>& notShown)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return false;
    const QString absolute = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    // The folder instead of the file manager; telling when that fails too.
    const auto openFolder = [folder, notShown] {
        if (!OpenFolder(folder) && notShown)
            notShown();
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder();
        return true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString()} << QString();
    // Never wait on the window's thread: a file manager that does not answer
    // in time, or is not there, gives the folder instead.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kDBusTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [openFolder](QDBusPendingCallWatcher* w) {
        if (w->isError())
            openFolder();
        w->deleteLater();
    });
    return true;
}
