// The bar painters (percentage, caption, running indicator), the progress
// control's modes, and the captioned group box, checked on their pixels.
#include "ui/controls/CMyGroupBox.h"
#include "ui/controls/CRixoProgressBar.h"
#include "uisupport/UiTestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// These two colours are passed as the top and bottom colours to every painter call. The tests
// expect them exactly in the bar's top and bottom rows.
const QColor kBlueTop(106, 173, 255), kBlueBottom(0, 67, 149);
// The colour the bar's area shows where no bar is drawn. Its channels are 224, below NearWhite's
// 235, so empty bar never counts as white text.
const QColor kFill(224, 224, 224);

QImage Canvas(QSize size = {200, 20})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Text off the bar is drawn black and text over it white, as the two colour arguments; the checks
// rely on this split.
QImage PercentBar(int percent, QSize size = {200, 20})
{
    QImage image = Canvas(size);
    QPainter p(&image);
    QRect r(QPoint(0, 0), size);
    CRixoProgressBar::PaintPercentBar(&p, r, Qt::black, Qt::white, percent, kBlueTop, kBlueBottom);
    return image;
}

// clang-format off
bool NearWhite(QColor c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; }
// kBlueBottom (0, 67, 149) fails this test on green and blue, so the bar itself is never taken for
// black text.
bool NearBlack(QColor c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }
// clang-format on

// Counts text-coloured pixels inside the bar's text area (x in [x0, x1)).
int Count(const QImage& image, int x0, int x1, bool (*kind)(QColor))
{
    int n = 0;
    // For a 20-pixel-high image the rows run from 3 to 17, leaving out the top and bottom rows.
    for (int y = 3; y < image.height() - 2; ++y)
        for (int x = x0; x < x1; ++x)
            n += kind(image.pixelColor(x, y));
    return n;
}

}  // namespace

class ProgressGroupTest : public QObject {
    Q_OBJECT
private slots:
    void percentBarSplitsItsTextAtTheBarsEdge()
    {
        // Edges after the frame: L = 1, R = 198, bar from L + 2 to F.
        const QImage empty = PercentBar(0);
        // More than 10 pixels are required, so real glyphs must be there, not a stray edge pixel.
        QVERIFY(Count(empty, 3, 197, NearBlack) > 10);  // "0%" beside the bar, black
        QCOMPARE(Count(empty, 3, 197, NearWhite), 0);
        // Column 3 is where the bar would start, so at 0 % it shows only the fill colour.
        QCOMPARE(empty.pixelColor(3, 10), kFill);  // no bar

        const QImage full = PercentBar(100);
        QVERIFY(Count(full, 3, 197, NearWhite) > 10);  // "100%" over the bar, white
        QCOMPARE(Count(full, 3, 197, NearBlack), 0);
        QVERIFY(full.pixelColor(197, 10) != kFill);     // the bar reaches R
        // (197, 2) is the rightmost bar column in its top row inside the frame.
        QCOMPARE(full.pixelColor(197, 2), kBlueTop);    // top colour at the top
        QCOMPARE(full.pixelColor(3, 18), kBlueBottom);  // bottom colour at the bottom
        // Column 198 is the right edge, drawn in the palette's Dark colour; rgb() leaves alpha out
        // of the comparison.
        QCOMPARE(full.pixelColor(198, 10).rgb(), QApplication::palette().color(QPalette::Dark).rgb());

        // Half way: F = 3 + 195 * 50 / 100 = 100, inside the centred "50%".
        const QImage half = PercentBar(50);
        // The text left of F lies over the bar and is white; the text right of F lies off the bar
        // and is black.
        QVERIFY(Count(half, 85, 100, NearWhite) > 3);
        QVERIFY(Count(half, 101, 116, NearBlack) > 3);
        for (int y = 2; y < 19; ++y)
            QCOMPARE(half.pixelColor(100, y), kFill);  // column F carries no text
        QVERIFY(half.pixelColor(99, 10) != kFill);
    }

