#pragma once
#include <QByteArray>
#include <QString>
#include <string>

#include "support/TempDir.h"

namespace coretest {

// A user of our own for one test: the settings store and the per-user data
// folder point into a fresh temporary folder, never at the real user's files.
class IsolatedUser {
public:
    IsolatedUser();
    ~IsolatedUser();
    QString DataHome() const;    // what XDG_DATA_HOME names
    QString ConfigHome() const;  // where the settings store lives
    QString Root() const { return QString::fromStdString(m_dir.Path()); }
    // The settings file the store writes ("Ravix Software/Quillex.conf").
    QString SettingsFile() const;

private:
    qxtest::TempDir m_dir;
};

void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

}  // namespace coretest
