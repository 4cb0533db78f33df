#pragma once
#include <QMessageBox>
#include <QString>

class CQuillexApp;
class QWidget;

// The program's standard question and warning box for the profile and option
// dialogs: the title from the language file ("QuillexDialog",
// "IDS_MSG_TITLE"), the warning icon, and button texts from the language file
// as well. Returns the button pressed (QMessageBox::Cancel when closed).
// `wholeText`: for a message that shows long names cut short, the message
// with every name whole, shown in the tip of the message.
QMessageBox::StandardButton ProfilePrompt(QWidget* parent, const QString& text,
                                          QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                          const QString& title = QString(), const QString& wholeText = QString());

// The text of a key in the current language file of the application object.
QString AppText(const char* section, const char* key, const QString& englishDefault);
// The same for a key that is data (a catalogue entry's LangID, a profile name).
QString AppText(const char* section, const QString& key, const QString& englishDefault);
