// The start-up's warm-up: once told that the window comes, it leaves the
// window's pictures decoded and every language file read; a start that hands
// over to a running instance (never told) ends it at once.
#include "ui/CStartupWarmup.h"
#include "ui/controls/ArtPaths.h"
#include "ui/controls/CPictureStore.h"
#include "core/LanguageFileCache.h"
#include "uisupport/UiTestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

class StartupWarmupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitQuillexResources(); }

    void warmupLeavesPicturesDecodedAndLanguageFilesRead()
    {
        const QString folder = uitest::BinDir() + QStringLiteral("/Languages/");
        const int languageFiles = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files).size();
        QVERIFY(languageFiles >= 3);
        const uint64_t parsedBefore = LanguageFileCache::Instance().ParseCount();
        CPictureStore& store = CPictureStore::Instance();
        const int decodedBefore = store.DecodeCount();

        CStartupWarmup warmup;
        warmup.WindowComing(folder + QStringLiteral("English.ini"), folder);
        // The window thread asks for pictures meanwhile, as the window does.
        for (const QString& picture : CStartupWarmup::WindowPictures())
            QVERIFY2(!store.Pixmap(picture).isNull(), qPrintable(picture));
        // English.ini is read once, as the chosen file and as one of the
        // folder's.
        QTRY_COMPARE_WITH_TIMEOUT(LanguageFileCache::Instance().ParseCount() - parsedBefore, uint64_t(languageFiles),
                                  60000);
        warmup.Finish();
        QCOMPARE(store.DecodeCount() - decodedBefore, CStartupWarmup::WindowPictures().size());
        // Finishing twice (the program's end, then the destructor) is harmless.
        warmup.Finish();
    }

    void startThatHandsOverEndsTheWarmupAtOnce()
    {
        const int decodedBefore = CPictureStore::Instance().DecodeCount();
        QElapsedTimer clock;
        clock.start();
        {
            CStartupWarmup warmup;
        }
        // Only the font configuration may have been loaded; generous bound.
        QVERIFY(clock.elapsed() < 30000);
        QCOMPARE(CPictureStore::Instance().DecodeCount(), decodedBefore);
    }
};

QTEST_MAIN(StartupWarmupTest)
#include "StartupWarmupTest.moc"
