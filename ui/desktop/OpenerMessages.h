#pragma once
#include <QString>

class IPrompter;
class QWidget;

// What the user is told when the desktop found no program to open a folder
// (Open beside the output folder and on the options' Completion page, Open
// File Location, the completion notice's link), in the language of the file
// `languagePath`.
QString NoFolderProgramText(const QString& languagePath);
// The same for a web page (the Help menu's pages, the new-version notice's
// link and the update dialog's Download).
QString NoWebPageProgramText(const QString& languagePath);
// Shows `text` through `prompter` over `owner`: the program's message title,
// the exclamation icon and one OK button.
void TellNoProgram(IPrompter* prompter, QWidget* owner, const QString& text, const QString& languagePath);
