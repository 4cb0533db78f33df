// The program folder from Qt or /proc/self/exe, and the data folders built on
// common/UserDataDir.
#include "AppPaths.h"

#include "common/UserDataDir.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ProgramDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString AppDataDir()
{
    return QString::fromStdString(UserDataDir());
}

QString ProductDataDir(const QString& userDataDir)
{
    return userDataDir + QStringLiteral("/Ravix Video Converter");
}
