// Reading the identifier from the settings store, or making and storing one.
#include "InstallGuid.h"

#include "RegValues.h"

#include <QUuid>

QString GetInstallGuid()
{
    {
        auto key = OpenProductKey();
        QString stored;
        ReadRegString(*key, QStringLiteral("g"), QString(), stored);
        if (!stored.isEmpty())
            return stored;
    }
    const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    auto key = OpenProductKey();
    WriteRegString(*key, QStringLiteral("g"), guid);
    return guid;
}
