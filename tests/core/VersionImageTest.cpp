// Version texts (newer than ours, fields and suffixes, the OS version) and
// fitting pictures into rectangles.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "support/TempDir.h"
#include "core/ImageFit.h"
#include "core/VersionInfo.h"

TEST(Version, IsNewerVersion)
{
    struct Case {
        const char* remote;
        int expected;
    } cases[] = {
        {"3.0.0.563", 1}, {"3.0.0.562", 0},  {"3.0.0.562a", 1},  {"3.0.0.562.1", 1}, {"3.0.0.561b", 0},
        {"4.0.0.100", 0}, {"1.0.0.563", 1},  {"3.0.0.0562", 0},  {"3.0.0", 0},       {"", 0},
        {"3.0.0.x", 0},   {"3.0.0.562.", 0}, {"3.0.0.562..", 0}, {"3.0.0.1000", 1},  {"9.9.9.99999999999", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNewerVersion(c.remote), c.expected) << c.remote;
}

TEST(Version, SplitVersionAndSuffix)
{
    struct Case {
        const char* text;
        const char* fourth;
        const char* fifth;
    } cases[] = {
        // clang-format off
        {"", "", ""},          {"1.2.3", "", ""},         {"1.2.3.4", "4", ""},
        {"1.2.3.4.5", "4", "5"}, {"1.2.3.4.5.6", "4", "5"}, {"...x.y", "x", "y"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Both outputs start as "junk" to prove SplitVersion overwrites them, clearing each field
        // that is absent.
        QString fourth = "junk", fifth = "junk";
        // Empty leading fields still count, so "...x.y" gives "x" and "y"; a sixth field is
        // ignored.
        SplitVersion(c.text, fourth, fifth);
        EXPECT_EQ(fourth, c.fourth) << c.text;
        EXPECT_EQ(fifth, c.fifth) << c.text;
    }
    struct SuffixCase {
        const char* field;
        const char* rest;
        const char* suffix;
    } suffixes[] = {{"562a", "562", "a"}, {"562", "562", ""}, {"", "", ""}, {"ab", "a", "b"}, {"5é", "5", "é"}};
    // Only one final character moves to the suffix: "ab" keeps "a", and the non-ASCII "é" counts
    // as one character.
    for (const SuffixCase& c : suffixes) {
        QString field = QString::fromUtf8(c.field), suffix = "junk";
        SplitVersionSuffix(field, suffix);
        EXPECT_EQ(field, QString::fromUtf8(c.rest));
        EXPECT_EQ(suffix, QString::fromUtf8(c.suffix));
    }
}

TEST(Version, OsVersionString)
{
    const QString os = GetOsVersionString();
    EXPECT_FALSE(os.contains(u' '));
    // The OS version must be three numeric fields, a hyphen, then non-space text that may be
    // empty.
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+-\\S*$").match(os).hasMatch()) << os.toStdString();
}

// The picture is scaled to touch the bounds on one side and centred on the other, growing small
// pictures too. For example, 400x300 in 200x200 scales by one half to 200x150, leaving (200-150)/2
// = 25 above and below. For 3x1 in 100x100 the height truncates to 33, and the odd pixel of margin
// goes on top: 34 above, 33 below.
TEST(ImageFit, FitRectangles)
{
    struct Case {
        unsigned w, h;
        FitRect bounds, expected;
    } cases[] = {
        {400, 300, {0, 0, 200, 200}, {0, 25, 200, 175}},
        {300, 400, {0, 0, 200, 200}, {25, 0, 175, 200}},
        {200, 200, {0, 0, 200, 200}, {0, 0, 200, 200}},
        {50, 50, {0, 0, 200, 100}, {50, 0, 150, 100}},       // small pictures grow
        {400, 300, {10, 20, 210, 220}, {10, 45, 210, 195}},  // offset bounds
        {3, 1, {0, 0, 100, 100}, {0, 34, 100, 67}},          // truncation and halving
        {0, 0, {0, 0, 200, 200}, {0, 0, 0, 0}},              // no picture
        {100, 0, {0, 0, 200, 200}, {0, 0, 0, 0}},
        {0, 100, {0, 0, 200, 200}, {0, 0, 0, 0}},
        {100, 100, {5, 5, 5, 5}, {5, 5, 5, 5}},  // empty bounds
    };
    for (const Case& c : cases) {
        // Pre-filled with -1 so that each case shows every field was written.
        FitRect out{-1, -1, -1, -1};
        // The return value is 0 in every case, including no picture and empty bounds, so only out
        // tells them apart.
        EXPECT_EQ(FitImageRect(c.w, c.h, c.bounds, out), 0);
        EXPECT_EQ(out, c.expected) << c.w << "x" << c.h << " -> " << out.left << "," << out.top << "," << out.right
                                   << "," << out.bottom;
    }
}

TEST(ImageFit, PictureFiles)
{
    qxtest::TempDir dir;
    const QString png = QString::fromStdString(dir.File("wide.png"));
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    ASSERT_TRUE(image.save(png));
    QRectF out;
    // The size is read from the file; QRectF holds width and height, so 0,25,200,150 is the same
    // fit as FitRect 0,25,200,175.
    EXPECT_EQ(GetImageFitRect(png, {0, 0, 200, 200}, out), 0);
    EXPECT_EQ(out, QRectF(0, 25, 200, 150));
    // A missing or unreadable file still returns 0 and gives an empty rectangle.
    EXPECT_EQ(GetImageFitRect(QString::fromStdString(dir.File("missing.png")), {0, 0, 200, 200}, out), 0);
    EXPECT_TRUE(out.isEmpty());
    const QString junk = QString::fromStdString(dir.File("junk.png"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    EXPECT_EQ(GetImageFitRect(junk, {0, 0, 200, 200}, out), 0);
    EXPECT_TRUE(out.isEmpty());
}
