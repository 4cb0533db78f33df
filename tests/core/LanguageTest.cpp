// Language-file lookups: the reading rules, encodings and byte-order marks,
// the cut to 259 characters, missing files, and the cache that parses a file
// once and reads it again when it changes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <functional>
#include <thread>
#include <vector>

#include "CoreTestEnv.h"
#include "core/LangString.h"
#include "core/LanguageFileCache.h"

using coretest::WriteFile;

namespace {

QString Lang(const QString& file, const char* section, const char* key, const char* def = "DEF")
{
    return LoadLangString(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(def), file);
}

const char kSample[] =
    "; comment line\r\n"
    "orphan=before any section\r\n"
    "[LANGUAGE]\r\n"
    "LANGUAGE=Deutsch\r\n"
    "  [ QuillexDialog ]  \r\n"
    "IDD_TITLE = Videokonverter  \r\n"
    "IDS_EMPTY=\r\n"
    "IDS_BLANKS=    \r\n"
    "IDS_QUOTED=\"  quoted value  \"\r\n"
    "IDS_SINGLE='single'\r\n"
    "IDS_MIXED=\"mixed'\r\n"
    "IDS_LONE=\"\r\n"
    "IDS_EMPTYQ=\"\"\r\n"
    "IDS_INNER=a \"b\" c\r\n"
    "IDS_EQ=a=b=c\r\n"
    "IDS_NOEQ\r\n"
    "IDS_DUP=first\r\n"
    "ids_dup=second\r\n"
    "\tIDS_TAB\t=\ttabbed\t\n"
    "[quillexdialog]\r\n"
    "IDS_ONLY_IN_SECOND=hidden\r\n"
    "[Other]\r\n"
    "IDD_TITLE=Anderes\r\n"
    "[Broken\r\n"
    "IDS_AFTER_BROKEN=still Other\r\n"
    "[Unicode]\r\n"
    "IDS_UMLAUT=Größe ändern – 🎬\n";

uint64_t Parses()
{
    return LanguageFileCache::Instance().ParseCount();
}

// Sets the file's time of last change (an old file, or one put back to the
// time it had).
void SetModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

QDateTime Modified(const QString& path)
{
    QFile file(path);
    return file.fileTime(QFileDevice::FileModificationTime);
}

}  // namespace

TEST(LanguageText, LookupRules)
{
    qxtest::TempDir dir;
    const QString file = QString::fromStdString(dir.File("Deutsch.ini"));
    WriteFile(file, QByteArray(kSample));

    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"LANGUAGE", "LANGUAGE", "Deutsch"},
        {"QuillexDialog", "IDD_TITLE", "Videokonverter"},        // blanks around section, key, value
        {"QUILLEXDIALOG", "idd_title", "Videokonverter"},        // case of section and key
        {"  QuillexDialog ", " IDD_TITLE  ", "Videokonverter"},  // blanks around the names asked for
        {"QuillexDialog", "IDS_EMPTY", ""},                      // empty value is not the default
        {"QuillexDialog", "IDS_BLANKS", ""},
        {"QuillexDialog", "IDS_QUOTED", "  quoted value  "},  // enclosing quotes go, inner blanks stay
        {"QuillexDialog", "IDS_SINGLE", "single"},
        {"QuillexDialog", "IDS_MIXED", "\"mixed'"},  // unmatched quotes stay
        {"QuillexDialog", "IDS_LONE", "\""},
        {"QuillexDialog", "IDS_EMPTYQ", ""},
        {"QuillexDialog", "IDS_INNER", "a \"b\" c"},
        {"QuillexDialog", "IDS_EQ", "a=b=c"},   // only the first "=" splits
        {"QuillexDialog", "IDS_NOEQ", "DEF"},   // a key without "=" has no value
        {"QuillexDialog", "IDS_DUP", "first"},  // the first key of a name wins
        {"QuillexDialog", "IDS_TAB", "tabbed"},
        {"QuillexDialog", "IDS_ONLY_IN_SECOND", "DEF"},  // the first section of a name wins
        {"Other", "IDD_TITLE", "Anderes"},
        {"Other", "IDS_AFTER_BROKEN", "still Other"},  // "[Broken" starts no section
        {"Broken", "IDS_AFTER_BROKEN", "DEF"},
        {"Unicode", "IDS_UMLAUT", "Größe ändern – 🎬"},
        {"QuillexDialog", "IDS_MISSING", "DEF"},  // missing key
        {"NoSuchSection", "IDD_TITLE", "DEF"},    // missing section
        {"", "orphan", "DEF"},                    // lines before any section
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lang(file, c.section, c.key), QString::fromUtf8(c.expected)) << c.section << "/" << c.key;
}

