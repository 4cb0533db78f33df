// The language texts' formatting helpers: a number put into a text without
// a printf-style formatter, and long names cut in the middle for a message.
#include "ui/language/LangFormat.h"

#include <QTest>

namespace {

const QChar kEllipsis(0x2026);

}  // namespace

class LangFormatTest : public QObject {
    Q_OBJECT
private slots:
    void numberInLanguageTextIsLiteral_data();
    void numberInLanguageTextIsLiteral();

    // The cut: whole up to its length, else its beginning and end around an
    // ellipsis, never splitting a character made of two UTF-16 units.
    void shortenedName_data()
    {
        const QString clef = QStringLiteral("\U0001D11E");  // two UTF-16 units
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << QStringLiteral("/videos/a.mp4") << 40 << QStringLiteral("/videos/a.mp4");
        QTest::newRow("exactly the length") << QString(40, u'a') << 40 << QString(40, u'a');
        QTest::newRow("one more") << (QString(20, u'a') + QString(21, u'b')) << 40
                                  << (QString(19, u'a') + kEllipsis + QString(20, u'b'));
        QTest::newRow("pair at the end of the beginning")
            << (QString(3, u'a') + clef + QString(10, u'b')) << 10 << (QString(3, u'a') + kEllipsis + QString(5, u'b'));
        QTest::newRow("pair at the start of the end")
            << (QString(10, u'a') + clef + QString(4, u'b')) << 10 << (QString(4, u'a') + kEllipsis + QString(4, u'b'));
    }
    void shortenedName()
    {
        QFETCH(QString, name);
        QFETCH(int, maxChars);
        QFETCH(QString, shown);
        QCOMPARE(ShortenedName(name, maxChars), shown);
        QVERIFY(ShortenedName(name, maxChars).size() <= maxChars);
    }
};

void LangFormatTest::numberInLanguageTextIsLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("shut-down text") << "The program will shut down after %d seconds!"
                                    << "The program will shut down after 30 seconds!";
    // clang-format off
    QTest::newRow("printf sequences stay") << "%s%n%x %d %%" << "%s%n%x 30 %%";
    QTest::newRow("only the first") << "%d of %d" << "30 of %d";
    QTest::newRow("no number") << "Bye" << "Bye";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void LangFormatTest::numberInLanguageTextIsLiteral()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(FormatLangNumber(text, 30), shown);
}

QTEST_MAIN(LangFormatTest)
#include "LangFormatTest.moc"
