/*
 * Finds the first "%d" by plain search and splices the decimal number into its two characters.
 */
#include "LangFormat.h"

QString FormatLangNumber(const QString& text, long long number)
{
    const qsizetype at = text.indexOf(QStringLiteral("%d"));
    if (at < 0)
        return text;
    QString out = text;
    out.replace(at, 2, QString::number(number));
    return out;
}
