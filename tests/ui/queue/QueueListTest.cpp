/*
 * Qt Test suite that drives the conversion queue's list control the way a user would: adding files
 * through a fake file dialog, a fake folder picker or simulated drops, then clicking, pressing
 * keys, dragging rows and painting the list. Each test gets a fresh app, conversion service and
 * window from init, with the fake chooser and prompter wired into the list. Results are read from
 * two places: the list's model gives names and selection, and the service's queue gives keys, row
 * counts and stored records, so every check ties the view to the queue behind it. The fake
 * prompter records each notice, so tests compare exact texts, icons and counts. Some tests save
 * real boxes or the window as screenshots.
 */
#include "uisupport/QueueRows.h"
#include "uisupport/TestSeams.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "uisupport/UiTestEnv.h"
#include "common/JobCodes.h"
#include "platform/LocalSocket.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "ui/controls/ArtPaths.h"
#include "ui/queue/CQueueItemDelegate.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/controls/CRixoProgressBar.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

using namespace uitest;

namespace {

// Returns a point in viewport coordinates, 20 pixels into the name column and halfway down the
// given row. Clicks and drags aimed here land inside that row's name cell.
QPoint RowPoint(CRixoListCtrl* list, int row)
{
    return QPoint(list->columnViewportPosition(CQueueModel::ColName) + 20,
                  list->rowViewportPosition(row) + CRixoListCtrl::kRowHeight / 2);
}

// Sends one raw mouse event with an explicit held-buttons state. Drag and rubber-band steps need a
// press, moves with LeftButton still held, and a release as separate events, which
// QTest::mouseClick cannot express.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The global position comes from mapToGlobal, so it matches the local point for any handler
    // that reads screen coordinates.
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Callers wrap this in QVERIFY, so a drop that the helper could not deliver fails the test at
// once.
bool Drop(QWidget* target, const QStringList& paths)
{
    return uitest::DropFiles(target, paths);
}

// The exact prefix of the non-regular-file notice. The test strips it and splits the rest on ", "
// so it can compare the refused names in any order.
const QString kNotRegular =
    QStringLiteral("Not added, since it is not a regular file but a pipe, a socket or a device: ");
// The full too-long notice is this prefix followed by the complete path, and it is compared
// exactly.
const QString kTooLong = QStringLiteral("Not added, since the path of the file is longer than 255 characters: ");

// Saves the next modal box as build/screens/<name>.png, then closes it.
void ScreenOfNextModal(const QString& name, QString* saved)
{
    // A zero-delay timer fires inside the nested event loop of the modal box, because the call
    // that opens the box blocks until the box closes. The caller therefore schedules this before
    // that call.
    QTimer::singleShot(0, [name, saved] {
        QWidget* box = nullptr;
        // A failing QVERIFY here returns only from the lambda and leaves *saved empty. The
        // caller's check that saved is not empty then reports the failure.
        QTRY_VERIFY((box = QApplication::activeModalWidget()) != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        *saved = uitest::SaveScreen(box, name);
        // Rejecting the dialog ends its modal loop, so the blocked add call can return and the
        // test goes on.
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
    });
}

}  // namespace

// Each slot gets a new app, service, window and list from init. The fakes and the temporary folder
// are members that outlive single tests.
class QueueListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CQuillexApp> m_app;
    // Owns the queue whose rows the list shows. Keys, counts and records are checked directly
    // against it.
    std::unique_ptr<CConvertService> m_service;
    // The top-level window that holds the list. m_list is only valid between init and cleanup.
    std::unique_ptr<QWidget> m_window;
    CRixoListCtrl* m_list = nullptr;
    // Tests put the dialog's answer here (files, folder, accept) and read back what the list asked
    // for (lastFilters, lastStart).
    FakeChooser m_chooser;
    FakePrompter m_prompter;
    // One folder serves the whole run, so files from earlier tests remain in it. Tests that create
    // pipes or long names use their own subfolder per data row.
    QTemporaryDir m_dir;

    // Builds an absolute path inside the temporary folder, for example <tmp>/a.mp4.
    QString File(const QString& name) const { return m_dir.path() + u'/' + name; }

