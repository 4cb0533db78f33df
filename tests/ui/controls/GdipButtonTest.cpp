// Image buttons driven with the mouse: the four looks, the round hit area,
// the Add button's drop-down menu, toggling, tooltips, the parent's
// background under the picture, and a picture that cannot be loaded.
#include "core/CQuillexApp.h"
#include "ui/controls/ArtPaths.h"
#include "ui/controls/CGdiMemDC.h"
#include "ui/controls/CGdiPlusBitmap.h"
#include "ui/controls/CGdipButton.h"
#include "uisupport/UiTestEnv.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Drops the last four characters of the path and appends an underscore, the look's name and
// ".png"; for example a path ending "remove.png" with "hover" becomes one ending
// "remove_hover.png".
QString Look(const char* path, const char* look)
{
    const QString p = QString::fromLatin1(path);
    return p.left(p.size() - 4) + u'_' + QLatin1String(look) + QStringLiteral(".png");
}

// Converting to ARGB32 makes pixel() return unpremultiplied colours with their alpha, so they
// compare directly with the grabbed button in Shows.
QImage Picture(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// True when every fully opaque pixel of `look` is on the button as it is now.
bool Shows(CGdipButton& button, const QImage& look)
{
    // grab() paints the widget as it is now, so any state set directly on the button shows without
    // waiting for a repaint.
    const QImage shown = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The look is compared as if centred on the button; for example a 40x30 look on a 44x36 button
    // is checked from (2, 3).
    const QPoint at((button.width() - look.width()) / 2, (button.height() - look.height()) / 2);
    int compared = 0;
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x) {
            const QRgb want = look.pixel(x, y);
            // Pixels that are not fully opaque mix with whatever lies under them, so their colour
            // cannot be predicted and they are skipped.
            if (qAlpha(want) != 255)
                continue;
            const QRgb got = shown.pixel(x + at.x(), y + at.y());
            // A difference of one per channel is allowed, which absorbs rounding in the
            // conversions.
            if (qAbs(qRed(got) - qRed(want)) > 1 || qAbs(qGreen(got) - qGreen(want)) > 1 ||
                qAbs(qBlue(got) - qBlue(want)) > 1)
                return false;
            ++compared;
        }
    // At least 51 opaque pixels must match, so a nearly transparent or empty look can never pass
    // with nothing compared.
    return compared > 50;
}

// Loaded again on each call; it serves both as the window's pixmap and as each button's own
// backdrop, so the two always hold the same pixels.
QPixmap Background()
{
    return QPixmap(QString::fromLatin1(art::kBackground));
}

// A window with the main window's background and its seven image buttons at
// their places (dialog units x 1.5, y 1.625).
struct ButtonWindow {
    QLabel window;
    // The first constructor argument makes a button round: the round-button test shows that it
    // gives a non-empty mask that limits clicks to an ellipse. Here up, down and start are round.
    CGdipButton add{false, &window}, remove{false, &window}, up{true, &window}, down{true, &window},
        pause{false, &window}, start{true, &window}, stop{false, &window};

    ButtonWindow()
    {
        window.setPixmap(Background());
        // The layout rectangles below are in this window's pixels, and the other tests use these
        // places to look up background pixels.
        window.setFixedSize(710, 481);
        // Each entry pairs a button with the number passed to LoadStdPicture and with its
        // rectangle.
        const struct {
            CGdipButton* button;
            int id;
            QRect place;
        } layout[] = {
            {&add, 246, {9, 21, 65, 36}},     {&remove, 248, {92, 21, 44, 36}},  {&up, 249, {188, 21, 44, 36}},
            {&down, 247, {257, 21, 44, 36}},  {&pause, 245, {261, 424, 66, 31}}, {&start, 242, {327, 411, 59, 60}},
            {&stop, 243, {386, 424, 68, 31}},
        };
        for (const auto& l : layout) {
            l.button->setGeometry(l.place);
            l.button->LoadStdPicture(l.id);
            // The button keeps the parent's background so the parts its picture leaves clear show
            // the window behind it, as parentsBackgroundShowsAroundTheRoundPicture checks.
            l.button->SetBackground(Background());
        }
        // Only Add gets the drop-down. With the flag set, its arrow area opens the menu instead of
        // clicking, and SetDropDownMenu builds the two-entry menu with the window as its parent.
        add.m_hasDropDown = true;
        add.SetDropDownMenu(&window);
    }
    // Lists the seven buttons in declaration order for the loops that reset or switch them all.
    QList<CGdipButton*> All() { return {&add, &remove, &up, &down, &pause, &start, &stop}; }
};

}  // namespace

class GdipButtonTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every other slot, before any picture is loaded.
    void initTestCase() { InitQuillexResources(); }

    // Takes one button through normal, hover, pressed and back to hover, then through the grey
    // look, switching off, a release outside the button and the pointer leaving.
    void looksFollowTheMouseAndTheSwitch()
    {
        ButtonWindow w;
        w.window.show();
        // Mouse events and grabs need the window shown and exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        CGdipButton& b = w.remove;
        QSignalSpy clicks(&b, &QAbstractButton::clicked);
        // The centre lies inside every button's area, round or not.
        const QPoint centre = b.rect().center();

        QVERIFY(Shows(b, Picture(art::kRemoveButton)));
        QTest::mouseMove(&b, centre);
        // Hover arrives through an enter event, so QTRY_VERIFY keeps the event loop running until
        // the flag is set or the timeout expires.
        QTRY_VERIFY(b.m_hovering);
        QVERIFY(Shows(b, Picture(Look(art::kRemoveButton, "hover"))));
        QTest::mousePress(&b, Qt::LeftButton, {}, centre);
        QVERIFY(Shows(b, Picture(Look(art::kRemoveButton, "pressed"))));
        QTest::mouseRelease(&b, Qt::LeftButton, {}, centre);
        QCOMPARE(clicks.count(), 1);
        QVERIFY(Shows(b, Picture(Look(art::kRemoveButton, "hover"))));

        // The grey look (type 2) wins over hover and press; the flag alone
        // changes only the look.
        b.SetPictureType(2);
        // Picture type 2 sets m_disabled but leaves the widget enabled, which is why the press and
        // release below still count as a click.
        QVERIFY(b.m_disabled);
        QTest::mousePress(&b, Qt::LeftButton, {}, centre);
        QVERIFY(Shows(b, Picture(Look(art::kRemoveButton, "disabled"))));
        QTest::mouseRelease(&b, Qt::LeftButton, {}, centre);
        QCOMPARE(clicks.count(), 2);
        // The button goes back to type 0 before the switch-off checks, so only SetButtonOff causes
        // the grey look there.
        b.SetPictureType(0);

        // Switched off: flag and window; no clicks reach it.
        b.SetButtonOff(true);
        QVERIFY(b.m_disabled && !b.isEnabled());
        QVERIFY(Shows(b, Picture(Look(art::kRemoveButton, "disabled"))));
        QTest::mouseClick(&b, Qt::LeftButton, {}, centre);
        QCOMPARE(clicks.count(), 2);
        // A disabled window alone shows the grey look too.
        b.m_disabled = false;
        QVERIFY(Shows(b, Picture(Look(art::kRemoveButton, "disabled"))));
        b.SetButtonOff(false);
        QVERIFY(!b.m_disabled && b.isEnabled());
        QTest::mouseClick(&b, Qt::LeftButton, {}, centre);
        QCOMPARE(clicks.count(), 3);

        // A press taken off the button before the release is no click.
        QTest::mousePress(&b, Qt::LeftButton, {}, centre);
        // The release lands 40 pixels past the right edge, outside the button, so no clicked
        // signal is sent, yet the pressed state must still be cleared.
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(b.width() + 40, centre.y()));
        QCOMPARE(clicks.count(), 3);
        QVERIFY(!b.m_pressed);

        // The point (600, 200) is far from Remove, which spans x 92 to 136, so the move sends the
        // button a leave.
        QTest::mouseMove(&w.window, QPoint(600, 200));
        QTRY_VERIFY(!b.m_hovering);
        QVERIFY(Shows(b, Picture(art::kRemoveButton)));
    }

    // When a picture has no drawn looks, the button must derive a hot and a grey look from the
    // normal one; the loops below compute the expected pixels.
    void looksAreMadeWhenOnlyTheNormalPictureExists()
    {
        // The About header has no drawn looks beside it.
        CGdipButton b;
        QVERIFY(b.LoadStdPicture(QString::fromLatin1(art::kAboutHeader)));
        // The button is larger than the header; Shows compares the picture centred inside it.
        b.resize(460, 60);
        const QImage normal = Picture(art::kAboutHeader);
        QImage hot = normal, grey = normal;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x) {
                const QRgb p = normal.pixel(x, y);
                // Hot channel: c * 1.05 + 12.75, rounded and capped at 255. For example 100 gives
                // 118, and 250 gives 255 after the cap.
                auto up = [](int c) { return qMin(255, int(c * 1.05 + 0.05 * 255 + 0.5)); };
                hot.setPixel(x, y, qRgb(up(qRed(p)), up(qGreen(p)), up(qBlue(p))));
                // Grey value from the weights 0.3, 0.5 and 0.2, rounded; for example (200, 100, 0)
                // gives 60 + 50 + 0.5, which is 110.
                const int g = qMin(255, int(0.3 * qRed(p) + 0.5 * qGreen(p) + 0.2 * qBlue(p) + 0.5));
                grey.setPixel(x, y, qRgb(g, g, g));
            }
        QVERIFY(Shows(b, normal));
        // Setting the flag directly is enough because grab() repaints with the current state.
        b.m_hovering = true;
        QVERIFY(Shows(b, hot));
        // This shows that the hot look really differs from the normal one by more than Shows
        // tolerates.
        QVERIFY(!Shows(b, normal));
        b.m_hovering = false;
        b.SetPictureType(2);
        QVERIFY(Shows(b, grey));
    }

    // For an ellipse filling 59 by 60, centred at (29.5, 30): (2, 2) gives 0.87 + 0.87 = 1.74 and
    // (8, 8) gives 0.53 + 0.54 = 1.07, both outside; (1, 30) gives 0.93, inside.
    void roundButtonsTakeClicksOnlyInsideTheirEllipse_data()
    {
        QTest::addColumn<bool>("round");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("clicks");
        QTest::newRow("round centre") << true << QPoint(29, 30) << 1;
        QTest::newRow("round corner") << true << QPoint(2, 2) << 0;
        QTest::newRow("round edge middle") << true << QPoint(1, 30) << 1;
        QTest::newRow("round just outside") << true << QPoint(8, 8) << 0;
        QTest::newRow("square corner") << false << QPoint(2, 2) << 1;
    }
    void roundButtonsTakeClicksOnlyInsideTheirEllipse()
    {
        QFETCH(bool, round);
        QFETCH(QPoint, point);
        QFETCH(int, clicks);
        QWidget host;
        host.resize(100, 100);
        CGdipButton b(round, &host);
        // Number 242 and the 59x60 size are the Start entry of the main window's layout.
        b.LoadStdPicture(242);
        b.setGeometry(10, 10, 59, 60);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy spy(&b, &QAbstractButton::clicked);
        // The point is in the button's own coordinates.
        QTest::mouseClick(&b, Qt::LeftButton, {}, point);
        QCOMPARE(spy.count(), clicks);
        // Square buttons have no mask at all; round ones do.
        QCOMPARE(b.mask().isEmpty(), !round);
        // The mask must agree with the click result, which proves that the mask is what turns
        // clicks away.
        if (round)
            QCOMPARE(b.mask().contains(point), clicks == 1);
    }

    void addArrowOpensTheMenuAndSendsItsCommand()
    {
        ButtonWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        CGdipButton& add = w.add;
        QSignalSpy clicks(&add, &QAbstractButton::clicked);
        QSignalSpy commands(&add, &CGdipButton::menuCommand);
        // The menu was created by SetDropDownMenu in ButtonWindow.
        QMenu* menu = add.DropDownMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        // Each action carries in its data the command that menuCommand sends.
        QCOMPARE(menu->actions().at(0)->data().toInt(), CGdipButton::kCmdAddVideoFiles);
        QCOMPARE(menu->actions().at(1)->data().toInt(), CGdipButton::kCmdAddFolder);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Add Folder..."));

        QPoint menuAt;
        bool wasOpen = false;
        // The timer is armed before the press so it runs while the menu is open. It records
        // whether the button marks the menu as open and where the popup sits, then clicks the
        // second entry.
        QTimer::singleShot(50, this, [&] {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup the lambda returns, so wasOpen stays false and the check after the
            // release fails instead of crashing.
            if (!open)
                return;
            wasOpen = add.m_menuOpen;
            menuAt = open->pos();
            QAction* folder = open->actions().at(1);
            QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(folder).center());
        });
        // Press in the arrow area (the rightmost 16 pixels).
        QTest::mousePress(&add, Qt::LeftButton, {}, QPoint(add.width() - 6, add.height() / 2));
        QTest::mouseRelease(&add, Qt::LeftButton, {}, QPoint(add.width() - 6, add.height() / 2));
        // The command may arrive only after the menu closes, so QTRY_COMPARE keeps the event loop
        // running until it does.
        QTRY_COMPARE(commands.count(), 1);
        QVERIFY(wasOpen);
        QCOMPARE(commands.at(0).at(0).toInt(), 32805);
        // A press in the arrow area must not also send clicked.
        QCOMPARE(clicks.count(), 0);
        // Below the button, at its left edge.
        QCOMPARE(menuAt, add.mapToGlobal(QPoint(0, add.height())));
        // The open flag is cleared once the menu has closed.
        QVERIFY(!add.m_menuOpen);

        // Elsewhere on the button it clicks.
        QTest::mouseClick(&add, Qt::LeftButton, {}, QPoint(10, add.height() / 2));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(commands.count(), 1);

        // A menu closed without a choice sends nothing.
        QTimer::singleShot(50, this, [] {
            if (QWidget* open = QApplication::activePopupWidget())
                open->close();
        });
        // x is width minus 3, which lies inside the arrow area.
        QTest::mouseClick(&add, Qt::LeftButton, {}, QPoint(add.width() - 3, 5));
        // The wait lets the close finish before the signals are counted.
        QTest::qWait(50);
        QCOMPARE(commands.count(), 1);
        QCOMPARE(clicks.count(), 1);
    }

    // The menu texts must come from the language file loaded into the application object.
    void dropDownMenuSpeaksTheCurrentLanguage()
    {
        CQuillexApp app(uitest::BinDir());
        app.SetLanguageFile(QStringLiteral("German"));
        CGdipButton add;
        // Even with no parent, SetDropDownMenu builds the menu, which DropDownMenu then returns.
        QCOMPARE(add.SetDropDownMenu(nullptr), 1);
        const QList<QAction*> actions = add.DropDownMenu()->actions();
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Videodateien hinzufügen..."));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Ordner hinzufügen..."));
    }

    void fastClicksCountOneByOne()
    {
        ButtonWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QSignalSpy clicks(&w.stop, &QAbstractButton::clicked);
        // A double click as the system delivers it: press, release, double
        // click, release.
        const QPoint c = w.stop.rect().center();
        QTest::mouseClick(&w.stop, Qt::LeftButton, {}, c);
        // The second press of a double click arrives as a double-click event. The button must
        // still treat it as a press, so two clicked signals are expected, not one.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, c, w.stop.mapToGlobal(c), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&w.stop, &dbl);
        QTest::mouseRelease(&w.stop, Qt::LeftButton, {}, c);
        QCOMPARE(clicks.count(), 2);
    }

    void toggleSwitchesPictureOnEveryPress()
    {
        QWidget host;
        host.resize(120, 80);
        CGdipButton b(false, &host);
        b.setGeometry(10, 10, 66, 31);
        QVERIFY(b.LoadStdPicture(QString::fromLatin1(art::kPauseAllButton)));
        // Toggling needs the alternate picture; the last check below shows that it is refused
        // without one.
        QVERIFY(b.LoadAltPicture(QString::fromLatin1(art::kStopAllButton)));
        b.SetToggleMode(true);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QPoint c = b.rect().center();
        QTest::mousePress(&b, Qt::LeftButton, {}, c);
        QCOMPARE(b.m_pictureType, 1);  // switched before the pressed look is drawn
        QTest::mouseRelease(&b, Qt::LeftButton, {}, c);
        // The pointer is still over the button after the release, so hover is cleared to compare
        // against the plain picture.
        b.m_hovering = false;
        QVERIFY(Shows(b, Picture(art::kStopAllButton)));
        // The second click switches back to picture type 0.
        QTest::mouseClick(&b, Qt::LeftButton, {}, c);
        b.m_hovering = false;
        QCOMPARE(b.m_pictureType, 0);
        QVERIFY(Shows(b, Picture(art::kPauseAllButton)));
        // Without an alternate picture there is no toggling.
        CGdipButton plain;
        plain.SetToggleMode(true);
        // SetToggleMode leaves m_toggle false when the button has no alternate picture.
        QVERIFY(!plain.m_toggle);
    }

    void tooltipTextIsKeptAndShownAgainOnHover()
    {
        ButtonWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        CGdipButton& b = w.start;
        // SetTipText sets the widget's tooltip.
        b.SetTipText(QStringLiteral("Start"));
        QCOMPARE(b.toolTip(), QStringLiteral("Start"));
        b.SetTipText(QString());  // an empty text changes nothing
        QCOMPARE(b.toolTip(), QStringLiteral("Start"));
        // DeleteTip empties the widget's tooltip but keeps the text, and hovering puts it back.
        b.DeleteTip();
        QVERIFY(b.toolTip().isEmpty());
        QTest::mouseMove(&b, b.rect().center());
        // Hover arrives by event, so QTRY_COMPARE polls until the tooltip returns.
        QTRY_COMPARE(b.toolTip(), QStringLiteral("Start"));
    }

    void parentsBackgroundShowsAroundTheRoundPicture()
    {
        // The window is never shown; grab() still paints the button.
        ButtonWindow w;
        CGdipButton& up = w.up;
        // A pixel inside the button's ellipse that the picture leaves clear.
        const QImage shown = up.grab().toImage();
        const QImage background = Background().toImage();
        // On the 44x36 round button, (4, 17) gives (18/22)^2 + (1/18)^2, about 0.67, inside the
        // ellipse, near its left edge where the picture is clear.
        const QPoint p(4, 17);
        QVERIFY(up.mask().contains(p));
        // Up sits at (188, 21), so the button's pixel must equal the background at (192, 38).
        QCOMPARE(shown.pixelColor(p), background.pixelColor(up.geometry().topLeft() + p));
    }

    void aPictureThatCannotBeLoadedDrawsNothing()
    {
        QWidget host;
        host.resize(100, 60);
        // The button named never gets no picture at all and serves as the reference for an empty
        // button.
        CGdipButton b(true, &host), never(true, &host);
        b.setGeometry(0, 0, 44, 36);
        never.setGeometry(50, 0, 44, 36);
        QVERIFY(!b.LoadStdPicture(QStringLiteral(":/art/buttons/none.png")));
        // Number 999 is not in use by any button in this file's layout, and loading it must fail
        // like the missing path.
        QVERIFY(!b.LoadStdPicture(999));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Even hovering, a button without a picture must draw exactly what the empty one does.
        b.m_hovering = true;
        QCOMPARE(b.grab().toImage(), never.grab().toImage());
        // A failed load leaves no picture size behind to change the size hint.
        QCOMPARE(b.sizeHint(), never.sizeHint());

        // Pictures from files: missing, unreadable, or nowhere to draw.
        QTemporaryDir dir;
        // The file below has a .png name, but the checks after it expect its contents to fail to
        // decode.
        const QString broken = dir.filePath(QStringLiteral("broken.png"));
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n\x1a\nnot really");
        f.close();
        QImage canvas(40, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        const QImage before = canvas;
        QPainter painter(&canvas);
        // DrawFile reports failure for a file that does not exist and for one that cannot be
        // decoded.
        QVERIFY(!CGdiPlusBitmap::DrawFile(painter, dir.filePath(QStringLiteral("missing.png")), QRectF(0, 0, 40, 40)));
        QVERIFY(!CGdiPlusBitmap::DrawFile(painter, broken, QRectF(0, 0, 40, 40)));
        CGdiPlusBitmap picture;
        // A failed load leaves the holder empty, and drawing an empty holder reports failure.
        QVERIFY(!picture.LoadFile(broken));
        QVERIFY(picture.IsEmpty());
        QVERIFY(!picture.Draw(painter, QRectF(0, 0, 40, 40)));
        const QString good = dir.filePath(QStringLiteral("good.png"));
        // A decodable file is made from the application's 16-pixel icon so the size checks test
        // only the rectangle.
        QVERIFY(QImage(QString::fromLatin1(art::kAppIcon16)).save(good));
        // A rectangle with zero width or zero height draws nothing and returns false.
        QVERIFY(!CGdiPlusBitmap::DrawFile(painter, good, QRectF(5, 5, 0, 10)));
        QVERIFY(!CGdiPlusBitmap::DrawFile(painter, good, QRectF(5, 5, 10, 0)));
        painter.end();
        // The painter is ended first so the image is complete before the comparison; none of the
        // failed calls may have touched it.
        QCOMPARE(canvas, before);
        QPainter again(&canvas);
        // The same good file in a 40x40 rectangle must draw and change the canvas.
        QVERIFY(CGdiPlusBitmap::DrawFile(again, good, QRectF(0, 0, 40, 40)));
        again.end();
        QVERIFY(canvas != before);
    }

    void offscreenDrawingLandsInItsAreaWhenDone()
    {
        QImage target(60, 40, QImage::Format_ARGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        {
            // Drawing goes to an offscreen buffer covering x 10 to 29 and y 5 to 14, and is copied
            // onto the target only when the object is destroyed.
            CGdiMemDC memory(&painter, QRect(10, 5, 20, 10));
            QVERIFY(memory.IsOffscreen());
            memory->fillRect(QRect(0, 0, 60, 40), Qt::red);         // clipped to the area
            memory->fillRect(QRect(12, 6, 2, 2), Qt::blue);         // the target's coordinates
            QCOMPARE(target.pixelColor(15, 8), QColor(Qt::white));  // nothing yet
        }
        // The copy happens when the inner block closes; ending the painter then finishes the image
        // before it is read.
        painter.end();
        QCOMPARE(target.pixelColor(15, 8), QColor(Qt::red));
        QCOMPARE(target.pixelColor(12, 6), QColor(Qt::blue));
        // (9, 8) is just left of the area, (30, 8) just past its right edge, and (15, 15) just
        // below its bottom.
        QCOMPARE(target.pixelColor(9, 8), QColor(Qt::white));
        QCOMPARE(target.pixelColor(30, 8), QColor(Qt::white));
        QCOMPARE(target.pixelColor(15, 15), QColor(Qt::white));

        // No area: the target's clip box.
        QPainter clipped(&target);
        clipped.setClipRect(QRect(40, 20, 10, 10));
        {
            // Without an area, the target painter's clip box becomes the area.
            CGdiMemDC memory(&clipped);
            QCOMPARE(memory.Area(), QRect(40, 20, 10, 10));
            memory->fillRect(QRect(0, 0, 60, 40), Qt::green);
        }
        clipped.end();
        QCOMPARE(target.pixelColor(45, 25), QColor(Qt::green));
        // x 39 is one pixel left of the clip box, so the green fill must stop there.
        QCOMPARE(target.pixelColor(39, 25), QColor(Qt::white));
    }

    // Saves two screenshots: every button in its normal look, then Start and Add hovered with the
    // other five switched off.
    void rendersTheButtons()
    {
        ButtonWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        for (CGdipButton* b : w.All())
            b->m_hovering = false;  // wherever the pointer was left
        // The image is stored under the given name.
        uitest::SaveScreen(&w.window, QStringLiteral("image_buttons"));
        w.start.m_hovering = true;
        w.add.m_hovering = true;
        for (CGdipButton* b : {&w.pause, &w.stop, &w.remove, &w.up, &w.down})
            b->SetButtonOff(true);
        uitest::SaveScreen(&w.window, QStringLiteral("image_buttons_off"));
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs the private slots in
// order.
QTEST_MAIN(GdipButtonTest)
#include "GdipButtonTest.moc"
