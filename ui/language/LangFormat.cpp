#include "ui/language/LangFormat.h"

QString FormatLangNumber(const QString& text, long long number)
{
    const qsizetype at = text.indexOf(QStringLiteral("%d"));
    if (at < 0)
        return text;
    QString out = text;
    out.replace(at, 2, QString::number(number));
    return out;
}

QString WithBreakOpportunities(const QString& text)
{
    constexpr qsizetype kLongRun = 32;
    QString out;
    out.reserve(text.size() + text.size() / kLongRun + 8);
    qsizetype runStart = 0;
    while (runStart < text.size()) {
        qsizetype runEnd = runStart;
        while (runEnd < text.size() && !text[runEnd].isSpace())
            ++runEnd;
        const QStringView run = QStringView(text).mid(runStart, runEnd - runStart);
        if (run.size() <= kLongRun) {
            out += run;
        } else {
            qsizetype sinceBreak = 0;
            for (const QChar c : run) {
                out += c;
                ++sinceBreak;
                if (c == u'/' || sinceBreak >= kLongRun) {
                    out += QChar(0x200B);
                    sinceBreak = 0;
                }
            }
        }
        // The blanks after the run.
        qsizetype next = runEnd;
        while (next < text.size() && text[next].isSpace())
            out += text[next++];
        runStart = next;
    }
    return out;
}

QString ShortenedName(const QString& name, int maxChars)
{
    if (name.size() <= maxChars)
        return name;
    // The ellipsis takes one of the characters; the beginning keeps the
    // smaller half, the end (the file's own name) the larger one.
    qsizetype head = (maxChars - 1) / 2;
    qsizetype tail = maxChars - 1 - head;
    // Never between the halves of a surrogate pair.
    if (head > 0 && name[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && name[name.size() - tail].isLowSurrogate())
        --tail;
    return name.left(head) + QChar(0x2026) + name.right(tail);
}
