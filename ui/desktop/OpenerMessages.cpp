// The text sits beside the player's message, which it matches.
#include "ui/desktop/OpenerMessages.h"

#include "core/LangString.h"

QString NoFolderProgramText(const QString& languagePath)
{
    return LoadLangString(QStringLiteral("PlayMesBox"), QStringLiteral("IDC_STATIC_FOLDER"),
                          QStringLiteral("Cannot find a program to open this folder."), languagePath);
}
