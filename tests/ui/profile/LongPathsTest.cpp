// Windows that show a stored path or text, opened with 5,000-character paths
// (output folder, folder history, sound path, a queued file's paths): each
// fits on a 1280 x 800 screen with its buttons inside, a long path is shown
// cut and whole in a tip, and every value comes back unchanged.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "common/ThreadLib.h"
#include "core/CQuillexApp.h"
#include "core/RegValues.h"
#include "ui/controls/CComboTipWindow.h"
#include "ui/notices/CConversionNotification.h"
#include "ui/queue/CFilePropertyDlg.h"
#include "ui/options/COptionsDlg.h"
#include "ui/profile/COutputProfileDlg.h"
#include "ui/queue/CShowLogDlg.h"
#include "ui/controls/CTTComboBox.h"
#include "ui/options/CTabCompletion.h"
#include "uisupport/UiTestEnv.h"

namespace {

using uitest::LongPath;

// Length in characters of every long path and name; it is far wider than any window, so a field
// that grew to fit its text would fail the fit check.
constexpr int kLength = 5000;
// The screen each window is held to; Misfit compares against this size, not the test machine's
// real screen.
const QSize kScreen(1280, 800);

// A file name of `length` characters with no folder in it.
QString LongName(const QString& suffix, int length = kLength)
{
    // Pads with 'n' so the suffix ends the name and the total is exactly length characters; for
    // example, ".wav" with 5000 gives 4996 'n' characters followed by ".wav".
    return QString(length - suffix.size(), u'n') + suffix;
}

// Empty when `window` fits the screen and every button lies inside it, shown.
QString Misfit(QWidget* window, const QList<QPushButton*>& buttons)
{
    // frameGeometry covers the title bar and borders of a shown window, while size() covers only
    // the client area; expandedTo keeps the larger of each, so a window without a frame yet is
    // still measured.
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    if (size.width() > kScreen.width() || size.height() > kScreen.height())
        return QStringLiteral("%1x%2 is larger than the screen").arg(size.width()).arg(size.height());
    // Returns on the first problem found, so the message names only that one; an empty button list
    // checks only the size.
    for (QPushButton* button : buttons) {
        // A null pointer, which Button returns when no child has the name, fails the same way as a
        // hidden button.
        if (!button || !button->isVisible())
            return QStringLiteral("a button is missing or hidden");
        // mapTo carries the button's origin through every parent into window coordinates, so
        // buttons nested in tabs or layouts are placed correctly; the whole rectangle must lie
        // inside the window.
        const QRect place(button->mapTo(window, QPoint(0, 0)), button->size());
        if (!window->rect().contains(place))
            return QStringLiteral("\"%1\" lies outside the window").arg(button->text());
    }
    return {};
}

QPushButton* Button(QWidget* window, const char* name)
{
    // Searches all descendants by object name and gives null when none matches.
    return window->findChild<QPushButton*>(QLatin1String(name));
}

// What a tip shows, as one text again.
QString Joined(const QString& tip)
{
    // A tip may break a long path over several lines; removing the newlines lets the tip be
    // compared with the single stored value.
    return QString(tip).remove(u'\n');
}

}  // namespace

class LongPathsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test function.
    void initTestCase() { ThreadLibInit(); }
    void init()
    {
        // init runs before every test function and every data row, so queued answers from an
        // earlier row are never consumed by the next one.
        uitest::ForgetPendingAnswers();
        // The stored settings are wiped so LoadSettings in each row starts from defaults, not from
        // values saved by an earlier row.
        auto store = OpenProductKey();
        store->clear();
        // Writes the cleared store out before the next application object reads it.
        store->sync();
    }

    // The options dialog with long folders in the history and the settings
    // and a long sound path: it fits, OK and Cancel are on it, the fields
    // keep the whole paths, and OK stores them unchanged (also through a
    // restart).
    void optionsDialog_data()
    {
        // Each column turns one value into its long form; single-value rows show which value
        // breaks the dialog, and the last row combines them all.
        QTest::addColumn<bool>("longFolder");
        QTest::addColumn<bool>("longHistory");
        QTest::addColumn<bool>("longSoundFolder");
        QTest::addColumn<bool>("longSoundName");
        QTest::newRow("output folder") << true << false << false << false;
        QTest::newRow("history entries") << false << true << false << false;
        QTest::newRow("sound folder") << false << false << true << false;
        QTest::newRow("sound file name") << false << false << false << true;
        QTest::newRow("all at once") << true << true << true << true;
    }
    void optionsDialog()
    {
        QFETCH(bool, longFolder);
        QFETCH(bool, longHistory);
        QFETCH(bool, longSoundFolder);
        QFETCH(bool, longSoundName);
        auto app = uitest::MakeProfileApp();
        app->LoadSettings();
        app->SetLanguageFile(QStringLiteral("English"));
        // A short folder is the application's default, so the history below holds the default only
        // once.
        const QString folder = longFolder ? LongPath(QStringLiteral("/srv/out")) : app->m_defaultOutputDir;
        QStringList history{folder};
        if (longHistory)
            history << LongPath(QStringLiteral("/srv/first")) << LongPath(QStringLiteral("/srv/second"));
        if (folder != app->m_defaultOutputDir)
            history << app->m_defaultOutputDir;
        // The two keys close the history; OK must store the list with them in the same place, or
        // the compare after OK fails.
        history << QStringLiteral("IDS_BROWSE") << QStringLiteral("IDS_CLEAR");
        app->m_outputDirHistory = history;
        const QString soundFolder =
            longSoundFolder ? LongPath(QStringLiteral("/srv/sounds")) : QStringLiteral("/srv/sounds");
        const QString soundName = longSoundName ? LongName(QStringLiteral(".wav")) : QStringLiteral("done.wav");
        // The full stored value; the edit shows only soundName, while the folder stays in
        // m_soundPath.
        const QString sound = soundFolder + u'/' + soundName;
        app->m_soundPath = sound;

        COptionsDlg dlg(app.get(), nullptr, folder);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Every tab is checked, since any page's content could widen the dialog and push OK or
        // Cancel off it.
        for (int page = 0; page < dlg.Tabs()->count(); ++page) {
            dlg.Tabs()->setCurrentIndex(page);
            const QString misfit = Misfit(&dlg, {Button(&dlg, "OkButton"), Button(&dlg, "CancelButton")});
            QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
        }
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("FolderCombo"));
        auto* soundEdit = dlg.findChild<QLineEdit*>(QStringLiteral("SoundEdit"));
        QCOMPARE(combo->currentText(), folder);
        QCOMPARE(soundEdit->text(), soundName);
        QCOMPARE(Joined(soundEdit->toolTip()), soundName);
        // Only the row with every value long saves a picture.
        if (longFolder && longHistory && longSoundFolder && longSoundName)
            QVERIFY(!uitest::SaveScreen(&dlg, QStringLiteral("options_long_paths")).isEmpty());

        QTest::mouseClick(Button(&dlg, "OkButton"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(app->m_defaultDirectory, folder);
        QCOMPARE(app->m_soundPath, sound);
        QCOMPARE(app->m_outputDirHistory, history);

        // The program's exit stores the rest; a restart reads both back.
        app->SaveSettings();
        // A second application reads the same store, which init cleared only before this row
        // began.
        auto restarted = uitest::MakeProfileApp();
        restarted->LoadSettings();
        QCOMPARE(restarted->m_soundPath, sound);
        if (longFolder)
            QCOMPARE(restarted->m_defaultDirectory, folder);
    }

    // A long folder in the options dialog's list and on its face: cut with an
    // ellipsis in the list, whole in a tip that stays on the screen.
    void optionsFolderTip()
    {
        auto app = uitest::MakeProfileApp();
        const QString folder = LongPath(QStringLiteral("/srv/out"));
        app->m_outputDirHistory = {folder, app->m_defaultOutputDir, QStringLiteral("IDS_BROWSE"),
                                   QStringLiteral("IDS_CLEAR")};
        COptionsDlg dlg(app.get(), nullptr, folder);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Tabs()->setCurrentIndex(2);
        auto* combo = dlg.findChild<CTTComboBox*>(QStringLiteral("FolderCombo"));
        QVERIFY(combo);
        QWidget* edit = combo->lineEdit();
        // Two moves a few pixels apart deliver a real move event over the edit, which is what
        // shows the tip.
        QTest::mouseMove(edit, QPoint(10, edit->height() / 2));
        QTest::mouseMove(edit, QPoint(12, edit->height() / 2));
        CComboTipWindow* tip = combo->TipWindow();
        QVERIFY(tip);
        // The tip appears after a hover delay, so up to five seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 5000);
        QCOMPARE(Joined(tip->Text()), folder);
        const QRect screen = edit->screen()->availableGeometry();
        // Here the tip is held to the available area of the edit's actual screen.
        QVERIFY2(screen.contains(tip->geometry()), "the tip reaches past the screen");

        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        // The popup list sits in its own top-level container; that container's width is what must
        // not exceed the screen.
        QWidget* list = combo->view()->window();
        QVERIFY(list->width() <= screen.width());
        QVERIFY(!uitest::SaveScreen(list, QStringLiteral("options_long_paths_list")).isEmpty());
        combo->hidePopup();
    }

    // The other windows that show a stored path or text.
    void otherWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("file properties") << QStringLiteral("properties");
        QTest::newRow("conversion log") << QStringLiteral("log");
        QTest::newRow("output profile chooser") << QStringLiteral("chooser");
        QTest::newRow("completion notice") << QStringLiteral("notice");
    }
    void otherWindows()
    {
        QFETCH(QString, window);
        auto app = uitest::MakeProfileApp();
        app->m_defaultDirectory = LongPath(QStringLiteral("/srv/out"));
        app->m_soundPath = LongPath(QStringLiteral("/srv/sounds")) + QStringLiteral("/done.wav");
        const QString source = LongPath(QStringLiteral("/srv/videos")) + QStringLiteral("/clip.avi");
        const QString output = LongPath(QStringLiteral("/srv/out")) + QStringLiteral("/clip.mp4");

        // Owns the window, so it is destroyed when the test function returns, including an early
        // return from a failed check.
        std::unique_ptr<QWidget> shown;
        QList<QPushButton*> buttons;
        // Per-window checks run after the fit check; the chooser row sets none, so the call below
        // is skipped.
        std::function<void()> checkValues;
        if (window == QLatin1String("properties")) {
            auto* dlg = new CFilePropertyDlg(nullptr);
            dlg->m_sourcePath = source;
            dlg->m_outputPath = output;
            dlg->m_jobStatus = 2;
            shown.reset(dlg);
            buttons = {dlg->OkButton()};
            // dlg is captured as a raw pointer; it stays valid because shown owns it until the
            // function returns.
            checkValues = [dlg, source, output] {
                QCOMPARE(dlg->ValueText(1060), source);
                QCOMPARE(dlg->ValueText(1062), output);
                const QList<QLineEdit*> edits = dlg->findChildren<QLineEdit*>();
                // Exactly two line edits are expected, and each tip must rejoin to its edit's
                // text.
                QCOMPARE(edits.size(), 2);
                for (QLineEdit* edit : edits)
                    QCOMPARE(Joined(edit->toolTip()), edit->text());
            };
        } else if (window == QLatin1String("log")) {
            auto* dlg = new CShowLogDlg;
            dlg->m_logPath = output + QStringLiteral(".log");
            shown.reset(dlg);
            buttons = {dlg->OkButton()};
            // The log window must leave its path unchanged once shown.
            checkValues = [dlg, output] { QCOMPARE(dlg->m_logPath, output + QStringLiteral(".log")); };
        } else if (window == QLatin1String("chooser")) {
            auto* dlg = new COutputProfileDlg(app.get());
            shown.reset(dlg);
            // The chooser takes its values from app, whose default directory and sound path are
            // long.
            buttons = {Button(dlg, "OkButton"), Button(dlg, "CancelButton")};
        } else {
            auto* notice = new CConversionNotification(nullptr);
            const QString name = LongName(QStringLiteral(".mp4"));
            notice->SetFileName(name);
            shown.reset(notice);
            checkValues = [notice, name] {
                auto* label = notice->findChild<QLabel*>(QStringLiteral("NotificationFileName"));
                // U+2026 is the horizontal ellipsis: the label must show the name cut short, and
                // the cut text must fit within the label's contents area.
                QVERIFY(label->text().contains(QChar(0x2026)));
                QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
                QCOMPARE(Joined(label->toolTip()), name);
            };
        }
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        const QString misfit = Misfit(shown.get(), buttons);
        QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
        if (checkValues)
            checkValues();
        QVERIFY(!uitest::SaveScreen(shown.get(), QStringLiteral("long_paths_") + window).isEmpty());
        // Showing any of these windows must leave the application's default directory unchanged.
        QCOMPARE(app->m_defaultDirectory, LongPath(QStringLiteral("/srv/out")));
        shown->close();
    }
};

// Generates main, which creates the application object before the tests run; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(LongPathsTest)
#include "LongPathsTest.moc"
