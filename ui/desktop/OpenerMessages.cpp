// The texts sit beside the player's message, which they match.
#include "ui/desktop/OpenerMessages.h"

#include "ui/notices/IPrompter.h"
#include "core/LangString.h"

QString NoFolderProgramText(const QString& languagePath)
{
    // Looked up in the language file's PlayMesBox section under IDC_STATIC_FOLDER, with the
    // English sentence passed as the default.
    return LoadLangString(QStringLiteral("PlayMesBox"), QStringLiteral("IDC_STATIC_FOLDER"),
                          QStringLiteral("Cannot find a program to open this folder."), languagePath);
}

QString NoWebPageProgramText(const QString& languagePath)
{
    // The same lookup under IDC_STATIC_WEBPAGE, for web pages.
    return LoadLangString(QStringLiteral("PlayMesBox"), QStringLiteral("IDC_STATIC_WEBPAGE"),
                          QStringLiteral("Cannot find a program to open this web page."), languagePath);
}

void TellNoProgram(IPrompter* prompter, QWidget* owner, const QString& text, const QString& languagePath)
{
    // The title comes from the QuillexDialog section's IDS_MSG_TITLE, so it follows the same
    // language file as `text`; `prompter` is dereferenced and must not be null.
    prompter->ShowMessage(owner,
                          LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"),
                                         QStringLiteral("Ravix Video Converter"), languagePath),
                          text, IPrompter::Exclamation);
}
