#pragma once
#include <QString>

// The folder of the running program: where data/ ("Languages", "Profiles",
// "Sounds") is shipped. Without a QCoreApplication the folder of
// /proc/self/exe.
QString ProgramDir();

// The per-user application-data folder (the same one Tovo uses, see
// common/UserDataDir.h), created when missing.
QString AppDataDir();

// The product's own folder below it: + "/Ravix Video Converter".
QString ProductDataDir(const QString& userDataDir);
