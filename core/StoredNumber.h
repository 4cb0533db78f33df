#pragma once
#include <QString>
#include <QVariant>

// Numbers read back from the settings store, checked against the values the
// program itself writes there. A value edited by hand or damaged never
// reaches the windows or the conversion service: it is replaced when it is
// read, so the next save writes the replacement.

// An integer setting: a whole number from `lowest` to `highest`; anything
// else (out of range, beyond the int range, no number, missing) gives `def`.
int CheckedStoredInt(const QVariant& stored, int lowest, int highest, int def);

// A number kept as typed text (the split size and time): digits only and at
// least 1, else `fallback`; above `highest` it is `highest`; the result has no
// leading zeros.
QString CheckedStoredNumberText(const QString& stored, int highest, const QString& fallback);
