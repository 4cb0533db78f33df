// The digit-by-digit reading of a decimal number, clamped to the int range.
#include "DecimalText.h"

#include <climits>

// Leading whitespace is skipped first, then at most one sign, so text such as " -42abc" reads as
// -42 and text such as "--5" reads as 0.
int ParseDecimalInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                               text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The running value is capped at INT_MAX + 1, so long runs of digits cannot overflow long
        // long, and "-2147483648" still negates to exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // For example, "99999999999" caps at INT_MAX + 1 and returns INT_MAX, and "-99999999999"
    // returns INT_MIN.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
