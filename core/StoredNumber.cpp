// The range checks for stored integers and number texts.
#include "StoredNumber.h"

#include "DecimalText.h"

int CheckedStoredInt(const QVariant& stored, int lowest, int highest, int def)
{
    if (!stored.isValid())
        return def;
    bool ok = false;
    // The value is read as 64 bits and compared before the cast, so a value beyond the int range
    // is rejected. For example, 5000000000 exceeds highest and gives def.
    const qlonglong value = stored.toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        return def;
    return static_cast<int>(value);
}

QString CheckedStoredNumberText(const QString& stored, int highest, const QString& fallback)
{
    const QString text = stored.trimmed();
    bool digits = !text.isEmpty();
    for (QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits)
        return fallback;
    const int value = ParseDecimalInt(text);
    if (value < 1)
        return fallback;
    // The result is rebuilt with QString::number, which drops leading zeros. Above the bound it is
    // clamped: with highest 100, a stored "250" gives "100".
    if (value > highest)
        return QString::number(highest);
    return QString::number(value);
}
