// The owner-drawn combo boxes driven as a user does: wheel notches over the
// output-folder combo, icons drawn at their items and gone after a refill,
// tips for cut texts (list items, face, edit field), items that cannot be
// chosen, and the drop-down list's alignment.
#include "ui/controls/ArtPaths.h"
#include "ui/controls/CComboTipWindow.h"
#include "ui/controls/CRixoComboBox.h"
#include "ui/controls/CTTComboBox.h"
#include "uisupport/UiTestEnv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>
#include <memory>

namespace {

// One wheel movement over `target`, delivered as the system delivers it (so
// that it travels on to the parent when the target does not take it).
void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint pos = target->rect().center();
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// An item's place in the open list, as far as the list shows it.
QRect ItemRect(QComboBox& combo, int row)
{
    return combo.view()->visualRect(combo.model()->index(row, 0)) & combo.view()->viewport()->rect();
}

QIcon Solid(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

const QStringList kFolders = {QStringLiteral("/home/user/Videos"), QStringLiteral("/home/user/Converted"),
                              QStringLiteral("/media/usb/Phone"), QStringLiteral("/srv/share/Family"),
                              QStringLiteral("/tmp/out")};

}  // namespace

class ComboTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitQuillexResources(); }

    void wheelNotchesStepThroughTheFolders()
    {
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* other = new QLineEdit(&w);
        auto* combo = new CTTComboBox(&w);
        combo->setEditable(true);
        combo->addItems(kFolders);
        combo->setCurrentIndex(0);
        layout->addWidget(other);
        layout->addWidget(combo);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        QSignalSpy chosen(combo, &QComboBox::activated);

        // Without the focus a notch only gives the combo the focus.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        Wheel(combo->lineEdit(), -120);
        QCOMPARE(combo->currentIndex(), 0);
        QTRY_VERIFY(combo->hasFocus() || combo->lineEdit()->hasFocus());

        // With the focus in the edit field: down stops at the third-last item,
        // up at the first.
        const struct {
            int delta;
            int expected;
        } steps[] = {{-120, 1}, {-120, 2}, {-120, 2}, {-120, 2}, {120, 1}, {120, 0}, {120, 0}};
        for (const auto& s : steps) {
            Wheel(combo->lineEdit(), s.delta);
            QCOMPARE(combo->currentIndex(), s.expected);
        }
        QCOMPARE(combo->currentText(), kFolders.at(0));
        // Other wheel movements do nothing.
        Wheel(combo->lineEdit(), -240);
        Wheel(combo->lineEdit(), -120, Qt::ControlModifier);
        QCOMPARE(combo->currentIndex(), 0);
        // While the list is open the combo's selection stays.
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        Wheel(combo, -120);
        QCOMPARE(combo->currentIndex(), 0);
        combo->hidePopup();
        QCOMPARE(chosen.count(), 0);  // the owner hears of no choice
    }

    void wheelNeverLeavesTheItems()
    {
        QWidget w;
        auto* combo = new CTTComboBox(&w);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        combo->setCurrentIndex(1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        Wheel(combo->lineEdit(), -120);
        QCOMPARE(combo->currentIndex(), 1);
    }

    void iconsAreDrawnAtTheirItemsAndGoWithARefill()
    {
        QWidget w;
        auto* combo = new CRixoComboBox(&w);
        combo->setFixedWidth(180);
        combo->addItems({QStringLiteral("Apple"), QStringLiteral("Nokia"), QStringLiteral("Sony")});
        const QColor colours[] = {QColor(200, 30, 30), QColor(30, 160, 60), QColor(30, 60, 200)};
        for (int i = 0; i < 3; ++i)
            QVERIFY(combo->SetItemIcon(i, Solid(colours[i])));
        QVERIFY(!combo->SetItemIcon(3, Solid(Qt::black)));
        QVERIFY(!combo->SetItemIcon(-1, Solid(Qt::black)));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QImage list = combo->view()->viewport()->grab().toImage();
        for (int i = 0; i < 3; ++i) {
            const QRect r = ItemRect(*combo, i);
            QCOMPARE(list.pixelColor(r.left() + 1 + 8, r.top() + 8), colours[i]);
        }
        // The item named as drawn without icon shows none.
        combo->m_noIconItem = 1;
        combo->view()->viewport()->update();
        list = combo->view()->viewport()->grab().toImage();
        QVERIFY(list.pixelColor(ItemRect(*combo, 1).left() + 9, ItemRect(*combo, 1).top() + 8) != colours[1]);
        QCOMPARE(list.pixelColor(ItemRect(*combo, 0).left() + 9, ItemRect(*combo, 0).top() + 8), colours[0]);
        combo->m_noIconItem = -1;
        combo->hidePopup();

        // Refilled with fewer items, one of them given no icon: nothing stale.
        combo->clear();
        combo->addItems({QStringLiteral("Archos"), QStringLiteral("Zune")});
        QVERIFY(combo->SetItemIcon(1, Solid(colours[2])));
        QVERIFY(combo->ItemIcon(0).isNull());
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        list = combo->view()->viewport()->grab().toImage();
        const QRect first = ItemRect(*combo, 0);
        for (const QColor& c : colours)
            QVERIFY(list.pixelColor(first.left() + 1 + 8, first.top() + 8) != c);
        const QRect second = ItemRect(*combo, 1);
        QCOMPARE(list.pixelColor(second.left() + 1 + 8, second.top() + 8), colours[2]);
        combo->hidePopup();
    }

    void listItemTipsShowCutTextsAtOnce_data()
    {
        QTest::addColumn<bool>("rixo");
        QTest::newRow("plain") << false;
        QTest::newRow("with icons") << true;
    }
    void listItemTipsShowCutTextsAtOnce()
    {
        QFETCH(bool, rixo);
        QWidget w;
        std::unique_ptr<CTipComboBox> owned;
        CTipComboBox* combo =
            rixo ? static_cast<CTipComboBox*>(new CRixoComboBox(&w)) : static_cast<CTipComboBox*>(new CTTComboBox(&w));
        combo->setFixedWidth(160);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QFontMetrics metrics(QApplication::font());
        // A text that fits a plain item but not one with an icon in front.
        combo->addItems({QStringLiteral("Short"), QString(), QStringLiteral("Long ") + QString(40, u'x')});
        // The list would grow to its widest text; held to the combo's width
        // here, as where the screen ends.
        combo->view()->window()->setMaximumWidth(combo->width());
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        const int itemWidth = ItemRect(*combo, 0).width();
        QString middle = QStringLiteral("m");
        while (metrics.horizontalAdvance(middle + u'm') <= itemWidth - 10)
            middle += u'm';
        combo->setItemText(1, middle);
        QCOMPARE(combo->GetTipDuration(), 9000);
        combo->SetTipDuration(1500);
        CComboTipWindow* tip = combo->TipWindow();
        QVERIFY(tip);
        QWidget* list = combo->view()->viewport();

        QTest::mouseMove(list, ItemRect(*combo, 0).center());
        QVERIFY(!tip->isVisible());
        QTest::mouseMove(list, ItemRect(*combo, 1).center());
        QTRY_COMPARE(tip->isVisible(), rixo);  // only the icon's room cuts it
        QTest::mouseMove(list, ItemRect(*combo, 2).center());
        QTRY_COMPARE(tip->Text(), combo->itemText(2));  // at once, no hover delay
        QVERIFY(tip->isVisible());
        const QRect item = ItemRect(*combo, 2);
        QCOMPARE(tip->geometry().topLeft(), list->mapToGlobal(item.topLeft()) - QPoint(2, 2));
        QCOMPARE(tip->height(), item.height() + 4);
        uitest::SaveScreen(tip, rixo ? QStringLiteral("combo_tip_icons") : QStringLiteral("combo_tip"));
        QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), 10000);  // its time runs out
        // Back on a fitting item and again on the cut one: shown again. (The
        // pause lets the first move arrive on its own on a real X server.)
        combo->SetTipDuration(9000);
        QTest::mouseMove(list, ItemRect(*combo, 0).center());
        QTest::qWait(250);
        QTest::mouseMove(list, ItemRect(*combo, 2).center());
        QTRY_VERIFY(tip->isVisible());
        combo->hidePopup();
        QVERIFY(!tip->isVisible());
    }

    void faceAndEditTipsShowTheWholeText()
    {
        QWidget w;
        auto* face = new CRixoComboBox(&w);
        auto* folder = new CTTComboBox(&w);
        folder->setEditable(true);
        face->setGeometry(10, 10, 140, 24);
        folder->setGeometry(10, 50, 140, 24);
        const QString longText = QStringLiteral("/home/user/Videos/Holidays/2026/Converted for the phone");
        face->addItems({QStringLiteral("Phone"), longText});
        folder->addItem(longText);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        auto hover = [](QWidget* target) {
            const QPoint p = target->rect().center();
            QHelpEvent help(QEvent::ToolTip, p, target->mapToGlobal(p));
            QApplication::sendEvent(target, &help);
        };
        face->setCurrentIndex(0);
        hover(face);
        QVERIFY(!face->TipWindow()->isVisible());
        face->setCurrentIndex(1);
        hover(face);
        QVERIFY(face->TipWindow()->isVisible());
        QCOMPARE(face->TipWindow()->Text(), longText);
        QCOMPARE(face->TipWindow()->geometry().topLeft(), face->mapToGlobal(QPoint(0, 0)));
        face->HideTip();

        hover(folder->lineEdit());
        QVERIFY(folder->TipWindow()->isVisible());
        QCOMPARE(folder->TipWindow()->Text(), longText);
        QCOMPARE(folder->TipWindow()->geometry().topLeft(), folder->lineEdit()->mapToGlobal(QPoint(-2, -2)));
        // Leaving hides it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(folder->lineEdit(), &leave);
        QVERIFY(!folder->TipWindow()->isVisible());

        // Each class has one tip window for all its combos, gone with the last.
        QVERIFY(face->TipWindow() != folder->TipWindow());
        auto* second = new CTTComboBox(&w);
        QCOMPARE(second->TipWindow(), folder->TipWindow());
        QPointer<CComboTipWindow> shared = folder->TipWindow();
        delete second;
        QVERIFY(shared);
        delete folder;
        QVERIFY(!shared);
    }

    void anItemThatCannotBeChosenKeepsTheListOpen()
    {
        QWidget w;
        auto* combo = new CRixoComboBox(&w);
        combo->setFixedWidth(160);
        combo->addItems({QStringLiteral("Apple"), QStringLiteral("Nokia"), QStringLiteral("Sony")});
        combo->setCurrentIndex(0);
        QVERIFY(combo->SetItemDisabled(2, true));
        QVERIFY(!combo->SetItemDisabled(3, true));
        QVERIFY(!combo->SetItemDisabled(-1, true));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QWidget* list = combo->view()->viewport();
        // The pointer goes to an item before it is clicked, as a user's does:
        // the open list takes the item under the pointer.
        QTest::mouseMove(list, ItemRect(*combo, 2).center());
        QTest::mouseClick(list, Qt::LeftButton, {}, ItemRect(*combo, 2).center());
        QTest::qWait(50);
        QVERIFY(combo->view()->isVisible());
        QCOMPARE(combo->currentIndex(), 0);
        QTest::mouseMove(list, ItemRect(*combo, 1).center());
        QTest::mouseClick(list, Qt::LeftButton, {}, ItemRect(*combo, 1).center());
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(combo->currentIndex(), 1);
        // Back in the list it can be chosen again.
        QVERIFY(combo->SetItemDisabled(2, false));
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::mouseMove(combo->view()->viewport(), ItemRect(*combo, 2).center());
        QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, ItemRect(*combo, 2).center());
        QTRY_COMPARE(combo->currentIndex(), 2);
    }

    void aWideListLinesUpAsAsked_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("shift");
        QTest::newRow("left") << 0 << 0;
        QTest::newRow("right") << 1 << 100;
        QTest::newRow("centre") << 2 << 50;
        QTest::newRow("unknown") << 7 << 0;
    }
    void aWideListLinesUpAsAsked()
    {
        QFETCH(int, mode);
        QFETCH(int, shift);
        QWidget w;
        w.resize(600, 200);
        auto* combo = new CTTComboBox(&w);
        combo->setGeometry(250, 20, 150, 24);
        combo->addItems(kFolders);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget* list = combo->view()->window();
        list->setFixedWidth(combo->width() + 100);
        combo->SetDropAlignment(mode);
        combo->showPopup();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->width(), combo->width() + 100);
        QCOMPARE(list->x(), combo->mapToGlobal(QPoint(0, 0)).x() - shift);
        combo->hidePopup();
    }

    void rendersTheCombos()
    {
        QWidget w;
        w.setObjectName(QStringLiteral("comboSheet"));
        auto* layout = new QHBoxLayout(&w);
        auto* device = new CRixoComboBox(&w);
        const QString icons = uitest::BinDir() + QStringLiteral("/Profiles/Devices/Icons/");
        const QStringList kinds = {QStringLiteral("phone"), QStringLiteral("player"), QStringLiteral("console"),
                                   QStringLiteral("hd"), QStringLiteral("audio")};
        for (int i = 0; i < kinds.size(); ++i) {
            device->addItem(kinds.at(i));
            device->SetItemIcon(i, QIcon(icons + kinds.at(i) + QStringLiteral(".png")));
        }
        device->SetItemHeight(20);
        device->SetItemDisabled(3, true);
        auto* folder = new CTTComboBox(&w);
        folder->setEditable(true);
        folder->addItems(kFolders);
        layout->addWidget(device);
        layout->addWidget(folder);
        w.resize(420, 50);
        // In the program's own look.
        QFile style(uitest::BinDir() + QStringLiteral("/Styles/NormalBlue.qss"));
        if (style.open(QIODevice::ReadOnly))
            w.setStyleSheet(QString::fromUtf8(style.readAll()));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        uitest::SaveScreen(&w, QStringLiteral("combo_faces"));
        device->showPopup();
        QTRY_VERIFY(device->view()->isVisible());
        QTest::mouseMove(device->view()->viewport(), ItemRect(*device, 1).center());
        uitest::SaveScreen(device->view()->window(), QStringLiteral("combo_icons_list"));
        device->hidePopup();
    }
};

QTEST_MAIN(ComboTest)
#include "ComboTest.moc"
