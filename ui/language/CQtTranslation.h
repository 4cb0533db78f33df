#pragma once
#include <QString>

#include <memory>

class QTranslator;

// Qt's own texts (the file dialogs, the standard buttons of message boxes,
// the text fields' pop-up menus) in the program's language: Qt's translation
// for the chosen language file, installed on the application and swapped
// when the language changes. English is Qt's own; a language Qt has no
// translation for, or a machine without Qt's translations, keeps Qt's texts
// in English and the program's own in the chosen language.
class CQtTranslation {
public:
    // `folder` holds Qt's translation files; Qt's own translations folder
    // when empty.
    explicit CQtTranslation(const QString& folder = QString());
    // Qt's texts go back to English.
    ~CQtTranslation();
    CQtTranslation(const CQtTranslation&) = delete;
    CQtTranslation& operator=(const CQtTranslation&) = delete;

    // Qt's locale name of a language file ("French" gives "fr"), by the
    // file's name without ".ini"; empty for a language the program does not
    // know.
    static QString LocaleOf(const QString& languageName);

    // Qt's texts in the language of that language file. True when Qt's
    // translation of it is installed now (English needs none: false).
    bool Use(const QString& languageName);
    // The locale whose translation is installed, empty for none.
    const QString& Installed() const { return m_installed; }

private:
    void Remove();

    QString m_folder;
    std::unique_ptr<QTranslator> m_translator;  // installed on the application while set
    QString m_installed;
};