    // The queue as the list shows it: file names, or the keys.
    QStringList Names() const
    {
        QStringList names;
        // Reads the display text of the name column for each model row, top to bottom.
        for (int r = 0; r < m_list->Model()->rowCount(); ++r)
            names << m_list->Model()->index(r, CQueueModel::ColName).data().toString();
        return names;
    }
    // Keys in queue row order, taken from the service rather than from the view.
    std::vector<uint32_t> Keys() const { return m_service->Queue().RowKeys(); }
    QString Selected() const
    {
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        // Only the row list is used; first and last are filled by the call but ignored. The result
        // reads like "1,2", or is empty when nothing is selected.
        m_list->GetSelectedRows(rows, first, last);
        QStringList text;
        for (int r : rows)
            text << QString::number(r);
        return text.join(u',');
    }
    // Order as the indices of the files "f<i>.mp4" the queue was filled with.
    QString Order() const
    {
        QStringList order;
        // Keeps the digits between the leading 'f' and the first dot. For "f12.mp4", indexOf('.')
        // is 3, so mid(1, 2) gives "12".
        for (const QString& name : Names())
            order << name.mid(1, name.indexOf(u'.') - 1);
        return order.join(u',');
    }
    // Creates f0.mp4 up to f<count-1>.mp4 and adds them through the fake dialog. The prompter log
    // is cleared afterwards, so later checks count only their own notices.
    void Fill(int count)
    {
        m_chooser.files.clear();
        for (int i = 0; i < count; ++i) {
            m_chooser.files << File(QStringLiteral("f%1.mp4").arg(i));
            TouchFile(m_chooser.files.last());
        }
        m_list->AddVideoFiles();
        m_prompter.shown.clear();
    }

private slots:
    // Runs once, before any test. The temporary folder must exist, and resources and the style
    // sheet are loaded a single time.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        InitQuillexResources();
        LoadStyleSheet();
    }

    void init()
    {
        // MakeTestApp hands back a raw pointer, which the unique_ptr adopts and deletes in
        // cleanup.
        m_app.reset(MakeTestApp());
        m_service = std::make_unique<CConvertService>();
        m_window = std::make_unique<QWidget>();
        // The callback installs the fakes on the list while ShowQueueList sets it up.
        m_list = ShowQueueList(m_window.get(), m_app.get(), m_service.get(), [this](CRixoListCtrl* list) {
            list->SetFileChooser(&m_chooser);
            list->SetPrompter(&m_prompter);
        });
        QVERIFY(m_list);
        // The list keeps pointers to these same member objects. Reassigning them clears what the
        // previous test left behind without rewiring the list.
        m_chooser = FakeChooser();
        m_prompter = FakePrompter();
    }

    // The window holding the list goes first, because the list was given the service and the app.
    // The service then goes before the app.
    void cleanup()
    {
        m_window.reset();
        m_service.reset();
        m_app.reset();
    }

    // Index 0 is the smallest width allowed for the number column. Columns 1 to 4 have fixed
    // widths and are checked directly.
    void columnsAndTitles()
    {
        // A list 600 pixels wide.
        const int widths[] = {25, 30, 268, 89, 89, 96};
        for (int c = 1; c < 5; ++c)
            QCOMPARE(m_list->columnWidth(c), widths[c]);
        // The row number is 25 pixels wide, unless the font found for its
        // Arial has digits so wide that the widest number of a full queue
        // (200 rows), with a pixel free on either side, does not fit 25
        // pixels and the 3 the number reaches into the icon's column: then
        // it is just as wide as that number needs.
        auto* delegate = qobject_cast<CQueueItemDelegate*>(m_list->itemDelegate());
        QVERIFY(delegate);
        const QFontMetrics metrics(delegate->NumberFont());
        int widest = 0;
        for (int number = 1; number <= 200; ++number)
            widest = std::max(widest, metrics.boundingRect(QString::number(number)).width());
        // If the widest number measures 30 pixels, 30 + 2 - 3 = 29 beats 25, so the column is 29
        // pixels. If it measures 20, the result 19 is below 25, so the column stays at 25.
        const int number = std::max(widths[0], widest + 2 - 3);
        QCOMPARE(m_list->columnWidth(0), number);
        // The remaining time gives up what the number takes beyond its 25
        // pixels when the columns would not fit inside the list's border.
        const int inside = m_list->viewport()->width();
        // With a 598-pixel viewport and a 25-pixel number column, 598 - 501 = 97, so the column
        // takes its full 96. With a 29-pixel number column, 598 - 505 = 93 pixels remain.
        QCOMPARE(m_list->columnWidth(5), std::min(widths[5], inside - (number + 30 + 268 + 89 + 89)));
        QVERIFY(!m_list->horizontalScrollBar()->isVisible());
        QCOMPARE(m_list->Model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Input File"));
        // The number column cannot be resized by the user.
        QCOMPARE(m_list->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }

    // Keys count from 9001 while the queue is not emptied; duplicates by
    // exact path are skipped with one notice; the dialog's files are taken
    // whatever their extension.
    void addFilesKeysAndDuplicates()
    {
        const QString a = File(QStringLiteral("a.mp4"));
        const QString readme = File(QStringLiteral("README"));
        const QString notes = File(QStringLiteral("notes.txt"));
        for (const QString& f : {a, readme, notes})
            TouchFile(f);
        m_chooser.files = {a, readme, notes};
        m_list->AddVideoFiles();
        // The keys follow the order in which the dialog returned the files, starting at 9001.
        QCOMPARE(Keys(), (std::vector<uint32_t>{9001, 9002, 9003}));
        QCOMPARE(Names(), (QStringList{"a.mp4", "README", "notes.txt"}));
        // After adding, the last added row (index 2) is the only one selected.
        QCOMPARE(Selected(), QStringLiteral("2"));
        QVERIFY(m_prompter.shown.isEmpty());
        // The first filter gathers every supported extension. Then come 49 more entries, and the
        // list ends with the catch-all filter: 51 in all.
        QVERIFY(m_chooser.lastFilters.first().startsWith(QStringLiteral("Supported Video Formats (*.avi *.mp4 ")));
        QCOMPARE(m_chooser.lastFilters.size(), 51);
        QCOMPARE(m_chooser.lastFilters.last(), QStringLiteral("All Files (*)"));

        // The same path again is a duplicate; another letter case is not.
        const QString upper = File(QStringLiteral("A.mp4"));
        TouchFile(upper);
        m_chooser.files = {a, upper};
        m_list->AddVideoFiles();
        // Only A.mp4 is new, because paths are compared with letter case, so it gets the next key,
        // 9004.
        QCOMPARE(Keys(), (std::vector<uint32_t>{9001, 9002, 9003, 9004}));
        QCOMPARE(m_prompter.Texts(), QStringList{QStringLiteral("Some or all of the files are already in the list!")});
        // The duplicate notice has a single button.
        QCOMPARE(m_prompter.shown.first().twoButtons, false);

        // With the warning switched off nothing is said.
        m_prompter.shown.clear();
        // With the unsupported-format warning off, even the duplicate notice is suppressed. The
        // dialog still returns a.mp4 and A.mp4, both of which are already queued.
        m_app->m_unsupportedWarning = 0;
        m_list->AddVideoFiles();
        QVERIFY(m_prompter.shown.isEmpty());

        // A cancelled dialog changes nothing.
        m_chooser.accept = false;
        m_list->AddVideoFiles();
        QCOMPARE(m_service->Queue().RowCount(), 4);

        // Removing some rows keeps counting; emptying the queue starts again.
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(m_list, 1));
        QTest::keyClick(m_list, Qt::Key_Delete);
        m_chooser.accept = true;
        m_chooser.files = {readme};
        m_list->AddVideoFiles();
        QCOMPARE(Keys(), (std::vector<uint32_t>{9001, 9003, 9004, 9005}));
        // Once the queue is empty, the same dialog answer starts again from key 9001.
        m_list->RemoveAllItems();
        QCOMPARE(m_service->Queue().RowCount(), 0);
        m_list->AddVideoFiles();
        QCOMPARE(Keys(), (std::vector<uint32_t>{9001}));
    }

    void rowLimit()
    {
        // With a limit of 3 and 2 rows queued, offering 3 more files exceeds it. The queue ends
        // with 3 rows and shows a single exclamation message.
        m_app->m_addedMaxFiles = 3;
        Fill(2);
        m_chooser.files = {File("x1.mp4"), File("x2.mp4"), File("x3.mp4")};
        m_list->AddVideoFiles();
        QCOMPARE(m_service->Queue().RowCount(), 3);
        QCOMPARE(m_prompter.shown.size(), 1);
        QCOMPARE(m_prompter.shown[0].text, QStringLiteral("The number of files is larger than 3!"));
        QCOMPARE(m_prompter.shown[0].title, QStringLiteral("Ravix Video Converter"));
        QCOMPARE(m_prompter.shown[0].icon, int(IPrompter::Exclamation));

        // A folder dropped on the full queue: the drop's message at once,
        // without an icon, even though the folder holds no video.
        m_prompter.shown.clear();
        // The dropped folder holds only a text file. Because the queue is already full, the limit
        // message comes first, with no icon, and the folder's contents are never judged.
        const QString empty = File(QStringLiteral("texts"));
        TouchFile(empty + QStringLiteral("/a.txt"));
        QVERIFY(Drop(m_list->viewport(), {empty}));
        QCOMPARE(m_prompter.shown.size(), 1);
        QCOMPARE(m_prompter.shown[0].icon, int(IPrompter::NoIcon));
        QCOMPARE(m_service->Queue().RowCount(), 3);
    }

    // A real drop of file URLs: files and a folder in one drop; extensions
    // compared without case; hidden files of a dropped folder and names
    // without an extension skipped.
    void dropFromFileManager()
    {
        const QString folder = File(QStringLiteral("drop"));
        // clip.R3D and clip.Seq pass because extensions are compared without case. "mp4" has no
        // extension, notes.txt and readme.md are unsupported, .hidden.avi is hidden, and
        // drop/sub/deep.mp4 is in a subfolder, which the drop does not enter.
        for (const char* name : {"clip.R3D", "clip.Seq", "mp4", "notes.txt", "drop/in.mkv", "drop/.hidden.avi",
                                 "drop/readme.md", "drop/sub/deep.mp4"})
            TouchFile(File(QString::fromLatin1(name)));
        QVERIFY(Drop(m_list->viewport(), {File("clip.R3D"), File("clip.Seq"), File("mp4"), File("notes.txt"), folder}));
        QCOMPARE(Names(), (QStringList{"clip.R3D", "clip.Seq", "in.mkv"}));
        // As with the dialog, only the last added row is selected.
        QCOMPARE(Selected(), QStringLiteral("2"));
        QCOMPARE(m_prompter.Texts(),
                 QStringList{QStringLiteral("Some or all of the files are not supported and were ignored!")});

        m_prompter.shown.clear();
        // One file is a duplicate and one is unsupported, so a single combined notice covers both
        // causes.
        QVERIFY(Drop(m_list->viewport(), {File("clip.R3D"), File("notes.txt")}));
        QCOMPARE(m_service->Queue().RowCount(), 3);
        QCOMPARE(m_prompter.Texts(),
                 QStringList{QStringLiteral("Some of the files are already in the list and some are not supported and "
                                            "were ignored!")});
    }

    // Unlike a drop, Add Folder also takes the hidden .c.mp4. It does not go into mixed/sub, and
    // it skips b.txt.
    void addFolder()
    {
        const QString mixed = File(QStringLiteral("mixed"));
        for (const char* name : {"mixed/a.avi", "mixed/b.txt", "mixed/.c.mp4", "mixed/sub/d.mp4", "texts/only.txt"})
            TouchFile(File(QString::fromLatin1(name)));
        m_chooser.folder = mixed;
        m_list->AddVideoFolder();
        // The first folder dialog starts at a single space. Later dialogs start at the folder
        // chosen last.
        QCOMPARE(m_chooser.lastStart, QStringLiteral(" "));
        // The names are sorted because this test is not about the order of the rows.
        QStringList names = Names();
        names.sort();
        QCOMPARE(names, (QStringList{".c.mp4", "a.avi"}));
        QVERIFY(m_prompter.shown.isEmpty());

        // The same folder again: only duplicates, the notice and no warning.
        m_list->AddVideoFolder();
        QCOMPARE(m_chooser.lastStart, mixed);
        QCOMPARE(m_prompter.Texts(), QStringList{QStringLiteral("Some or all of the files are already in the list!")});

        // A folder without any video: the folder warning, nothing added.
        m_prompter.shown.clear();
        // A folder holding only text files gets the folder warning and leaves the two existing
        // rows as they were.
        m_chooser.folder = File(QStringLiteral("texts"));
        m_list->AddVideoFolder();
        QCOMPARE(m_service->Queue().RowCount(), 2);
        QCOMPARE(m_prompter.Texts(),
                 QStringList{QStringLiteral("Please make sure you have selected a valid video folder!")});
    }

    // Pipes, sockets, devices and links to them are refused by every way of
    // adding, with one notice naming them; the regular file beside them is
    // queued. A folder scan looks only at names with a video extension; a
    // file named directly is refused whatever its name.
    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("file dialog") << "files";
        QTest::newRow("add folder") << "folder";
        QTest::newRow("drop") << "drop";
    }
    // Runs once per way of adding. The same six kinds of entry are offered each time, and only
    // ok.mp4 may reach the queue.
    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, way);
        // Each data row uses its own folder, so mkfifo does not meet a pipe left there by an
        // earlier row.
        const QString folder = File(QStringLiteral("special-") + way);
        const QString ok = folder + QStringLiteral("/ok.mp4");
        TouchFile(ok);
        const QString pipe = folder + QStringLiteral("/pipe.mp4");
        QCOMPARE(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
        const QString socketPath = folder + QStringLiteral("/socket.mp4");
        // The listener keeps the socket file in place until the end of the test.
        LocalListener socket;
        QVERIFY(socket.Listen(QFile::encodeName(socketPath).toStdString()));
        const QString link = folder + QStringLiteral("/link.mp4");
        // link.mp4 points at the pipe, so a link to a non-regular file is refused too.
        QVERIFY(QFile::link(pipe, link));
        const QString null = folder + QStringLiteral("/null.mp4");
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), null));
        QStringList refused = {"pipe.mp4", "socket.mp4", "link.mp4", "null.mp4"};
        QStringList named = {ok, pipe, socketPath, link, null};
        // /dev/null itself is named only where files are named directly. A folder scan never sees
        // it. It is listed in the notice as "null", with no extension.
        if (way != QLatin1String("folder")) {
            named << QStringLiteral("/dev/null");
            refused << QStringLiteral("null");
        }
        if (way == QLatin1String("files")) {
            m_chooser.files = named;
            m_list->AddVideoFiles();
        } else if (way == QLatin1String("folder")) {
            m_chooser.folder = folder;
            m_list->AddVideoFolder();
        } else {
            QVERIFY(Drop(m_list->viewport(), named));
        }
        QCOMPARE(Names(), QStringList{QStringLiteral("ok.mp4")});
        QCOMPARE(m_prompter.shown.size(), 1);
        const FakePrompter::Shown notice = m_prompter.shown[0];
        QCOMPARE(notice.kind, QStringLiteral("prompt"));
        QVERIFY(!notice.twoButtons);
        QVERIFY2(notice.text.startsWith(kNotRegular), qPrintable(notice.text));
        // Removes the prefix, splits the rest into base names and sorts both lists, so the order
        // of the names in the notice is not tested.
        QStringList names = notice.text.mid(kNotRegular.size()).split(QStringLiteral(", "));
        names.sort();
        refused.sort();
        QCOMPARE(names, refused);

        // With "Unsupported format warning" off they are refused silently.
        m_prompter.shown.clear();
        m_app->m_unsupportedWarning = 0;
        // The pipe is dropped alone, with the warning off: nothing is added and nothing is shown.
        QVERIFY(Drop(m_list->viewport(), {pipe}));
        QCOMPARE(Names(), QStringList{QStringLiteral("ok.mp4")});
        QVERIFY(m_prompter.shown.isEmpty());
    }

    // A path too long for a worker's job block is refused when it is added,
    // by every way, with a message naming it and the limit; the file beside
    // it is queued.
    void refusesPathsTooLongForAWorker_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("file dialog") << "files";
        QTest::newRow("add folder") << "folder";
        QTest::newRow("drop") << "drop";
    }
    void refusesPathsTooLongForAWorker()
    {
        QFETCH(QString, way);
        const QString folder = File(QStringLiteral("long-") + way);
        // The file name alone is 236 + 4 = 240 bytes, under the usual 255-byte name limit, so the
        // file can be created. The full path, with the temporary folder in front, is longer than
        // 255.
        const QString longPath = folder + u'/' + QString(236, u'v') + QStringLiteral(".mp4");  // a 240-byte name
        const QString fits = folder + QStringLiteral("/short.mp4");
        TouchFile(longPath);
        TouchFile(fits);
        // Proves the file exists, so the refusal can only come from the path's length.
        QVERIFY(QFileInfo(longPath).isFile());
        if (way == QLatin1String("files")) {
            m_chooser.files = {longPath, fits};
            m_list->AddVideoFiles();
        } else if (way == QLatin1String("folder")) {
            m_chooser.folder = folder;
            m_list->AddVideoFolder();
        } else {
            QVERIFY(Drop(m_list->viewport(), {longPath, fits}));
        }
        QCOMPARE(Names(), QStringList{QStringLiteral("short.mp4")});
        QCOMPARE(m_prompter.shown.size(), 1);
        QCOMPARE(m_prompter.shown[0].kind, QStringLiteral("message"));
        QCOMPARE(m_prompter.shown[0].icon, int(IPrompter::Exclamation));
        QCOMPARE(m_prompter.shown[0].title, QStringLiteral("Ravix Video Converter"));
        // The title, icon and exact text are all fixed: the prefix followed by the full path.
        QCOMPARE(m_prompter.shown[0].text, kTooLong + longPath);
    }

    // The refusal notices as the user sees them, in every language: the real
    // boxes, saved as screens; the texts translated, nothing left of a key.
    void refusalScreens()
    {
        // Each language is checked twice: once through the fake prompter, to read the texts, and
        // once with the real boxes, to save screenshots.
        const QString folder = File(QStringLiteral("screens"));
        const QString pipe = folder + QStringLiteral("/camera-feed.mp4");
        QDir().mkpath(folder);
        QCOMPARE(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
        // A name of 220 + 17 = 237 characters with spaces in it, so the path is too long and the
        // space-containing path must appear whole in the text.
        const QString longPath = folder + u'/' + QString(220, u'w') + QStringLiteral(" holiday clip.mp4");
        TouchFile(longPath);
        // Holds the English texts, so that each other language can be shown to produce a different
        // text.
        QString english[2];
        for (const char* language : {"English", "German", "French"}) {
            m_app->SetLanguageFile(QString::fromLatin1(language));
            // The texts through the test's prompter...
            m_list->SetPrompter(&m_prompter);
            m_prompter.shown.clear();
            m_chooser.files = {pipe};
            m_list->AddVideoFiles();
            m_chooser.files = {longPath};
            m_list->AddVideoFiles();
            QCOMPARE(m_prompter.shown.size(), 2);
            const QString texts[2] = {m_prompter.shown[0].text, m_prompter.shown[1].text};
            QVERIFY(texts[0].endsWith(QStringLiteral("camera-feed.mp4")));
            QVERIFY(texts[1].endsWith(longPath));
            QVERIFY(texts[1].contains(QStringLiteral("255")));
            for (int i = 0; i < 2; ++i) {
                // A '%' left in the text would be an unfilled placeholder, and "IDS_" would be an
                // untranslated key.
                QVERIFY2(!texts[i].contains(u'%') && !texts[i].contains(QStringLiteral("IDS_")), qPrintable(texts[i]));
                if (QLatin1String(language) == QLatin1String("English"))
                    english[i] = texts[i];
                else
                    QVERIFY2(texts[i] != english[i], qPrintable(texts[i]));
            }
            // ... and the real boxes.
            m_list->SetPrompter(nullptr);
            QString saved;
            // Must be scheduled before AddVideoFiles, because that call does not return until the
            // box is closed.
            ScreenOfNextModal(QStringLiteral("queue_refused_pipe_%1").arg(QLatin1String(language)), &saved);
            m_chooser.files = {pipe};
            m_list->AddVideoFiles();
            QVERIFY(!saved.isEmpty());
            saved.clear();
            ScreenOfNextModal(QStringLiteral("queue_refused_long_%1").arg(QLatin1String(language)), &saved);
            m_chooser.files = {longPath};
            m_list->AddVideoFiles();
            QVERIFY(!saved.isEmpty());
        }
        // None of the six attempts across the three languages added a row.
        QCOMPARE(m_service->Queue().RowCount(), 0);
    }

    // Painting a failed row starts the running indicator over.
    void failedRowResetsTheRunningIndicator()
    {
        // A row stored straight into the service as failed; RebuildQueueRows then makes the list
        // show it.
        PutRow(m_service.get(), 9001, File(QStringLiteral("failed.flv")), JobStatus_Failed, JobState_Failed);
        m_list->RebuildQueueRows();
        // Puts the shared marquee step mid-way through its run, so a reset to 0 can be seen.
        CRixoProgressBar::s_marqueeStep = 12;
        // grab() paints the viewport at once, which runs the delegate for the failed row.
        m_list->viewport()->grab();
        QCOMPARE(CRixoProgressBar::s_marqueeStep, 0);
    }

    // Add Folder takes the folder's files by name, letter case aside,
    // whatever order they were made in.
    void addFolderTakesFilesByName()
    {
        const QString folder = File(QStringLiteral("byname"));
        for (const char* name :
             {"m.mp4", "B.avi", "z.mkv", "a.mov", "Clip10.mp4", "clip2.mp4", "d.flv", "X.webm", "k.ts", "c.wmv"})
            TouchFile(folder + u'/' + QLatin1String(name));
        m_chooser.folder = folder;
        m_list->AddVideoFolder();
        // Order is by name without regard to letter case, compared character by character: Clip10
        // comes before clip2 because '1' sorts before '2'.
        QCOMPARE(Names(), (QStringList{"a.mov", "B.avi", "c.wmv", "Clip10.mp4", "clip2.mp4", "d.flv", "k.ts", "m.mp4",
                                       "X.webm", "z.mkv"}));
    }

    // Clicks, keys and the move commands on a queue of eight rows f0..f7.
    // Steps: cN click, CN Ctrl-click, SN Shift-click, U/D arrows, u/d with
    // Shift, H Home, P Page Down, A Ctrl+A, X Delete, MU/MD Move Up/Down,
    // RN a rubber band from below the rows up to row N.
    void selectionAndKeys_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("selected");
        // Rows listed in the order the queue was filled, which Order() reports when nothing moved.
        const QString same = QStringLiteral("0,1,2,3,4,5,6,7");
        QTest::newRow("up") << "c3 U" << same << "2";
        QTest::newRow("up at the top") << "c0 U" << same << "0";
        QTest::newRow("down at the bottom") << "c7 D" << same << "7";
        // Row 0 starts selected (the click at the start of each case), so C0 deselects it.
        // Shift+Down twice from row 4 then selects 4 to 6.
        QTest::newRow("ctrl-click, shift down twice") << "C0 C4 d d" << same << "4,5,6";
        QTest::newRow("shift up shrinks") << "c5 d d u" << same << "5,6";
        QTest::newRow("shift-click range") << "c1 S4" << same << "1,2,3,4";
        QTest::newRow("ctrl-click toggles") << "c1 C3 C1" << same << "3";
        QTest::newRow("home and page down ignored") << "c2 H P" << same << "2";
        QTest::newRow("ctrl+a") << "c2 A" << same << "0,1,2,3,4,5,6,7";
        // clang-format off
        QTest::newRow("move up a block") << "c2 C5 MU" << "0,2,5,1,3,4,6,7" << "1,2";
        QTest::newRow("move down a block") << "c2 C5 MD" << "0,1,3,4,6,2,5,7" << "5,6";
        // When the last selected row is already at the bottom, or the first at the top, nothing
        // moves and the rows are not gathered.
        QTest::newRow("move down at the bottom") << "c5 C7 MD" << same << "5,7";
        QTest::newRow("move up at the top") << "c0 C3 MU" << same << "0,3";
        // Rows 1 and 3 are deleted, and the Shift-click range then runs from row 1 to row 4. When
        // the last row is deleted, the selection moves up to row 6.
        QTest::newRow("delete, then shift-click") << "c1 C3 X S4" << "0,2,4,5,6,7" << "1,2,3,4";
        QTest::newRow("delete the last row") << "c7 X" << "0,1,2,3,4,5,6" << "6";
        // clang-format on
        QTest::newRow("rubber band") << "R3" << same << "3,4,5,6,7";
    }

    void selectionAndKeys()
    {
        QFETCH(QString, steps);
        QFETCH(QString, order);
        QFETCH(QString, selected);
        Fill(8);
        // Each case starts from a click on row 0, so a current row and a selection exist before
        // the first step.
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(m_list, 0));
        for (const QString& step : steps.split(u' ')) {
            const QChar kind = step[0];
            // For steps with no digits, such as "U", toInt returns 0, and that row value is not
            // used.
            const int row = step.mid(1).toInt();
            // MU and MD are tested as whole strings before the single-letter kinds.
            if (step == QStringLiteral("MU"))
                m_list->MoveItemUp();
            else if (step == QStringLiteral("MD"))
                m_list->MoveItemDown();
            else if (kind == u'c')
                QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(m_list, row));
            else if (kind == u'C')
                QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(m_list, row));
            else if (kind == u'S')
                QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(m_list, row));
            else if (kind == u'U' || kind == u'u')
                QTest::keyClick(m_list, Qt::Key_Up, kind == u'u' ? Qt::ShiftModifier : Qt::NoModifier);
            else if (kind == u'D' || kind == u'd')
                QTest::keyClick(m_list, Qt::Key_Down, kind == u'd' ? Qt::ShiftModifier : Qt::NoModifier);
            else if (kind == u'H')
                QTest::keyClick(m_list, Qt::Key_Home);
            else if (kind == u'P')
                QTest::keyClick(m_list, Qt::Key_PageDown);
            else if (kind == u'A')
                QTest::keyClick(m_list, Qt::Key_A, Qt::ControlModifier);
            else if (kind == u'X')
                QTest::keyClick(m_list, Qt::Key_Delete);
            else if (kind == u'R') {
                // A point 60 pixels below row 7, past the last row, so the press starts a rubber
                // band rather than a drag.
                const QPoint below(RowPoint(m_list, 7).x(), RowPoint(m_list, 7).y() + 60);
                SendMouse(m_list->viewport(), QEvent::MouseButtonPress, below, Qt::LeftButton, Qt::LeftButton);
                SendMouse(m_list->viewport(), QEvent::MouseMove, RowPoint(m_list, row), Qt::NoButton, Qt::LeftButton);
                SendMouse(m_list->viewport(), QEvent::MouseButtonRelease, RowPoint(m_list, row), Qt::LeftButton,
                          Qt::NoButton);
            }
        }
        QCOMPARE(Order(), order);
        QCOMPARE(Selected(), selected);
    }

    // Anchor: a Ctrl-click sets it, a Shift step clears it.
    void anchorRow()
    {
        Fill(8);
        // A Ctrl-click sets the anchor to the clicked row.
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(m_list, 4));
        QCOMPARE(m_list->m_anchorRow, 4);
        // A Shift step clears the anchor, and a later plain click does not set it again; it only
        // moves the current row.
        QTest::keyClick(m_list, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(m_list->m_anchorRow, -1);
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(m_list, 2));
        QCOMPARE(m_list->m_anchorRow, -1);
        QCOMPARE(m_list->m_currentRow, 2);
    }

    // Drag-reorder by mouse: the selected rows follow the drop row in their
    // order; keys move within the row order, each key keeps its record; a
    // drop on a selected row or outside the list changes nothing.
    void dragReorder_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<int>("dropRow");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("selected");
        // clang-format off
        QTest::newRow("down onto row 5") << "1,2" << 5 << "0,3,4,5,1,2,6,7" << "4,5";
        QTest::newRow("up onto row 1") << "5,6" << 1 << "0,1,5,6,2,3,4,7" << "2,3";
        // Rows 1 and 6 keep their relative order when dropped together on row 4.
        QTest::newRow("from both sides") << "1,6" << 4 << "0,2,3,4,1,6,5,7" << "4,5";
        QTest::newRow("onto a selected row") << "1,2" << 2 << "0,1,2,3,4,5,6,7" << "1,2";
        // -1 means the release happens 40 pixels above the viewport.
        QTest::newRow("outside the list") << "1,2" << -1 << "0,1,2,3,4,5,6,7" << "1,2";
        // clang-format on
    }

    void dragReorder()
    {
        QFETCH(QString, select);
        QFETCH(int, dropRow);
        QFETCH(QString, order);
        QFETCH(QString, selected);
        Fill(8);
        // Maps each key to its source path before the drag, so after the drop every key must still
        // point to its own file.
        std::map<uint32_t, std::string> before;
        for (const CConvertQueue::Row& row : m_service->Queue().Read().rows)
            before[row.key] = row.record.job.sourcePath;
        const QStringList rows = select.split(u',');
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(m_list, rows[0].toInt()));
        for (int i = 1; i < rows.size(); ++i)
            QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              RowPoint(m_list, rows[i].toInt()));
        QWidget* viewport = m_list->viewport();
        const QPoint start = RowPoint(m_list, rows[0].toInt());
        const QPoint end = dropRow >= 0 ? RowPoint(m_list, dropRow) : QPoint(start.x(), -40);
        SendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // A 12-pixel move with the button held starts the drag. The drag image is one row high per
        // selected row, so two rows make an image two kRowHeight tall.
        SendMouse(viewport, QEvent::MouseMove, start + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(m_list->m_dragging, 1);
        QVERIFY(m_list->m_dragImageWindow && m_list->m_dragImageWindow->isVisible());
        QCOMPARE(m_list->m_dragImage.height(), rows.size() * CRixoListCtrl::kRowHeight);
        SendMouse(viewport, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        if (dropRow >= 0)
            QCOMPARE(m_list->m_dropIndex, dropRow);
        SendMouse(viewport, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        // The release ends the drag and destroys the drag image window.
        QCOMPARE(m_list->m_dragging, 0);
        QVERIFY(!m_list->m_dragImageWindow);
        QCOMPARE(Order(), order);
        QCOMPARE(Selected(), selected);
        for (const CConvertQueue::Row& row : m_service->Queue().Read().rows)
            QCOMPARE(row.record.job.sourcePath, before[row.key]);
    }

    // Dragging a block onto the last visible row scrolls the list a row at
    // a time (every 700 ms) while the pointer stays there; the drop then
    // lands below the first page.
    void dragScrollsAtTheEdge()
    {
        // Adding thirty rows scrolled to the last one. Each wheel turn of 1200 (ten notches) must
        // reduce the scroll value, or the loop would never end.
        Fill(30);
        // Adding showed the last row; back to the top by the mouse wheel.
        while (m_list->verticalScrollBar()->value() > 0) {
            const int before = m_list->verticalScrollBar()->value();
            TurnWheel(m_list->viewport(), 120 * 10);
            QVERIFY2(m_list->verticalScrollBar()->value() < before, "the mouse wheel does not scroll the list");
        }
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(m_list, 0));
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(m_list, 1));
        QWidget* viewport = m_list->viewport();
        // The number of whole visible rows. The test needs fewer than 30 so that there is
        // something left to scroll to.
        const int page = m_list->RowsPerPage();
        QVERIFY(page < 30);
        const QPoint start = RowPoint(m_list, 1);
        const QPoint edge = RowPoint(m_list, page - 1);
        SendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        SendMouse(viewport, QEvent::MouseMove, start + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
        SendMouse(viewport, QEvent::MouseMove, edge, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(m_list->m_dropIndex, page - 1);
        // Hovering over the last visible row arms the 700 ms scroll timer, but the list has not
        // scrolled yet.
        QVERIFY(m_list->m_dragScrollTimer.isActive());
        QCOMPARE(m_list->m_dragScrollTimer.interval(), 700);
        QCOMPARE(m_list->verticalScrollBar()->value(), 0);
        // Waits up to 20 seconds for at least two rows of scrolling, so the drop index moves past
        // page - 1.
        QTRY_VERIFY_WITH_TIMEOUT(m_list->verticalScrollBar()->value() >= 2, 20000);
        const int dropRow = m_list->m_dropIndex;
        QVERIFY(dropRow > page - 1);
        // The name at the drop index is taken before the release, because the release reorders the
        // rows and row numbers change.
        const QString dropName = Names()[dropRow];
        QVERIFY(!uitest::SaveScreen(m_window.get(), QStringLiteral("queue_list_drag")).isEmpty());
        SendMouse(viewport, QEvent::MouseButtonRelease, edge, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!m_list->m_dragScrollTimer.isActive());
        const QStringList names = Names();
        const int at = names.indexOf(dropName);
        // f0 and f1 now follow the drop row's file in their original order, and they are the
        // selected rows.
        QCOMPARE(names.mid(at + 1, 2), (QStringList{"f0.mp4", "f1.mp4"}));
        QCOMPARE(Selected(), QStringLiteral("%1,%2").arg(at + 1).arg(at + 2));
    }

    // Remove and Remove All leave rows that are converting, paused or
    // starting in the queue; Cancel in the question changes nothing.
    void removeIsGuarded()
    {
        // Row 0 is converting. Row 1 uses PutRow's default state.
        PutRow(m_service.get(), 9001, File("a.mp4"), JobStatus_Converting, JobState_Converting);
        PutRow(m_service.get(), 9002, File("b.mp4"));
        m_list->RebuildQueueRows();
        // Remove All leaves both rows in the queue.
        m_list->RemoveAllItems();
        QCOMPARE(m_service->Queue().RowCount(), 2);
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(m_list, 0));
        // With the converting row selected, removal is not allowed, and Delete does nothing.
        QVERIFY(!m_list->CanRemoveSelected());
        QTest::keyClick(m_list, Qt::Key_Delete);
        QCOMPARE(m_service->Queue().RowCount(), 2);
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(m_list, 1));
        // Row 1 can be removed, but Delete asks first. Cancel keeps it, and OK removes it, leaving
        // one row.
        m_prompter.answer = IDCANCEL;
        QTest::keyClick(m_list, Qt::Key_Delete);
        QCOMPARE(m_service->Queue().RowCount(), 2);
        QCOMPARE(m_prompter.shown.last().text,
                 QStringLiteral("Are you sure you want to remove the selected videos from the list?"));
        m_prompter.answer = IDOK;
        QTest::keyClick(m_list, Qt::Key_Delete);
        QCOMPARE(m_service->Queue().RowCount(), 1);
    }

    // The queue with a row in every state, as the user sees it.
    void renderStates()
    {
        // One row per status and state. done and total go into seconds, and elapsed goes into both
        // the elapsed and the remaining ticks.
        struct Row {
            const char* name;
            int status;
            int state;
            int done;
            int total;
            int elapsed;
        };
        const Row rows[] = {
            {"waiting.mp4", JobStatus_Waiting, JobState_Queued, 0, 0, 0},
            {"converting.mkv", JobStatus_Converting, JobState_Converting, 45, 90, 6 * 75},
            {"dvd.VOB", JobStatus_Converting, JobState_Converting, 10, 90, 6 * 20},
            {"paused.avi", JobStatus_Paused, JobState_Paused, 30, 90, 6 * 50},
            {"completed.mov", JobStatus_Completed, JobState_Finished, 90, 90, 6 * 130},
            {"failed.flv", JobStatus_Failed, JobState_Failed, 3, 90, 6 * 4},
            {"stopped.wmv", JobStatus_Stopped, JobState_Stopped, 12, 90, 6 * 9},
            {"new.webm", JobStatus_None, JobState_Idle, 0, 0, 0},
        };
        uint32_t key = 9001;
        for (const Row& r : rows) {
            PutRow(m_service.get(), key, File(QString::fromLatin1(r.name)), r.status, r.state);
            // PutRow only sets the status and state, so progress and times are filled in
            // afterwards through ModifyRow.
            m_service->ModifyRow(key, [&](ListFile_Process& p) {
                p.job.secondsDone = r.done;
                p.job.totalSeconds = r.total;
                p.job.elapsedTicks = r.elapsed;
                p.job.remainingTicks = r.elapsed;
            });
            ++key;
        }
        m_list->RebuildQueueRows();
        // Selects the paused row, so the screenshot also shows a selected row.
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, RowPoint(m_list, 3));
        auto text = [this](int row, int column) { return m_list->Model()->index(row, column).data().toString(); };
        // 6 * 75 = 450 ticks display as 00:01:15, that is 75 seconds.
        QCOMPARE(text(1, CQueueModel::ColElapsed), QStringLiteral("00:01:15"));
        // The .VOB row shows N/A for remaining time even though its ticks are set. The completed
        // row shows 00:00:00 remaining despite its 780 ticks. The failed row shows no elapsed
        // time.
        QCOMPARE(text(2, CQueueModel::ColRemaining), QStringLiteral("N/A"));
        QCOMPARE(text(4, CQueueModel::ColRemaining), QStringLiteral("00:00:00"));
        QCOMPARE(text(5, CQueueModel::ColElapsed), QString());
        QCOMPARE(text(0, CQueueModel::ColNumber), QStringLiteral("1"));
        QVERIFY(!uitest::SaveScreen(m_window.get(), QStringLiteral("queue_list")).isEmpty());
    }
};

// QTEST_MAIN builds the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(QueueListTest)
#include "QueueListTest.moc"
