/*
 * Decides whether a path fits the job block's fixed path field and builds the messages that refuse
 * paths that do not fit. The fit test puts only the path into an otherwise empty ConvertJob and
 * asks JobFitsBlock. FormatRefusalText puts the number into a language text and then the names.
 * PathTooLongText loads that text and passes it the path limit, and OutputFolderTooLongText uses
 * it for a single folder.
 */
#include "ui/queue/JobBlockPath.h"

#include "ui/language/LangFormat.h"
#include "common/SharedJobBlock.h"
#include "core/LangString.h"

#include <algorithm>

namespace {
constexpr int kShownNames = 10;
}  // namespace

int JobBlockPathLimit()
{
    // The limit is one character fewer than the field's size.
    return static_cast<int>(kBlockPathChars) - 1;
}

bool PathFitsJobBlock(const QString& path)
{
    // Only the path is set: every other text of an empty job fits.
    ConvertJob job;
    job.sourcePath = path.toStdString();
    return JobFitsBlock(job);
}

MessageText FormatRefusalText(const QString& text, long long number, const QStringList& names)
{
    const QStringList named = names.mid(0, kShownNames);
    // Each shown name gets an equal share of kMessageNameChars; for example, four names and 200
    // characters give 50 each. The max with 1 keeps an empty list from dividing by zero.
    const int share = kMessageNameChars / int(std::max<qsizetype>(1, named.size()));
    QStringList shortened;
    for (const QString& name : named)
        shortened << ShortenedName(name, share);
    const QString more = names.size() > kShownNames ? QStringLiteral(", ...") : QString();
    const QString withNumber = FormatLangNumber(text, number);
    // The "%s" is looked for only after the number is in, so its position is an index into
    // withNumber.
    const qsizetype at = withNumber.indexOf(QStringLiteral("%s"));
    // Both texts start from the numbered text. Without a "%s", both stay that text, and the names
    // are left out.
    MessageText out{withNumber, withNumber};
    if (at >= 0) {
        out.shown.replace(at, 2, shortened.join(QStringLiteral(", ")) + more);
        out.whole.replace(at, 2, named.join(QStringLiteral(", ")) + more);
    }
    return out;
}

MessageText PathTooLongText(const QString& languagePath, const char* key, const char* englishDefault,
                            const QStringList& names)
{
    const QString text = LoadLangString(QStringLiteral("QuillexDialog"), QString::fromLatin1(key),
                                        QString::fromUtf8(englishDefault), languagePath);
    return FormatRefusalText(text, JobBlockPathLimit(), names);
}

MessageText OutputFolderTooLongText(const QString& languagePath, const QString& folder)
{
    return PathTooLongText(languagePath, "IDS_MSG_OUTPUT_DIR_TOO_LONG",
                           "This output folder cannot be used, since the path of a converted file in it would be "
                           "longer than %d characters: %s",
                           {folder});
}
