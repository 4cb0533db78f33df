#pragma once
#include <QString>

// Longest text a lookup gives (a buffer of 260 characters with its zero).
constexpr int kLangTextMax = 259;

// One text of a language file by section, key and English default. A missing
// or unreadable file, section or key gives the default; a key present with an
// empty value gives the empty text; every result is cut to 259 characters.
// Every call sees the file as it is then (a changed file is read again);
// the parsed file is shared between calls, and any thread may call it.
QString LoadLangString(const QString& section, const QString& key, const QString& englishDefault,
                       const QString& languageFile);
