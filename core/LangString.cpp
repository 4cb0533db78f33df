// A lookup through the shared language-file cache, cut to what the lookup
// buffer holds.
#include "LangString.h"

#include "LanguageFileCache.h"

namespace {

// What fits into the lookup buffer: up to the first zero, at most 259
// characters, never half a surrogate pair.
QString FitBuffer(QString text)
{
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    if (zero >= 0)
        text.truncate(zero);
    if (text.size() > kLangTextMax) {
        text.truncate(kLangTextMax);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

}  // namespace

QString LoadLangString(const QString& section, const QString& key, const QString& englishDefault,
                       const QString& languageFile)
{
    if (const auto file = LanguageFileCache::Instance().Get(languageFile)) {
        if (std::optional<QString> value = file->Value(section, key))
            return FitBuffer(*value);
    }
    // The default loses its trailing blanks, as the profile functions do.
    QString def = englishDefault;
    while (!def.isEmpty() && def.back() == u' ')
        def.chop(1);
    return FitBuffer(def);
}