TEST(LanguageText, EncodingsAndByteOrderMarks)
{
    qxtest::TempDir dir;
    const QString text = QStringLiteral("[Dlg]\r\nIDS_A=Größe 🎬\r\nIDS_B=\"x\"\r\n");
    const QByteArray utf8 = text.toUtf8();
    QStringEncoder toLe(QStringConverter::Utf16LE), toBe(QStringConverter::Utf16BE);
    const QByteArray le = toLe(text), be = toBe(text);
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"utf8", utf8},
        {"utf8bom", QByteArray("\xEF\xBB\xBF") + utf8},
        {"utf16le", QByteArray("\xFF\xFE") + le},
        {"utf16be", QByteArray("\xFE\xFF") + be},
    };
    for (const Case& c : cases) {
        const QString file = QString::fromStdString(dir.File(std::string(c.name) + ".ini"));
        WriteFile(file, c.bytes);
        EXPECT_EQ(Lang(file, "dlg", "ids_a"), QStringLiteral("Größe 🎬")) << c.name;
        EXPECT_EQ(Lang(file, "Dlg", "IDS_B"), QStringLiteral("x")) << c.name;
    }
    // A byte-order mark right before the first section must not hide it.
    const QString bomFile = QString::fromStdString(dir.File("bom-first.ini"));
    WriteFile(bomFile, QByteArray("\xEF\xBB\xBF[LANGUAGE]\nLANGUAGE=francais\n"));
    EXPECT_EQ(Lang(bomFile, "LANGUAGE", "LANGUAGE", "english"), QStringLiteral("francais"));
}

TEST(LanguageText, CutTo259Characters)
{
    qxtest::TempDir dir;
    const QString file = QString::fromStdString(dir.File("Long.ini"));
    const QByteArray v300(300, 'x');
    QByteArray quoted = "\"" + QByteArray(258, 'q') + "\"";
    // 258 letters and one character outside the basic plane at 259/260.
    QByteArray pair = QByteArray(258, 'p') + "🎬";
    WriteFile(file, "[S]\nLONG=" + v300 + "\nQUOTED=" + quoted + "\nPAIR=" + pair + "\n");

    EXPECT_EQ(Lang(file, "S", "LONG"), QString(259, u'x'));
    EXPECT_EQ(Lang(file, "S", "QUOTED"), QString(258, u'q'));
    // Half a surrogate pair never comes back.
    EXPECT_EQ(Lang(file, "S", "PAIR"), QString(258, u'p'));
    // The default is cut the same way and loses trailing blanks.
    const std::string longDefault(300, 'd');
    EXPECT_EQ(Lang(file, "S", "MISSING", longDefault.c_str()), QString(259, u'd'));
    EXPECT_EQ(Lang(file, "S", "MISSING", "Time:   "), QStringLiteral("Time:"));
}

TEST(LanguageText, MissingFileOrFolderGivesDefaults)
{
    qxtest::TempDir dir;
    const QString folder = QString::fromStdString(dir.Path()) + "/Languages";
    QDir().mkpath(folder);
    for (const QString& path : {folder, folder + "/Nothing.ini", QString()})
        EXPECT_EQ(Lang(path, "QuillexDialog", "IDS_MSG_TITLE", "Ravix Video Converter"),
                  QStringLiteral("Ravix Video Converter"))
            << path.toStdString();
    // An empty file and a file of one empty section give the default too.
    WriteFile(folder + "/Empty.ini", QByteArray());
    EXPECT_EQ(Lang(folder + "/Empty.ini", "A", "B", "d"), QStringLiteral("d"));
}

