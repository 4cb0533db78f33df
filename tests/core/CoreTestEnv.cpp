// The core tests' safe home (set before anything runs), the isolated user's
// folders and the small file helpers.
#include "CoreTestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdlib>
#include <stdexcept>

namespace {

// Before anything runs, HOME and the XDG folders of this test program point
// at a throw-away folder, so that nothing can reach the real user's files.
struct SafeHome {
    std::string path;
    SafeHome()
    {
        std::string tmpl = "/tmp/qxcore-home-XXXXXX";
        if (!mkdtemp(tmpl.data()))
            std::abort();
        path = tmpl;
        setenv("HOME", path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path + "/data").c_str(), 1);
    }
    ~SafeHome() { QDir(QString::fromStdString(path)).removeRecursively(); }
} g_safeHome;

}  // namespace

namespace coretest {

IsolatedUser::IsolatedUser()
{
    QDir().mkpath(DataHome());
    QDir().mkpath(ConfigHome());
    setenv("XDG_DATA_HOME", DataHome().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", ConfigHome().toLocal8Bit().constData(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ConfigHome());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ConfigHome());
}

IsolatedUser::~IsolatedUser()
{
    const QString home = QString::fromStdString(g_safeHome.path);
    setenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit().constData(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + "/config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home + "/config");
}

// clang-format off
QString IsolatedUser::DataHome() const { return Root() + "/data"; }
QString IsolatedUser::ConfigHome() const { return Root() + "/config"; }
// clang-format on
QString IsolatedUser::SettingsFile() const
{
    return ConfigHome() + "/Ravix Software/Quillex.conf";
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace coretest
