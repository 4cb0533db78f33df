#include "uisupport/UiTestEnv.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "core/CQuillexApp.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/queue/CQueueItemDelegate.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

using namespace uitest;

namespace {

// The columns of a row band that hold ink: pixels that stand out from the
// band's background.
struct Ink {
    int left = -1;
    int right = -1;
    int Width() const { return left < 0 ? 0 : right - left + 1; }
};

bool StandsOut(QRgb pixel, QRgb background)
{
    const int d = std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                            std::abs(qBlue(pixel) - qBlue(background))});
    return d > 40;
}

Ink InkOf(const QImage& image, const QRect& area, QRgb background)
{
    Ink ink;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (StandsOut(image.pixel(x, y), background)) {
                if (ink.left < 0)
                    ink.left = x;
                ink.right = x;
                break;
            }
    return ink;
}

// The ink of `text` drawn alone, with nothing to cut it: in `font` and
// `color` on `background`, far from every edge.
Ink FreeInk(const QString& text, const QFont& font, const QColor& color, QRgb background)
{
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPoint(60, 40), text);
    painter.end();
    return InkOf(image, image.rect(), background);
}

}  // namespace

// The row numbers of a full queue. The queue takes up to 200 rows ("Added
// Max Files" at its largest); every row's number must show whole in its
// place left of the state icon, whatever its number of digits, in every
// language of the window.
class RowNumbersTest : public QObject {
    Q_OBJECT

    // Checks the number of every row wholly in view; adds the rows it
    // checked to `checked`. A number is whole when it shows as wide as the
    // same text drawn alone in the list's number font, and keeps off the
    // list's left edge.
    static void CheckVisibleNumbers(CRixoListCtrl* list, QSet<int>* checked)
    {
        auto* delegate = qobject_cast<CQueueItemDelegate*>(list->itemDelegate());
        QVERIFY(delegate);
        const QImage image = list->viewport()->grab().toImage();
        const QColor color = list->palette().color(QPalette::Text);
        const int nameLeft = list->columnViewportPosition(CQueueModel::ColName);
        const int iconLeft = list->columnViewportPosition(CQueueModel::ColIcon);
        QVERIFY2(list->columnViewportPosition(CQueueModel::ColNumber) == 0,
                 "the list is scrolled sideways; the numbers must start at its left edge");
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const int top = list->rowViewportPosition(row);
            if (top < 0 || top + CRixoListCtrl::kRowHeight > image.height() / image.devicePixelRatio())
                continue;
            const QRect band(0, top, nameLeft, CRixoListCtrl::kRowHeight);
            // The top line of the state icon's cell never holds ink.
            const QRgb background = image.pixel(iconLeft + 1, top);
            const Ink shown = InkOf(image, band, background);
            const QString text = QString::number(row + 1);
            const Ink free = FreeInk(text, delegate->NumberFont(), color, background);
            QVERIFY2(shown.Width() > 0, qPrintable(QStringLiteral("row %1 shows no number").arg(text)));
            QVERIFY2(shown.Width() == free.Width() && shown.left > 0,
                     qPrintable(QStringLiteral("row %1: its number shows %2 pixels wide from x %3 to %4 (the number "
                                               "column spans x 0 to %5, the icon's column starts at %6); drawn alone "
                                               "it is %7 pixels wide")
                                    .arg(text)
                                    .arg(shown.Width())
                                    .arg(shown.left)
                                    .arg(shown.right)
                                    .arg(iconLeft - 1)
                                    .arg(iconLeft)
                                    .arg(free.Width())));
            checked->insert(row + 1);
        }
    }

    // Turns the mouse wheel down over the list, `notches` at a time, until
    // the list is at its end; false when a turn does not scroll it.
    static bool WheelToEnd(CRixoListCtrl* list, int notches)
    {
        QScrollBar* bar = list->verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            const int before = bar->value();
            TurnWheel(list->viewport(), -120 * notches);
            if (bar->value() <= before)
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() { SafeHome(); }

    // File > Add Folder on a folder of 200 files with the queue's limit at
    // 200 fills the queue; every number from 1 to 200 shows whole, also
    // after each switch of the language.
    void everyNumberOfAFullQueueShowsWhole()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (int i = 1; i <= 200; ++i)
            TouchFile(dir.path() + QStringLiteral("/clip%1.mp4").arg(i, 3, 10, QLatin1Char('0')));

        ClearUserData();
        WriteSetting(QStringLiteral("Added Max Files"), 200);
        WindowSession s;
        QVERIFY(s.Start());
        QCOMPARE(s.app->m_addedMaxFiles, 200);
        CQuillexDlg* dlg = s.dlg.get();
        CRixoListCtrl* list = s.List();
        auto* fileMenu = dlg->findChild<QMenu*>(QStringLiteral("fileMenu"));
        QVERIFY(fileMenu);
        s.chooser.folder = dir.path();
        ClickMenu(dlg->MainMenu()->MenuBar(), fileMenu, dlg->MainMenu()->Command(CQuillexDlg::ID_FILE_ADD_FOLDER));
        QTRY_COMPARE_WITH_TIMEOUT(s.RowCount(), 200, 20000);
        QVERIFY2(s.prompter.shown.isEmpty(), qPrintable(s.prompter.Texts().join(u'|')));

        // Down to the end of the list by the mouse wheel, a few rows a notch.
        QScrollBar* bar = list->verticalScrollBar();
        const int notches = std::max(1, (list->RowsPerPage() - 1) / QApplication::wheelScrollLines());
        QVERIFY2(WheelToEnd(list, notches), "the mouse wheel does not scroll the list");
        QSet<int> checked;
        CheckVisibleNumbers(list, &checked);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(checked.contains(200), "row 200 is not wholly in view at the end of the list");
        QVERIFY(!SaveScreen(dlg, QStringLiteral("queue_200_rows_english")).isEmpty());

        // Back up the list to its top, looking at every number on the way.
        while (bar->value() > 0) {
            const int before = bar->value();
            TurnWheel(list->viewport(), 120 * notches);
            QVERIFY2(bar->value() < before, "the mouse wheel does not scroll the list");
            CheckVisibleNumbers(list, &checked);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(checked.size(), 200);

        // Each language of the window sets its columns again.
        for (const char* language : {"French", "German"}) {
            QAction* item = LanguageItem(dlg, QString::fromLatin1(language));
            QVERIFY(item);
            ClickMenu(dlg->MainMenu()->MenuBar(), dlg->findChild<QMenu*>(QStringLiteral("toolsMenu")), item,
                      dlg->MainMenu()->LanguageMenu());
            QTRY_VERIFY(item->isChecked());
            QVERIFY2(WheelToEnd(list, notches), "the mouse wheel does not scroll the list");
            checked.clear();
            CheckVisibleNumbers(list, &checked);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(checked.contains(200));
            QVERIFY(!SaveScreen(dlg, QStringLiteral("queue_200_rows_") + QString::fromLatin1(language).toLower())
                         .isEmpty());
        }
        s.Close();
    }
};

QTEST_MAIN(RowNumbersTest)
#include "RowNumbersTest.moc"
