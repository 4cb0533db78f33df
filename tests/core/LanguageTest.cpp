#include <gtest/gtest.h>

#include <QDir>
#include <QStringEncoder>

#include "CoreTestEnv.h"
#include "core/LangString.h"

using coretest::WriteFile;

namespace {

QString Lang(const QString& file, const char* section, const char* key, const char* def = "DEF")
{
    return LoadLangString(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(def),
                          file);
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
        {"QuillexDialog", "IDD_TITLE", "Videokonverter"},     // blanks around section, key, value
        {"QUILLEXDIALOG", "idd_title", "Videokonverter"},     // case of section and key
        {"  QuillexDialog ", " IDD_TITLE  ", "Videokonverter"}, // blanks around the names asked for
        {"QuillexDialog", "IDS_EMPTY", ""},                   // empty value is not the default
        {"QuillexDialog", "IDS_BLANKS", ""},
        {"QuillexDialog", "IDS_QUOTED", "  quoted value  "},  // enclosing quotes go, inner blanks stay
        {"QuillexDialog", "IDS_SINGLE", "single"},
        {"QuillexDialog", "IDS_MIXED", "\"mixed'"},           // unmatched quotes stay
        {"QuillexDialog", "IDS_LONE", "\""},
        {"QuillexDialog", "IDS_EMPTYQ", ""},
        {"QuillexDialog", "IDS_INNER", "a \"b\" c"},
        {"QuillexDialog", "IDS_EQ", "a=b=c"},                 // only the first "=" splits
        {"QuillexDialog", "IDS_NOEQ", "DEF"},                 // a key without "=" has no value
        {"QuillexDialog", "IDS_DUP", "first"},                // the first key of a name wins
        {"QuillexDialog", "IDS_TAB", "tabbed"},
        {"QuillexDialog", "IDS_ONLY_IN_SECOND", "DEF"},       // the first section of a name wins
        {"Other", "IDD_TITLE", "Anderes"},
        {"Other", "IDS_AFTER_BROKEN", "still Other"},         // "[Broken" starts no section
        {"Broken", "IDS_AFTER_BROKEN", "DEF"},
        {"Unicode", "IDS_UMLAUT", "Größe ändern – 🎬"},
        {"QuillexDialog", "IDS_MISSING", "DEF"},              // missing key
        {"NoSuchSection", "IDD_TITLE", "DEF"},                // missing section
        {"", "orphan", "DEF"},                                // lines before any section
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lang(file, c.section, c.key), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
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
