// Qt's own texts in the program's language: Qt's translation installed for
// German and French, none for English, and English kept where Qt's
// translations are missing on the machine.
#include "ui/language/CQtTranslation.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString LookIn()
{
    return QCoreApplication::translate("QFileDialog", "Look in:");
}

}  // namespace

class QtTranslationTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheLanguage()
    {
        CQtTranslation translation;
        QVERIFY(translation.Use(QStringLiteral("French")));
        QCOMPARE(translation.Installed(), QStringLiteral("fr"));
        QCOMPARE(LookIn(), QStringLiteral("Voir dans :"));
        QVERIFY(translation.Use(QStringLiteral("German")));
        QCOMPARE(LookIn(), QStringLiteral("Suchen in:"));
        QVERIFY(!translation.Use(QStringLiteral("English")));
        QCOMPARE(translation.Installed(), QString());
        QCOMPARE(LookIn(), QStringLiteral("Look in:"));
        // A language file Qt has no translation for keeps Qt's English.
        QVERIFY(translation.Use(QStringLiteral("French")));
        QVERIFY(!translation.Use(QStringLiteral("Klingon")));
        QCOMPARE(LookIn(), QStringLiteral("Look in:"));
        // The language file's name in any case.
        QVERIFY(translation.Use(QStringLiteral("german")));
        QCOMPARE(LookIn(), QStringLiteral("Suchen in:"));
    }

    void missingTranslationsKeepEnglish()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        CQtTranslation translation(empty.path());
        QVERIFY(!translation.Use(QStringLiteral("French")));
        QCOMPARE(translation.Installed(), QString());
        QCOMPARE(LookIn(), QStringLiteral("Look in:"));
    }

    void endsWithItsOwner()
    {
        {
            CQtTranslation translation;
            QVERIFY(translation.Use(QStringLiteral("French")));
        }
        QCOMPARE(LookIn(), QStringLiteral("Look in:"));
    }
};

QTEST_MAIN(QtTranslationTest)
#include "QtTranslationTest.moc"
