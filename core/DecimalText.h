#pragma once
#include <QStringView>

// Reads a text as a decimal number the way the program reads numbers from
// profiles and typed fields: leading blanks skipped, an optional sign, digits
// up to the first other character; 0 when there are none. Values beyond the
// int range stop at its limits. Independent of the locale.
int ParseDecimalInt(QStringView text);
