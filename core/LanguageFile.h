#pragma once
#include <QString>
#include <optional>
#include <vector>

// One language file, read by the INI rules that
// the shipped files rely on:
// - "[name]" starts a section; "key=value" lines belong to the last section;
// - section and key names match without regard to case and to surrounding
//   blanks; the first section and the first key of a name win;
// - a value loses its surrounding blanks and one pair of enclosing quotes
//   (both " or both ');
// - the file is UTF-8 (with or without byte-order mark) or UTF-16 with a
//   byte-order mark (little or big endian).
// QSettings is not used: it rewrites keys and values.
class LanguageFile {
public:
    // Reads and parses the file; false (and nothing kept) when it cannot be read.
    bool Load(const QString& path);
    // Parses text already in memory (the bytes of a file).
    void Parse(const QByteArray& bytes);

    // The value of the key, enclosing quotes removed; no value when the
    // section or the key is missing or the key line has no "=".
    std::optional<QString> Value(const QString& section, const QString& key) const;

    static QString DecodeText(const QByteArray& bytes);

private:
    struct Entry {
        QString key;                   // trimmed
        std::optional<QString> value;  // trimmed, quotes kept; none without "="
    };
    struct Section {
        QString name;  // trimmed
        std::vector<Entry> entries;
    };
    std::vector<Section> m_sections;
};
