// Every message that names a user's path or file, shown by the real window
// with paths of 5,000 characters (and as many names as a message lists):
// the box fits a 1280 x 800 screen with its buttons on it, a long name is cut
// in the middle with an ellipsis, the whole text is in the tip of the
// message, and a click on OK closes the box. The output-folder history
// drops a line too long to be used when it is read, so it is not saved back.
#include "uisupport/QueueRows.h"
#include "uisupport/UiTestEnv.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "common/JobCodes.h"
#include "core/CQuillexApp.h"
#include "ui/language/LangFormat.h"
#include "ui/controls/ArtPaths.h"
#include "ui/mainwindow/COutputFolder.h"
#include "ui/options/COptionsDlg.h"
#include "ui/options/COptionsFileChooser.h"
#include "ui/queue/JobBlockPath.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CRixoListCtrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using namespace uitest;

namespace {

const QSize kScreen(1280, 800);
const QChar kEllipsis(0x2026);

// A text as one line again, without the break opportunities of a label.
QString Joined(QString text)
{
    return text.remove(u'\n').remove(QChar(0x200B));
}

// What the user saw in a box and how it went.
struct Seen {
    bool answered = false;
    QString misfit;  // empty when the box fits and its buttons are on it
    QString shown;   // the message as shown
    QString tip;     // the tip of the message
    QSize size;
    QRect tipPlace;  // where the tip showed, when the test rested on the text
};

// The label of a box that shows its message.
QLabel* MessageLabel(QWidget* box)
{
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("messageText")))
        return label;
    return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

// Empty when `box` fits the screen and every button it shows lies on it.
QString Misfit(QWidget* box)
{
    const QSize size = box->frameGeometry().size().expandedTo(box->size());
    if (size.width() > kScreen.width() || size.height() > kScreen.height())
        return QStringLiteral("%1x%2 is larger than the screen").arg(size.width()).arg(size.height());
    const QRect screen = box->screen()->availableGeometry();
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        const QRect place(button->mapTo(box, QPoint(0, 0)), button->size());
        if (!box->rect().contains(place))
            return QStringLiteral("\"%1\" lies outside the box").arg(button->text());
        if (!screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
            return QStringLiteral("\"%1\" lies off the screen").arg(button->text());
    }
    return CutOffButton(box);
}

// The tip window that shows now, if any.
QWidget* ShownTip()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible())
            return window;
    return nullptr;
}

