#pragma once
#include <QString>

// What the user is told when the desktop found no program to open a folder
// (Open beside the output folder, Open File Location), in the language of
// the file `languagePath`.
QString NoFolderProgramText(const QString& languagePath);
