// The picture store: each resource picture is decoded once however many
// threads ask for it at the same time, every asker gets the same pixels a
// plain decode gives, and a picture that is missing stays missing without
// being read again.
#include "ui/CStartupWarmup.h"
#include "ui/controls/ArtPaths.h"
#include "ui/controls/CGdiPlusBitmapResource.h"
#include "ui/controls/CPictureStore.h"

#include <QImage>
#include <QtTest>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

class PictureStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitQuillexResources(); }

    void manyThreadsDecodeEachPictureOnce()
    {
        const QStringList pictures = CStartupWarmup::WindowPictures();
        QVERIFY(pictures.size() > 30);
        CPictureStore& store = CPictureStore::Instance();
        const int before = store.DecodeCount();

        // Six threads and this one ask for every picture at once, each in an
        // order of its own.
        std::vector<std::vector<QImage>> got(7);
        auto ask = [&](int who) {
            QStringList order = pictures;
            std::shuffle(order.begin(), order.end(), std::mt19937(who));
            for (const QString& path : order)
                got[who].push_back(store.Picture(path));
        };
        std::vector<std::thread> threads;
        for (int who = 1; who < 7; ++who)
            threads.emplace_back(ask, who);
        ask(0);
        for (std::thread& t : threads)
            t.join();

        QCOMPARE(store.DecodeCount() - before, pictures.size());
        for (const QString& path : pictures) {
            QImage plain(path);
            QVERIFY2(!plain.isNull(), qPrintable(path));
            if (plain.hasAlphaChannel())
                plain.convertTo(QImage::Format_ARGB32_Premultiplied);
            const QImage kept = store.Picture(path);
            QCOMPARE(kept.size(), plain.size());
            QVERIFY2(kept.convertToFormat(plain.format()) == plain, qPrintable(path));
        }
        // The opaque background stays opaque: the buttons copy it as it is.
        QVERIFY(!store.Picture(QString::fromLatin1(art::kBackground)).hasAlphaChannel());
        // A holder loading a kept picture decodes nothing more.
        CGdiPlusBitmapResource start;
        QVERIFY(start.Load(QString::fromLatin1(art::kStartButton)));
        QCOMPARE(start.Size(), QSize(59, 60));
        QCOMPARE(store.DecodeCount() - before, pictures.size());
    }

    void missingPicturesStayMissing()
    {
        CPictureStore& store = CPictureStore::Instance();
        const int before = store.DecodeCount();
        const QString missing = QStringLiteral(":/art/no_such_picture.png");
        QVERIFY(store.Picture(missing).isNull());
        QVERIFY(store.Picture(missing).isNull());
        QVERIFY(store.Pixmap(missing).isNull());
        // A PNG asked for as another type is no picture of that type.
        QVERIFY(store.Picture(QString::fromLatin1(art::kAddButton), QByteArrayLiteral("jpeg")).isNull());
        QCOMPARE(store.DecodeCount() - before, 2);
        CGdiPlusBitmapResource holder;
        QVERIFY(!holder.Load(missing));
        QVERIFY(holder.IsEmpty());
    }
};

QTEST_MAIN(PictureStoreTest)
#include "PictureStoreTest.moc"