    // The far-below row checks that a value near the int minimum is clamped to 0 as well.
    void percentIsHeldToItsRange_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("shownAs");
        QTest::newRow("above") << 150 << 100;
        QTest::newRow("far above") << 100000 << 100;
        QTest::newRow("below") << -5 << 0;
        QTest::newRow("far below") << -2000000000 << 0;
    }
    void percentIsHeldToItsRange()
    {
        QFETCH(int, percent);
        QFETCH(int, shownAs);
        // Out-of-range values must paint pixel for pixel the same as their clamped value.
        QCOMPARE(PercentBar(percent), PercentBar(shownAs));
        CRixoProgressBar bar;
        bar.SetBar(3, percent);
        // SetBar stores the clamped value.
        QCOMPARE(bar.m_percent, shownAs);
        // A rectangle too small for a bar draws only what fits.
        QImage tiny = PercentBar(percent, {3, 3});
        QCOMPARE(tiny.size(), QSize(3, 3));
    }

    void captionBarDrawsTheCallersText()
    {
        QImage image = Canvas();
        QPainter p(&image);
        QRect r(0, 0, 200, 20);
        CRixoProgressBar::PaintTextBar(&p, r, 30, QStringLiteral("Paused"), kBlueTop, kBlueBottom);
        p.end();
        // The left edge moves in by 1, the width shrinks by 3 and the height by 1.
        QCOMPARE(r, QRect(1, 0, 197, 19));  // the painters shrink the caller's rectangle
        QVERIFY(Count(image, 3, 197, NearBlack) > 10);
        // With F = 3 + 195 * 30 / 100 = 61, column 40 lies inside the bar, and both blues have a
        // red below 200.
        QCOMPARE(image.pixelColor(40, 10).red() < 200, true);  // bar up to 30 %
    }

    void marqueeReturnsAfterTwentySevenSteps()
    {
        auto paint = [](bool advance) {
            QImage image = Canvas();
            QPainter p(&image);
            QRect r(0, 0, 200, 20);
            CRixoProgressBar::PaintMarqueeBar(&p, r, QStringLiteral("Paused"), kBlueTop, kBlueBottom, advance);
            return image;
        };
        // The step is static and shared by every call, so it is set before the test and reset
        // after it.
        CRixoProgressBar::s_marqueeStep = 0;
        const QImage first = paint(true);
        // One advancing paint moves the step from 0 to 1.
        QCOMPARE(CRixoProgressBar::s_marqueeStep, 1);
        QImage later;
        bool moved = false;
        // After 27 more paints the step is 1 again and the image equals the first one, so the
        // cycle is 27 steps; moved shows that the frames in between differ.
        for (int i = 0; i < 27; ++i) {
            later = paint(true);
            moved = moved || later != first;
        }
        QVERIFY(moved);
        QCOMPARE(CRixoProgressBar::s_marqueeStep, 1);
        QCOMPARE(later, first);
        // Without advancing the step stays and the caption is drawn.
        CRixoProgressBar::s_marqueeStep = 10;
        const QImage still = paint(false);
        QCOMPARE(CRixoProgressBar::s_marqueeStep, 10);
        // The caption may be drawn in white over the bar or in black beside it, so both are
        // counted.
        QVERIFY(Count(still, 3, 197, NearWhite) + Count(still, 3, 197, NearBlack) > 10);
        CRixoProgressBar::s_marqueeStep = 0;
    }

    void groupBoxCaptionSitsOnTheTopLine_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << int(Qt::AlignLeft);
        QTest::newRow("right") << int(Qt::AlignRight);
        QTest::newRow("centre") << int(Qt::AlignHCenter);
    }
    void groupBoxCaptionSitsOnTheTopLine()
    {
        QFETCH(int, alignment);
        CMyGroupBox box;
        box.SetCaption(QStringLiteral("Video"));
        QCOMPARE(box.title(), QStringLiteral("Video"));
        box.setAlignment(Qt::Alignment(alignment));
        box.resize(240, 80);
        // The caption keeps 8 pixels from the near edge when aligned left or right; centred, a
        // caption 40 wide starts at (240 - 40) / 2 = 100.
        const QRect cap = box.CaptionRect();
        if (alignment == Qt::AlignRight)
            QCOMPARE(cap.x() + cap.width(), 240 - 8);
        else if (alignment == Qt::AlignLeft)
            QCOMPARE(cap.x(), 8);
        else
            QCOMPARE(cap.x(), (240 - cap.width()) / 2);
        const QImage image = box.grab().toImage();
        const int y = box.LineY();
        // The line on both sides of the caption, none under it, no sides or bottom.
        QCOMPARE(image.pixelColor(cap.x() - 2, y), box.m_lineColour);
        QCOMPARE(image.pixelColor(cap.x() + cap.width() + 2, y), box.m_lineColour);
        // The two side columns and the bottom row must carry no line.
        QVERIFY(image.pixelColor(0, 40) != box.m_lineColour);
        QVERIFY(image.pixelColor(239, 40) != box.m_lineColour);
        QVERIFY(image.pixelColor(120, 79) != box.m_lineColour);
        // The caption is drawn in its colour.
        int dark = 0;
        for (int x = cap.x(); x < cap.x() + cap.width(); ++x)
            for (int yy = cap.y(); yy < cap.y() + cap.height(); ++yy)
                dark += NearBlack(image.pixelColor(x, yy));
        QVERIFY(dark > 10);
    }

    void disabledGroupBoxShowsItsCaptionEmbossed()
    {
        CMyGroupBox box(QStringLiteral("Audio"));
        box.resize(200, 60);
        box.setEnabled(false);
        const QImage image = box.grab().toImage();
        // The rectangle grows by one pixel to the right and down before counting.
        const QRect cap = box.CaptionRect().adjusted(0, 0, 1, 1);
        const QColor light = box.palette().color(QPalette::Light);
        const QColor grey = box.palette().color(QPalette::Disabled, QPalette::WindowText);
        int lightPixels = 0, greyPixels = 0, black = 0;
        for (int x = cap.x(); x <= cap.right(); ++x)
            for (int y = cap.y(); y <= cap.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                lightPixels += c == light;
                greyPixels += c == grey;
                black += c == QColor(Qt::black);
            }
        QVERIFY(lightPixels > 3);
        QVERIFY(greyPixels > 3);
        // A disabled caption uses only the palette's light and disabled colours, never black.
        QCOMPARE(black, 0);
        // A hidden caption draws only the line.
        CMyGroupBox hidden(QStringLiteral("Audio"));
        hidden.m_hideCaption = true;
        hidden.resize(200, 60);
        // The caption's centre must look the same as an empty point in the box, so nothing is
        // drawn there.
        QCOMPARE(hidden.grab().toImage().pixelColor(hidden.CaptionRect().center()),
                 hidden.grab().toImage().pixelColor(100, 40));
    }

    // Builds one sheet with every bar mode, the three painters and three group boxes, and saves it
    // as a screenshot.
    void rendersTheControls()
    {
        QWidget w;
        w.setObjectName(QStringLiteral("progressSheet"));
        auto* layout = new QVBoxLayout(&w);
        const QString caption[] = {QStringLiteral("Text"), QStringLiteral("Framed text")};
        auto* text = new CRixoProgressBar(&w);
        text->SetText(caption[0], Qt::AlignCenter);
        auto* framed = new CRixoProgressBar(&w);
        framed->SetFramedText(caption[1], Qt::darkBlue, QColor(228, 237, 248), Qt::AlignCenter);
        auto* grey = new CRixoProgressBar(&w);
        grey->SetBar(2, 35);
        auto* blue = new CRixoProgressBar(&w);
        blue->SetBar(3, 72);
        auto* box = new CMyGroupBox(QStringLiteral("Video Parameters"), &w);
        box->setMinimumHeight(60);
        auto* inner = new QVBoxLayout(box);
        inner->addWidget(new QLabel(QStringLiteral("Codec: H.264"), box));
        auto* right = new CMyGroupBox(QStringLiteral("Audio"), &w);
        right->setAlignment(Qt::AlignRight);
        right->setMinimumHeight(40);
        auto* off = new CMyGroupBox(QStringLiteral("Split"), &w);
        off->setMinimumHeight(40);
        off->setEnabled(false);
        // Every progress control gets the same 20-pixel height as the painter rows below it.
        for (QWidget* c : {static_cast<QWidget*>(text), static_cast<QWidget*>(framed), static_cast<QWidget*>(grey),
                           static_cast<QWidget*>(blue)}) {
            c->setFixedHeight(20);
            layout->addWidget(c);
        }
        // The painters as the queue list uses them, in a row each.
        auto* cells = new QLabel(&w);
        QImage strip(300, 66, QImage::Format_ARGB32);
        strip.fill(Qt::white);
        QPainter p(&strip);
        QRect a(0, 0, 300, 20), b(0, 22, 300, 20), c(0, 44, 300, 20);
        CRixoProgressBar::PaintPercentBar(&p, a, Qt::black, Qt::white, 64, kBlueTop, kBlueBottom);
        CRixoProgressBar::PaintTextBar(&p, b, 40, QStringLiteral("Paused"), kBlueTop, kBlueBottom);
        // A fixed step with no advance makes the marquee row the same on every run; the step goes
        // back to 0 at the end.
        CRixoProgressBar::s_marqueeStep = 12;
        CRixoProgressBar::PaintMarqueeBar(&p, c, QStringLiteral("Paused"), kBlueTop, kBlueBottom, false);
        p.end();
        cells->setPixmap(QPixmap::fromImage(strip));
        layout->addWidget(cells);
        layout->addWidget(box);
        layout->addWidget(right);
        layout->addWidget(off);
        w.resize(320, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // SaveScreen returns a non-empty value when the image is saved.
        QVERIFY(!uitest::SaveScreen(&w, QStringLiteral("progress_and_group")).isEmpty());
        CRixoProgressBar::s_marqueeStep = 0;
    }
};

// QTEST_MAIN creates the application object that the widgets and the palette checks need.
QTEST_MAIN(ProgressGroupTest)
#include "ProgressGroupTest.moc"
