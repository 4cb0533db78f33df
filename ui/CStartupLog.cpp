#include "ui/CStartupLog.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Longest entry in bytes, never cutting a UTF-8 character in two.
constexpr int kEntryMax = 259;

QByteArray CutUtf8(QByteArray text)
{
    if (text.size() <= kEntryMax)
        return text;
    int end = kEntryMax;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.truncate(end);
    return text;
}

}  // namespace

CStartupLog::CStartupLog(const QString& appDataDir)
    : m_path(ProductDataDir(appDataDir) + QStringLiteral("/debuglog.txt"))
{
}

void CStartupLog::Open()
{
    QDir().mkpath(QFileInfo(m_path).path());
    QFile file(m_path);
    file.open(QIODevice::Append);
}

void CStartupLog::Append(const QString& entry)
{
    QFile file(m_path);
    if (!file.open(QIODevice::Append))
        return;
    file.write("\r\n" + CutUtf8(entry.toUtf8()));
}
