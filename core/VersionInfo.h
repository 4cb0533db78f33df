#pragma once
#include <QString>

// The program's own version text.
inline constexpr const char* kProgramVersion = "3.0.0.562";

// The operating system as "<major>.<minor>.<patch>-<rest>" from the kernel
// release (uname), every blank turned into a hyphen; never holds a blank.
QString GetOsVersionString();

// 1 when the given version text names a version newer than the program's own,
// else 0. Only the fourth field (a number with an optional trailing letter)
// and the fifth field take part.
int IsNewerVersion(const QString& remote);

// The fourth and fifth dot-separated fields of a version text; a missing
// field gives the empty text.
void SplitVersion(const QString& version, QString& fourth, QString& fifth);
// Splits a trailing letter off the field.
void SplitVersionSuffix(QString& field, QString& suffix);
