// Breaking a long text into tip lines and cutting it in the middle to fit.
#include "ui/controls/WholeTextTip.h"

#include <QFontMetrics>

QString WholeTextTip(const QString& text)
{
    if (text.size() <= kTipLineChars)
        return text;
    // A break is looked for in the last quarter of a line only, so that no
    // line becomes much shorter than the rest.
    constexpr int kLookBack = kTipLineChars / 4;
    QString lines;
    lines.reserve(text.size() + text.size() / kTipLineChars + 1);
    qsizetype start = 0;
    while (text.size() - start > kTipLineChars) {
        qsizetype cut = start + kTipLineChars;
        for (qsizetype i = cut; i > cut - kLookBack; --i) {
            const QChar before = text[i - 1];
            if (before == u'/' || before == u' ') {
                cut = i;
                break;
            }
        }
        // Never between the halves of a surrogate pair.
        if (text[cut - 1].isHighSurrogate())
            --cut;
        lines += QStringView(text).mid(start, cut - start);
        lines += u'\n';
        start = cut;
    }
    lines += QStringView(text).mid(start);
    return lines;
}

QString ElidedText(const QFontMetrics& metrics, const QString& text, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}