// Answers the next box: looks at it, renders it into `screen`, and clicks
// its default button (OK). With `restOnText` the mouse first rests on the
// message until its tip shows (rendered into `screen` + "_tip").
std::shared_ptr<Seen> AnswerNextBox(const QString& screen, bool restOnText = false)
{
    auto seen = std::make_shared<Seen>();
    OnNextModal([seen, screen, restOnText](QWidget* box) {
        seen->answered = true;
        seen->size = box->size();
        seen->misfit = Misfit(box);
        if (QLabel* label = MessageLabel(box)) {
            seen->shown = label->text();
            seen->tip = label->toolTip();
        }
        SaveScreen(box, screen);
        if (restOnText) {
            // The event the application sends when the mouse rests on a
            // widget.
            QLabel* label = MessageLabel(box);
            const QPoint at(10, 10);
            QTest::mouseMove(label, at);
            QHelpEvent rest(QEvent::ToolTip, at, label->mapToGlobal(at));
            QApplication::sendEvent(label, &rest);
            if (QTest::qWaitFor([] { return ShownTip() != nullptr; }, 5000)) {
                seen->tipPlace = ShownTip()->frameGeometry();
                SaveScreen(ShownTip(), screen + QStringLiteral("_tip"));
            }
        }
        QPushButton* ok = nullptr;
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->isVisible() && (button->isDefault() || !ok))
                ok = button;
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    return seen;
}

// Chooses the folder set by the test, as the options dialog's browser would.
class OptionsChooser : public COptionsFileChooser {
public:
    QString folder;
    QString ChooseFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return folder; }
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the list and clicks the entry `item` where it shows on the screen
// (its left part: a long entry is wider than the list).
void PickEntry(QComboBox* list, int item)
{
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    const QModelIndex index = view->model()->index(item, list->modelColumn(), view->rootIndex());
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    const QPoint at(rect.left() + 20, rect.center().y());
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

QString HistoryFile()
{
    return ProductFolder() + QStringLiteral("/History/histroy.dat");
}

}  // namespace

class LongPathMessagesTest : public QObject {
    Q_OBJECT

    // The real window with real message boxes; the file choosers, the sound
    // and the address opener are stand-ins.
    static bool Start(WindowSession& s)
    {
        return s.StartForConversions([](CQuillexApp& app) { app.m_unsupportedWarning = 1; });
    }

private slots:
    void initTestCase()
    {
        InitQuillexResources();
        LoadStyleSheet();
    }
    void init()
    {
        ForgetPendingAnswers();
        ClearUserData();
    }

    // A 5,000-character folder in the history file is not offered in the
    // Output Directory list and is gone from the file after the exit; a
    // folder the current profile cannot use but a shorter extension could
    // stays listed, and picking it shows a box that fits and closes with a
    // click on OK.
    void historyDropsLineTooLongToUse()
    {
        const QString usable = SafeHome() + QStringLiteral("/Videos/out");
        QString tooLongForMp4 = SafeHome() + u'/';
        tooLongForMp4 += QString(250 - tooLongForMp4.size(), u'o');  // + "/x.mp4" is 256 characters
        const QString huge = LongPath(SafeHome() + QStringLiteral("/deep"));
        QDir().mkpath(QFileInfo(HistoryFile()).path());
        {
            QFile file(HistoryFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write((usable + QStringLiteral("\r\n") + huge + QStringLiteral("\r\n") + tooLongForMp4 +
                        QStringLiteral("\r\n"))
                           .toUtf8());
        }

        WindowSession s(kAllSeams & ~kPrompter);
        QVERIFY(Start(s));
        auto* combo = s.dlg->findChild<QComboBox*>(QStringLiteral("outputDirCombo"));
        QVERIFY(combo);
        const QStringList items = Items(combo);
        QVERIFY2(!items.contains(huge), "the unusable folder is offered");
        QVERIFY(items.contains(usable));
        QVERIFY(items.contains(tooLongForMp4));
        const QString used = s.dlg->OutputFolder()->OutputDir();

        const auto seen = AnswerNextBox(QStringLiteral("long_path_history_pick"));
        PickEntry(combo, int(items.indexOf(tooLongForMp4)));
        QTRY_VERIFY(seen->answered);
        QVERIFY2(seen->misfit.isEmpty(), qPrintable(seen->misfit));
        QVERIFY(Joined(seen->shown).endsWith(tooLongForMp4));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(s.dlg->OutputFolder()->OutputDir(), used);

        s.Close();
        const QString saved = QString::fromUtf8(ReadFile(HistoryFile()));
        QVERIFY(!saved.contains(huge));
        QVERIFY(saved.contains(usable + QStringLiteral("\r\n")));
        QVERIFY(saved.contains(tooLongForMp4 + QStringLiteral("\r\n")));
    }

    // Each message that can name a user's path or file, as the user gets it.
    void messagesFit_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("output folder, main window Browse") << "browse";
        QTest::newRow("output folder, options dialog Browse") << "options";
        QTest::newRow("source path, Add Files") << "add";
        QTest::newRow("ten source paths, drop") << "drop";
        QTest::newRow("ten pipes with long names, drop") << "pipes";
        QTest::newRow("ten long source names, Start") << "start";
        QTest::newRow("output file gone, Play") << "play";
    }
    void messagesFit()
    {
        QFETCH(QString, way);
        WindowSession s(kAllSeams & ~kPrompter);
        QVERIFY(Start(s));
        const QString tag = QString(way).replace(u' ', u'_');
        QStringList names;  // the names the message is about, whole
        std::shared_ptr<Seen> seen;
        if (way == QLatin1String("browse")) {
            names << LongPath(SafeHome() + QStringLiteral("/out"));
            seen = AnswerNextBox(QStringLiteral("long_path_message_") + tag);
            s.ChooseOutputFolder(names[0]);
        } else if (way == QLatin1String("options")) {
            names << LongPath(SafeHome() + QStringLiteral("/out"));
            OptionsChooser chooser;
            chooser.folder = names[0];
            COptionsDlg options(s.app.get(), &s.dlg->Service(), s.dlg->OutputFolder()->OutputDir(), s.dlg.get());
            options.SetFileChooser(&chooser);
            options.show();
            QVERIFY(QTest::qWaitForWindowExposed(&options));
            ClickTab(options.Tabs(), 2);
            seen = AnswerNextBox(QStringLiteral("long_path_message_") + tag);
            auto* browse = options.findChild<QPushButton*>(QStringLiteral("BrowseFolder"));
            QTest::mouseClick(browse, Qt::LeftButton);
            QTRY_VERIFY(seen->answered);
            options.reject();
        } else if (way == QLatin1String("add")) {
            names << LongPath(SafeHome() + QStringLiteral("/videos")) + QStringLiteral("/clip.mp4");
            seen = AnswerNextBox(QStringLiteral("long_path_message_") + tag);
            s.AddFiles(names);
        } else if (way == QLatin1String("drop")) {
            for (int i = 0; i < 10; ++i)
                names << LongPath(SafeHome() + QStringLiteral("/videos%1").arg(i)) + QStringLiteral("/clip.mp4");
            seen = AnswerNextBox(QStringLiteral("long_path_message_") + tag);
            QVERIFY(DropFiles(s.List()->viewport(), names));
        } else if (way == QLatin1String("pipes")) {
            // A file name has at most 255 bytes: ten pipes with names of 251.
            const QString folder = SafeHome() + QStringLiteral("/pipes");
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            QStringList paths;
            for (int i = 0; i < 10; ++i) {
                names << QString(246, u'p') + QString::number(i) + QStringLiteral(".mp4");
                paths << folder + u'/' + names.last();
                QCOMPARE(::mkfifo(QFile::encodeName(paths.last()).constData(), 0600), 0);
            }
            seen = AnswerNextBox(QStringLiteral("long_path_message_") + tag);
            QVERIFY(DropFiles(s.List()->viewport(), paths));
        } else if (way == QLatin1String("start")) {
            // Sources a worker takes, whose output names in the chosen folder
            // are too long for one.
            const QString folder = SafeHome() + QStringLiteral("/src");
            QStringList paths;
            for (int i = 0; i < 10; ++i) {
                const QString path = folder + u'/' + QString(200, u's') + QString::number(i) + QStringLiteral(".mp4");
                TouchFile(path);
                paths << path;
                names << QFileInfo(path).fileName();
            }
            s.AddFiles(paths);
            QCOMPARE(s.RowCount(), 10);
            QString out = SafeHome() + QStringLiteral("/out/");
            out += QString(120 - out.size(), u'o');
            QDir().mkpath(out);
            s.ChooseOutputFolder(out);
            QCOMPARE(s.dlg->OutputFolder()->OutputDir(), out);
            seen = AnswerNextBox(QStringLiteral("long_path_message_") + tag);
            s.Click("startButton");
        } else {
            // A converted row whose output file is gone.
            names << LongPath(SafeHome() + QStringLiteral("/out")) + QStringLiteral("/clip.mp4");
            const QString source = SafeHome() + QStringLiteral("/videos/clip.avi");
            TouchFile(source);
            PutRow(&s.dlg->Service(), 9001, source, JobStatus_Completed, JobState_Finished, -1, names[0]);
            s.List()->RebuildQueueRows();
            seen = AnswerNextBox(QStringLiteral("long_path_message_") + tag);
            QTest::mouseDClick(s.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(s.List()->columnViewportPosition(CQueueModel::ColName) + 20, 10));
        }
        QTRY_VERIFY(seen->answered);
        QVERIFY2(seen->misfit.isEmpty(), qPrintable(seen->misfit));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Each name is cut in the middle in the message and whole in its tip.
        const QString shown = Joined(seen->shown);
        const QString tip = Joined(seen->tip);
        QVERIFY2(shown.contains(kEllipsis), qPrintable(shown));
        for (const QString& name : names) {
            QVERIFY(!shown.contains(name));
            QVERIFY2(shown.contains(name.left(15)), qPrintable(shown));
            QVERIFY2(shown.contains(name.right(15)), qPrintable(shown));
            QVERIFY(tip.contains(name));
        }
        // The shown message stays a few lines long, whatever the paths.
        QVERIFY2(shown.size() < 1000, qPrintable(QString::number(shown.size())));
    }

    // The names of one message share the room: one path a worker can use is
    // shown whole, two long ones get half each, ten a tenth each and more
    // are left to ", ..."; the whole text has every name shown whole.
    void namesShareTheRoom()
    {
        const QString text = QStringLiteral("Refused: %s");
        const QString usable = LongPath(QStringLiteral("/srv"), 255);
        QCOMPARE(FormatRefusalText(text, 0, {usable}).shown, QStringLiteral("Refused: ") + usable);

        const QStringList two{LongPath(QStringLiteral("/one"), 300), LongPath(QStringLiteral("/two"), 300)};
        const MessageText twoText = FormatRefusalText(text, 0, two);
        QCOMPARE(twoText.whole, QStringLiteral("Refused: ") + two.join(QStringLiteral(", ")));
        QCOMPARE(twoText.shown, QStringLiteral("Refused: ") + ShortenedName(two[0], kMessageNameChars / 2) +
                                    QStringLiteral(", ") + ShortenedName(two[1], kMessageNameChars / 2));

        QStringList eleven;
        for (int i = 0; i < 11; ++i)
            eleven << LongPath(QStringLiteral("/v%1").arg(i));
        const MessageText many = FormatRefusalText(text, 0, eleven);
        QVERIFY(many.shown.endsWith(QStringLiteral(", ...")));
        QCOMPARE(many.shown.count(kEllipsis), 10);
        QVERIFY(many.shown.size() < text.size() + kMessageNameChars + 10 * 2 + 5);
        QCOMPARE(many.whole,
                 QStringLiteral("Refused: ") + eleven.mid(0, 10).join(QStringLiteral(", ")) + QStringLiteral(", ..."));
    }

    // The shortened messages in each language: the output folder refused
    // in the main window (a standard box) and the pipes not added (the
    // program's own box).
    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("German") << "German";
        QTest::newRow("French") << "French";
    }
    void screens()
    {
        QFETCH(QString, language);
        WindowSession s(kAllSeams & ~kPrompter);
        QVERIFY(Start(s));
        ChooseLanguage(s.dlg.get(), language);
        const QString folder = LongPath(SafeHome() + QStringLiteral("/out"));
        auto seen = AnswerNextBox(QStringLiteral("long_path_folder_") + language, true);
        s.ChooseOutputFolder(folder);
        QTRY_VERIFY(seen->answered);
        QVERIFY2(seen->misfit.isEmpty(), qPrintable(seen->misfit));
        QVERIFY(Joined(seen->shown).contains(kEllipsis));
        QVERIFY(Joined(seen->tip).contains(folder));
        // Resting on the text shows the whole message in a tip on the screen.
        QVERIFY(seen->tipPlace.isValid());
        QVERIFY2(seen->tipPlace.height() <= kScreen.height() && seen->tipPlace.width() <= kScreen.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(seen->tipPlace.width()).arg(seen->tipPlace.height())));
        QTRY_VERIFY(!QApplication::activeModalWidget());

        const QString pipes = SafeHome() + QStringLiteral("/pipes-") + language;
        QDir(pipes).removeRecursively();
        QDir().mkpath(pipes);
        const QString pipe = pipes + u'/' + QString(240, u'p') + QStringLiteral(".mp4");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString other = pipes + QStringLiteral("/camera-feed.mp4");
        QCOMPARE(::mkfifo(QFile::encodeName(other).constData(), 0600), 0);
        seen = AnswerNextBox(QStringLiteral("long_path_pipes_") + language);
        QVERIFY(DropFiles(s.List()->viewport(), {pipe, other}));
        QTRY_VERIFY(seen->answered);
        QVERIFY2(seen->misfit.isEmpty(), qPrintable(seen->misfit));
        QVERIFY(Joined(seen->tip).contains(QFileInfo(pipe).fileName()));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(LongPathMessagesTest)
#include "LongPathMessagesTest.moc"