TEST(LanguageText, ParsedOnceForManyLookups)
{
    qxtest::TempDir dir;
    const QString fresh = QString::fromStdString(dir.File("Fresh.ini"));
    const QString old = QString::fromStdString(dir.File("Old.ini"));
    const QByteArray text = QByteArray(kSample) + "[S]\nLONG=" + QByteArray(300, 'x') + "\n";
    WriteFile(fresh, text);
    WriteFile(old, text);
    SetModified(old, QDateTime::currentDateTime().addDays(-30));

    const std::string longDefault(300, 'd');
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        QString expected;
    } cases[] = {
        {"LANGUAGE", "LANGUAGE", "english", QStringLiteral("Deutsch")},
        {"quillexdialog", " IDD_TITLE ", "DEF", QStringLiteral("Videokonverter")},
        {"QuillexDialog", "IDS_EMPTY", "DEF", QString()},                       // present, empty
        {"QuillexDialog", "IDS_NOEQ", "DEF", QStringLiteral("DEF")},            // no "="
        {"QuillexDialog", "IDS_MISSING", "Time:   ", QStringLiteral("Time:")},  // default, blanks gone
        {"NoSuchSection", "IDD_TITLE", "DEF", QStringLiteral("DEF")},
        {"S", "LONG", "DEF", QString(259, u'x')},  // cut to 259
        {"S", "MISSING", longDefault.c_str(), QString(259, u'd')},
    };
    // A file just written and one unchanged for long: each is parsed once,
    // and every lookup gives what it gave when the file was read each time.
    for (const QString& file : {fresh, old}) {
        const uint64_t before = Parses();
        for (int round = 0; round < 50; ++round)
            for (const Case& c : cases)
                ASSERT_EQ(Lang(file, c.section, c.key, c.def), c.expected)
                    << file.toStdString() << " " << c.section << "/" << c.key << " round " << round;
        EXPECT_EQ(Parses() - before, 1u) << file.toStdString();
    }

    // Lookups from many threads at once share the one parsed file.
    const uint64_t before = Parses();
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (const Case& c : cases)
                    if (Lang(old, c.section, c.key, c.def) != c.expected)
                        ++wrong[t];
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
    EXPECT_EQ(Parses(), before);
}

TEST(LanguageText, ChangedFileOrOtherLanguageIsReadAgain)
{
    qxtest::TempDir dir;
    const QString german = QString::fromStdString(dir.File("German.ini"));
    const QString english = QString::fromStdString(dir.File("English.ini"));
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-30);
    WriteFile(german, "[Dlg]\nIDS_A=eins\n");
    WriteFile(english, "[Dlg]\nIDS_A=one\n");
    SetModified(german, longAgo);
    SetModified(english, longAgo);

    // A switched language gives that language's texts, and switching back
    // gives the first language's again.
    EXPECT_EQ(Lang(german, "Dlg", "IDS_A"), QStringLiteral("eins"));
    EXPECT_EQ(Lang(english, "Dlg", "IDS_A"), QStringLiteral("one"));
    EXPECT_EQ(Lang(german, "Dlg", "IDS_A"), QStringLiteral("eins"));

    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* expected;
    } changes[] = {
        {"same size, at once", [&] { WriteFile(german, "[Dlg]\nIDS_A=zwei\n"); }, "zwei"},
        {"same size, time put back",
         [&] {
             const QDateTime was = Modified(german);
             WriteFile(german, "[Dlg]\nIDS_A=drei\n");
             SetModified(german, was);
         },
         "drei"},
        {"other size, old time",
         [&] {
             WriteFile(german, "[Dlg]\nIDS_A=vierzehn\n");
             SetModified(german, longAgo);
         },
         "vierzehn"},
        {"replaced by another file of the same size and time",
         [&] {
             const QString next = german + ".new";
             WriteFile(next, "[Dlg]\nIDS_A=fuenfzehn\n");
             SetModified(next, longAgo);
             QFile::remove(german);
             ASSERT_TRUE(QFile::rename(next, german));
         },
         "fuenfzehn"},
        {"key removed", [&] { WriteFile(german, "[Dlg]\nIDS_B=x\n"); }, "DEF"},
        {"file removed", [&] { QFile::remove(german); }, "DEF"},
        {"file back", [&] { WriteFile(german, "[Dlg]\nIDS_A=sechs\n"); }, "sechs"},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(Lang(german, "Dlg", "IDS_A"), QString::fromUtf8(c.expected)) << c.what;
        EXPECT_EQ(Lang(german, "Dlg", "IDS_A"), QString::fromUtf8(c.expected)) << c.what << ", asked again";
        EXPECT_EQ(Lang(english, "Dlg", "IDS_A"), QStringLiteral("one")) << c.what;
    }
}
