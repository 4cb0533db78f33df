// The queue list's columns in the main window as it starts, in each language
// and after a switch of the language: their widths follow from the width of
// the list's own rectangle, and the header of an empty list reaches the
// list's right edge.
#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "uisupport/UiTestEnv.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "ui/mainwindow/CGuidePlace.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/mainwindow/CStartedGuideDlg.h"
#include "ui/queue/CQueueItemDelegate.h"
#include "ui/queue/CRixoListCtrl.h"

using namespace uitest;

namespace {

// The header's item colour, as the skin paints it.
const QColor kHeaderItem(100, 157, 221);

QList<int> Widths(CRixoListCtrl* list)
{
    QList<int> widths;
    for (int c = 0; c < list->horizontalHeader()->count(); ++c)
        widths << list->columnWidth(c);
    return widths;
}

QString Describe(const QList<int>& widths)
{
    QStringList text;
    for (int w : widths)
        text << QString::number(w);
    return text.join(u',');
}

// The widths of the columns for the list's window width W, border included:
// with F = W - 63, the row number 25 (or as wide as the widest number of a
// full queue needs in the font found), the icon 30, the name F / 2, the state
// and the elapsed time F / 6 each; the remaining time F / 6 + 7, or what is
// left inside the list's border when that is less.
QList<int> Expected(CRixoListCtrl* list)
{
    auto* delegate = qobject_cast<CQueueItemDelegate*>(list->itemDelegate());
    const QFontMetrics metrics(delegate->NumberFont());
    int widest = 0;
    for (int number = 1; number <= 200; ++number)
        widest = std::max(widest, metrics.boundingRect(QString::number(number)).width());
    const int f = list->width() - 63;
    QList<int> widths = {std::max(25, widest + 2 - 3), 30, f / 2, f / 6, f / 6};
    const int left = list->viewport()->width() - std::accumulate(widths.begin(), widths.end(), 0);
    widths << std::min(f / 6 + 7, left);
    return widths;
}

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

}  // namespace

class QueueColumnsTest : public QObject {
    Q_OBJECT

    // The columns of the window's list: the widths for the list's width, the
    // header up to the list's right edge (or its rows' scroll bar) without a
    // sideways scroll bar, painted so; then a screen of the window.
    static void CheckColumns(CQuillexDlg* dlg, const QString& screen)
    {
        CRixoListCtrl* list = dlg->QueueListCtrl();
        QVERIFY(list->isVisible());
        // The list lies in its rectangle of the window, where the guide lies.
        QCOMPARE(list->geometry(), dlg->GuidePlace()->Guide()->geometry());
        const QList<int> widths = Widths(list);
        QVERIFY2(widths == Expected(list), qPrintable(QStringLiteral("a list %1 pixels wide (%2 inside its border) "
                                                                     "has columns of %3, not %4")
                                                          .arg(list->width())
                                                          .arg(list->viewport()->width())
                                                          .arg(Describe(widths))
                                                          .arg(Describe(Expected(list)))));

        // The header ends at the list's right edge; only the pixels that the
        // divisions by 2 and 6 drop may stay free.
        QHeaderView* header = list->horizontalHeader();
        const int inside = list->viewport()->width();
        const int f = list->width() - 63;
        const int dropped = f - (f / 2 + 3 * (f / 6));
        const int end = header->sectionViewportPosition(5) + header->sectionSize(5);
        QVERIFY2(end <= inside && end >= inside - dropped,
                 qPrintable(QStringLiteral("the header ends at x %1 of the %2 pixels inside the list").arg(end).arg(inside)));
        QVERIFY2(!list->horizontalScrollBar()->isVisible(), "the list scrolls sideways");

        // As painted: the header's blue right up to the list's border.
        const QImage image = header->grab().toImage();
        const QColor atEdge = image.pixelColor(inside - 4, header->height() / 2);
        QVERIFY2(Near(atEdge, kHeaderItem),
                 qPrintable(QStringLiteral("4 pixels before the list's right edge the header shows %1, not its "
                                           "item colour %2")
                                .arg(atEdge.name(), kHeaderItem.name())));
        QVERIFY(!SaveScreen(dlg, screen).isEmpty());
    }

private slots:
    void initTestCase() { SafeHome(); }

    void init()
    {
        ForgetPendingAnswers();
        ClearUserData();
    }

    // Started in each language, then switched to the next one through the
    // Language menu.
    void columnsReachTheListsEdge_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("switchTo");
        QTest::newRow("English") << "English" << "French";
        QTest::newRow("French") << "French" << "German";
        QTest::newRow("German") << "German" << "English";
    }

    void columnsReachTheListsEdge()
    {
        QFETCH(QString, language);
        QFETCH(QString, switchTo);
        // As a former run in that language left its settings, without the
        // guide, so that the empty list shows.
        WriteSetting(QStringLiteral("Selected language"),
                     QStringList({"English", "French", "German"}).indexOf(language));
        WriteSetting(QStringLiteral("Language Path"), u'/' + language + QStringLiteral(".ini"));
        WriteSetting(QStringLiteral("Started Guide"), 0);
        WriteSetting(QStringLiteral("Show Started Guide"), 0);
        WindowSession s;
        QVERIFY(s.Start());
        CQuillexDlg* dlg = s.dlg.get();
        QVERIFY(LanguageItem(dlg, language)->isChecked());
        CheckColumns(dlg, QStringLiteral("queue_columns_") + language.toLower());
        if (QTest::currentTestFailed())
            return;

        QAction* item = LanguageItem(dlg, switchTo);
        ClickMenu(dlg->MainMenu()->MenuBar(), dlg->findChild<QMenu*>(QStringLiteral("toolsMenu")), item,
                  dlg->MainMenu()->LanguageMenu());
        QTRY_VERIFY(item->isChecked());
        CheckColumns(dlg, QStringLiteral("queue_columns_") + language.toLower() + QStringLiteral("_to_") +
                              switchTo.toLower());
        if (QTest::currentTestFailed())
            return;

        // More than a page of rows: their scroll bar takes its room from the
        // remaining time, and the list still does not scroll sideways.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList files;
        for (int i = 1; i <= 30; ++i) {
            files << dir.path() + QStringLiteral("/clip%1.mp4").arg(i, 2, 10, QLatin1Char('0'));
            TouchFile(files.last());
        }
        s.AddFiles(files);
        CRixoListCtrl* list = dlg->QueueListCtrl();
        QTRY_VERIFY2(list->verticalScrollBar()->isVisible(), "thirty rows fit the list; the test needs more than a page");
        CheckColumns(dlg, QStringLiteral("queue_columns_full_") + switchTo.toLower());
        s.Close();
    }
};

QTEST_MAIN(QueueColumnsTest)
#include "QueueColumnsTest.moc"
