#pragma once
#include <QByteArray>
#include <QString>

// Writes the file whole through a temporary file in the same folder and a
// rename, so that readers see either the old or the new content. False when
// any step fails; the old file then stays as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
