#pragma once
#include <QString>

// The folder of the running program: where data/ ("Languages", "Profiles",
// "Sounds") is shipped. Without a QCoreApplication the folder of
// /proc/self/exe.
QString ProgramDir();

// The per-user application-data folder: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share. Tovo computes the same folder without Qt.
QString UserDataDir();

// The product's own folder below it: UserDataDir() + "/Ravix Video Converter".
QString ProductDataDir(const QString& userDataDir);
