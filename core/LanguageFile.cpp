// Decoding a language file's bytes and parsing its sections and keys by the
// initialisation-file rules its header lists.
#include "LanguageFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Blanks as the initialisation-file reader sees them (Ctrl-Z included, an
// old end-of-file mark).
bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f' || u == 0x1A;
}

QStringView Trim(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

bool SameName(QStringView stored, const QString& wanted)
{
    // Only the wanted name is trimmed here, because stored section and key names were already
    // trimmed during parsing.
    return stored.compare(Trim(wanted), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString LanguageFile::DecodeText(const QByteArray& bytes)
{
    // This lambda tells whether the bytes begin with the given byte-order mark; input shorter than
    // the mark never matches.
    auto has = [&](std::initializer_list<unsigned char> bom) {
        if (bytes.size() < qsizetype(bom.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : bom)
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        return true;
    };
    auto decode = [&](QStringConverter::Encoding enc, qsizetype skip) {
        QStringDecoder decoder(enc, QStringConverter::Flag::Stateless);
        return QString(decoder(QByteArrayView(bytes).sliced(skip)));
    };
    // The two-byte UTF-16 marks are tried before the three-byte UTF-8 mark. Text without any mark
    // is decoded as UTF-8 from its first byte.
    if (has({0xFF, 0xFE}))
        return decode(QStringConverter::Utf16LE, 2);
    if (has({0xFE, 0xFF}))
        return decode(QStringConverter::Utf16BE, 2);
    if (has({0xEF, 0xBB, 0xBF}))
        return decode(QStringConverter::Utf8, 3);
    return decode(QStringConverter::Utf8, 0);
}

bool LanguageFile::Load(const QString& path)
{
    // The sections are cleared before the file is opened, so a failed read leaves nothing from an
    // earlier load behind.
    m_sections.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    Parse(bytes);
    return true;
}

void LanguageFile::Parse(const QByteArray& bytes)
{
    m_sections.clear();
    const QString text = DecodeText(bytes);
    const QStringView all(text);
    Section* current = nullptr;
    qsizetype pos = 0;
    while (pos < all.size()) {
        qsizetype end = pos;
        // A line ends at either CR or LF. For a CRLF pair, the LF then yields an empty line, which
        // the check below skips.
        while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        const QStringView line = Trim(all.mid(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty())
            continue;
        if (line[0] == u'[') {
            // The last ']' closes the name, so "[a]b]" names section "a]b". Any text after that
            // bracket is ignored.
            const qsizetype close = line.lastIndexOf(u']');
            if (close > 0) {
                m_sections.push_back({Trim(line.mid(1, close - 1)).toString(), {}});
                current = &m_sections.back();
                continue;
            }
            // No closing bracket: an ordinary line.
        }
        if (!current)
            continue;  // lines before the first section belong to no section
        // The split is at the first '=' only, so "a=b=c" gives key "a" and value "b=c".
        const qsizetype eq = line.indexOf(u'=');
        Entry entry;
        if (eq < 0) {
            // A line without '=' still becomes a key, with no value. A lookup that meets it first
            // reports no value rather than going on to a later key of the same name.
            entry.key = line.toString();
        } else {
            entry.key = Trim(line.left(eq)).toString();
            entry.value = Trim(line.mid(eq + 1)).toString();
        }
        current->entries.push_back(std::move(entry));
    }
}

std::optional<QString> LanguageFile::Value(const QString& section, const QString& key) const
{
    for (const Section& s : m_sections) {
        if (!SameName(s.name, section))
            continue;
        // Only the first section of a name is looked at.
        for (const Entry& e : s.entries) {
            if (!SameName(e.key, key))
                continue;
            // A key without '=' stops the search here, which is why Value gives no value for it.
            if (!e.value)
                return std::nullopt;
            QString v = *e.value;
            // One pair of quotes is removed only when both ends carry the same quote: "\"x\""
            // gives x, while "\"x'" and a lone "\"" stay as they are.
            if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0])
                v = v.mid(1, v.size() - 2);
            return v;
        }
        return std::nullopt;
    }
    return std::nullopt;
}
