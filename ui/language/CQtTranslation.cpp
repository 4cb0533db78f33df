// Qt's translation for the program's language, installed on the application.
#include "ui/language/CQtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Maps a language file's name to the locale that names Qt's translation file; a name not listed
// gets no Qt translation.
struct LanguageLocale {
    const char* languageName;  // the language file's name without ".ini"
    const char* locale;
};

constexpr LanguageLocale kLocales[] = {
    {"English", "en"},
    {"German", "de"},
    {"French", "fr"},
};

}  // namespace

// An empty folder falls back to the translations path Qt reports.
CQtTranslation::CQtTranslation(const QString& folder)
    : m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder)
{
}

CQtTranslation::~CQtTranslation()
{
    Remove();
}

QString CQtTranslation::LocaleOf(const QString& languageName)
{
    // Compared case-insensitively, so "french" also gives "fr".
    for (const LanguageLocale& entry : kLocales)
        if (languageName.compare(QLatin1String(entry.languageName), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.locale);
    return {};
}

bool CQtTranslation::Use(const QString& languageName)
{
    const QString locale = LocaleOf(languageName);
    // Asking again for the installed locale keeps the translator in place.
    if (locale == m_installed && !locale.isEmpty())
        return true;
    // Any earlier translator goes first, so a failed load below leaves Qt in English rather than
    // the old language.
    Remove();
    // Qt's texts are English: that language needs no translation.
    if (locale.isEmpty() || locale == QLatin1String("en"))
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + locale, m_folder))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    // Kept only once loading and installing both succeeded.
    m_translator = std::move(translator);
    m_installed = locale;
    return true;
}

void CQtTranslation::Remove()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_installed.clear();
}
