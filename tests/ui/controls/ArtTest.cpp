// The program's own artwork: every picture is in the resources at the size
// the windows lay it out for, the image buttons have all four looks, the
// queue's state strip holds the status icons at their indexes, and a sheet of
// everything is rendered for a look.
#include "ui/controls/ArtPaths.h"
#include "ui/controls/CGdiPlusBitmapResource.h"
#include "uisupport/UiTestEnv.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

namespace {

// Pixels with any opacity.
int OpaquePixels(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            n += qAlpha(argb.pixel(x, y)) > 0;
    return n;
}

struct ButtonArt {
    const char* path;
    int id;
    QSize size;
};

const ButtonArt kButtons[] = {
    {art::kStartButton, 242, {59, 60}},  {art::kStopAllButton, 243, {68, 31}},  {art::kPauseAllButton, 245, {66, 31}},
    {art::kAddButton, 246, {65, 36}},    {art::kMoveDownButton, 247, {44, 36}}, {art::kRemoveButton, 248, {44, 36}},
    {art::kMoveUpButton, 249, {44, 36}},
};

QString Look(const char* path, const char* look)
{
    QString p = QString::fromLatin1(path);
    return p.left(p.size() - 4) + u'_' + QLatin1String(look) + QStringLiteral(".png");
}

}  // namespace

class ArtTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitQuillexResources(); }

    void picturesHaveTheirLayoutSizes()
    {
        const struct {
            const char* path;
            QSize size;
        } fixed[] = {
            {art::kBackground, {710, 481}}, {art::kAboutHeader, {460, 60}}, {art::kStateStrip, {240, 16}},
            {art::kAppIcon16, {16, 16}},    {art::kAppIcon32, {32, 32}},    {art::kAppIcon48, {48, 48}},
            {art::kAppIcon256, {256, 256}},
        };
        for (const auto& f : fixed) {
            const QImage image(QString::fromLatin1(f.path));
            QVERIFY2(!image.isNull(), f.path);
            QCOMPARE(image.size(), f.size);
        }
        // The background is opaque: the image buttons take their backdrop from it.
        const QImage background(QString::fromLatin1(art::kBackground));
        QVERIFY(!background.hasAlphaChannel());
        // The lower panel is the labels' colour, so the labels blend in.
        QCOMPARE(background.pixelColor(400, 350), QColor(228, 237, 248));
        QVERIFY(art::AppIcon().availableSizes().size() >= 5);
    }

    void everyButtonHasFourLooksOfOneSize()
    {
        for (const ButtonArt& b : kButtons) {
            CGdiPlusBitmapResource byId;
            QVERIFY(byId.Load(b.id, QStringLiteral("PNG")));
            QCOMPARE(byId.Path(), QString::fromLatin1(b.path));
            QCOMPARE(byId.Size(), b.size);
            QImage normal = *byId.Bitmap();
            for (const char* look : {"hover", "pressed", "disabled"}) {
                CGdiPlusBitmapResource picture;
                QVERIFY2(picture.Load(Look(b.path, look)), qPrintable(Look(b.path, look)));
                QCOMPARE(picture.Size(), b.size);
                QVERIFY2(*picture.Bitmap() != normal, qPrintable(Look(b.path, look)));
            }
        }
    }

    void stateStripHoldsTheStatusIconsAtTheirIndexes()
    {
        QCOMPARE(OpaquePixels(art::StateIcon(0).toImage()), 0);  // none: blank
        for (int status : {1, 2, 3, 14})                         // converting, done, failed, paused
            QVERIFY2(OpaquePixels(art::StateIcon(status).toImage()) > 20, qPrintable(QString::number(status)));
        for (int i = 4; i < art::kStateIconCount; ++i)
            QVERIFY(OpaquePixels(art::StateIcon(i).toImage()) > 10);
        QVERIFY(art::StateIcon(15).isNull());  // waiting and stopped have no icon
        QVERIFY(art::StateIcon(16).isNull());
        QVERIFY(art::StateIcon(-1).isNull());
        // Black marks transparency where the strip is used with a colour key:
        // no icon uses pure black.
        const QImage strip = QImage(QString::fromLatin1(art::kStateStrip)).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x) {
                const QRgb p = strip.pixel(x, y);
                QVERIFY(!(qAlpha(p) == 255 && qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0));
            }
    }

    void numberedPicturesResolveAndUnknownOnesDoNot()
    {
        for (int id : {206,  167, 136, 143, 156, 1023, 157, 1000, 151, 1001, 154,
                       1002, 153, 240, 241, 238, 239,  242, 243,  144, 158}) {
            const QString path = art::ArtPathForId(id, QStringLiteral("BITMAP"));
            QVERIFY2(QFile::exists(path), qPrintable(QString::number(id)));
        }
        // 242 and 243 are both a button picture and a menu icon, by type.
        QVERIFY(art::ArtPathForId(242) != art::ArtPathForId(242, QStringLiteral("BITMAP")));
        QVERIFY(art::ArtPathForId(999).isEmpty());
        QVERIFY(art::ArtPathForId(242, QStringLiteral("ICON")).isEmpty());
        CGdiPlusBitmapResource missing;
        QVERIFY(!missing.Load(999));
        QVERIFY(missing.IsEmpty());
    }

    void rendersTheArtworkSheet()
    {
        QImage sheet(1240, 760, QImage::Format_ARGB32);
        sheet.fill(QColor(0xf4, 0xf7, 0xfb));
        QPainter p(&sheet);
        p.drawImage(10, 10, QImage(QString::fromLatin1(art::kBackground)));
        p.drawImage(730, 10, QImage(QString::fromLatin1(art::kAboutHeader)));
        int x = 730;
        for (const char* icon : {art::kAppIcon16, art::kAppIcon32, art::kAppIcon48, art::kAppIcon128}) {
            const QImage image(QString::fromLatin1(icon));
            p.drawImage(x, 80, image);
            x += image.width() + 10;
        }
        // The state strip, enlarged 2x so that the 16x16 icons can be judged.
        const QImage strip(QString::fromLatin1(art::kStateStrip));
        p.drawImage(QRect(730, 230, 480, 32), strip);
        p.drawImage(730, 270, strip);
        int y = 300;
        x = 730;
        for (const char* menu :
             {art::kMenuPlay, art::kMenuOpenLocation, art::kMenuAdd, art::kMenuRemove, art::kMenuRemoveAll,
              art::kMenuConvert, art::kMenuPause, art::kMenuStop, art::kMenuProperties}) {
            p.drawImage(QRect(x, y, 32, 32), QImage(QString::fromLatin1(menu)));
            p.drawImage(QRect(x, y + 36, 32, 32), QImage(Look(menu, "disabled")));
            x += 40;
        }
        y = 500;
        x = 10;
        for (const ButtonArt& b : kButtons) {
            int yy = y;
            for (const char* look : {"", "hover", "pressed", "disabled"}) {
                const QString path = *look ? Look(b.path, look) : QString::fromLatin1(b.path);
                p.drawImage(x, yy, QImage(path));
                yy += 64;
            }
            x += 80;
        }
        p.end();
        QLabel label;
        label.setPixmap(QPixmap::fromImage(sheet));
        label.resize(sheet.size());
        QVERIFY(!uitest::SaveScreen(&label, QStringLiteral("artwork_sheet")).isEmpty());
    }
};

QTEST_MAIN(ArtTest)
#include "ArtTest.moc"
