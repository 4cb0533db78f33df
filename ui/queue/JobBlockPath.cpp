#include "ui/queue/JobBlockPath.h"

#include "ui/LangFormat.h"
#include "common/SharedJobBlock.h"
#include "core/LangString.h"

namespace {
constexpr int kShownNames = 10;
}  // namespace

int JobBlockPathLimit()
{
    return static_cast<int>(kBlockPathChars) - 1;
}

bool PathFitsJobBlock(const QString& path)
{
    // Only the path is set: every other text of an empty job fits.
    ConvertJob job;
    job.sourcePath = path.toStdString();
    return JobFitsBlock(job);
}

QString FormatRefusalText(const QString& text, long long number, const QStringList& names)
{
    QString joined = names.mid(0, kShownNames).join(QStringLiteral(", "));
    if (names.size() > kShownNames)
        joined += QStringLiteral(", ...");
    QString out = FormatLangNumber(text, number);
    const qsizetype at = out.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        out.replace(at, 2, joined);
    return out;
}

QString PathTooLongText(const QString& languagePath, const char* key, const char* englishDefault,
                        const QStringList& names)
{
    const QString text = LoadLangString(QStringLiteral("QuillexDialog"), QString::fromLatin1(key),
                                        QString::fromUtf8(englishDefault), languagePath);
    return FormatRefusalText(text, JobBlockPathLimit(), names);
}

QString OutputFolderTooLongText(const QString& languagePath, const QString& folder)
{
    return PathTooLongText(languagePath, "IDS_MSG_OUTPUT_DIR_TOO_LONG",
                           "This output folder cannot be used, since the path of a converted file in it would be "
                           "longer than %d characters: %s",
                           {folder});
}
