#include "uisupport/TestSeams.h"
#include "uisupport/WindowSession.h"
#include "uisupport/UiTestEnv.h"
#include "core/CQuillexApp.h"
#include "ui/mainwindow/COutputDirHistory.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace uitest;

// The output-folder combo as the main window holds it, with its history.
class OutputDirHistoryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CQuillexApp> m_app;
    std::unique_ptr<QComboBox> m_combo;
    std::unique_ptr<COutputDirHistory> m_history;
    FakeChooser m_chooser;

    // Start-up: load with an empty first entry, then make the fallback
    // folder known.
    void StartUp(const QString& defaultDirectory)
    {
        m_history.reset();
        m_combo.reset();
        QString appData;
        if (m_app)
            appData = m_app->m_appDataDir;
        m_app.reset(MakeTestApp());
        if (!appData.isEmpty())
            m_app->m_appDataDir = appData;
        m_app->m_defaultDirectory = defaultDirectory;
        m_combo = std::make_unique<QComboBox>();
        m_combo->resize(400, 24);
        m_history = std::make_unique<COutputDirHistory>(m_app.get(), m_combo.get());
        m_history->SetFolderChooser(&m_chooser);
        m_history->LoadOutputDirHistory(m_app->m_outputDirHistory, QString());
        m_history->SetOutputDirectory(m_app->m_defaultOutputDir);
        m_combo->show();
    }
    QStringList Folders() const { return m_app->m_outputDirHistory.mid(0, m_app->m_outputDirHistory.size() - 2); }
    void WriteHistory(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(m_history->HistoryFilePath()).path());
        QFile file(m_history->HistoryFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadHistory() const
    {
        QFile file(m_history->HistoryFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The user opens the drop-down list and clicks an entry.
    void Pick(int index)
    {
        m_combo->showPopup();
        QAbstractItemView* view = m_combo->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QRect rect = view->visualRect(m_combo->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_VERIFY(!view->window()->isVisible());
    }
    void PickBrowse() { Pick(m_combo->count() - 2); }
    void CheckShownIsUsed() const { QCOMPARE(m_combo->currentText(), m_history->m_outputDir); }

private slots:
    void init()
    {
        m_app.reset();
        m_chooser = FakeChooser();
        QDir(uitest::SafeHome() + QStringLiteral("/data/Ravix Video Converter/History")).removeRecursively();
    }
    void cleanup()
    {
        m_history.reset();
        m_combo.reset();
        m_app.reset();
    }

    void firstRun()
    {
        StartUp(QString());
        QCOMPARE(m_app->m_outputDirHistory,
                 (QStringList{m_app->m_defaultOutputDir, QStringLiteral("IDS_BROWSE"), QStringLiteral("IDS_CLEAR")}));
        QCOMPARE(m_combo->itemText(1), QStringLiteral("Browse..."));
        QCOMPARE(m_combo->itemText(2), QStringLiteral("Clear History"));
        QCOMPARE(m_history->m_outputDir, m_app->m_defaultOutputDir);
        CheckShownIsUsed();
        QVERIFY(m_app->m_defaultDirectory.isEmpty());
    }

    // Folders browsed to are kept across a restart, newest first, also one
    // whose name is 400 bytes long (as long as a worker takes, in characters
    // other than ASCII); the file is UTF-8 with CR LF.
    void keptAcrossRestart()
    {
        StartUp(QString());
        const QString first = uitest::SafeHome() + QStringLiteral("/Videos/Ausgabe Ü");
        QString longName = uitest::SafeHome() + u'/';
        while (longName.toUtf8().size() < 400)
            longName += QStringLiteral("ä");
        m_chooser.folder = first;
        PickBrowse();
        QCOMPARE(m_chooser.lastTitle, QStringLiteral("Select Your Directory"));
        m_chooser.folder = longName;
        PickBrowse();
        QCOMPARE(m_history->m_outputDir, longName);
        CheckShownIsUsed();
        QCOMPARE(Folders(), (QStringList{longName, first, m_app->m_defaultOutputDir}));
        QCOMPARE(m_history->SaveOutputDirHistory(m_app->m_outputDirHistory), 1);
        QVERIFY(
            ReadHistory().startsWith((longName + QStringLiteral("\r\n") + first + QStringLiteral("\r\n")).toUtf8()));

        StartUp(m_app->m_defaultDirectory);
        QCOMPARE(Folders(), (QStringList{longName, first, m_app->m_defaultOutputDir}));
        QCOMPARE(m_history->m_outputDir, longName);
        CheckShownIsUsed();

        // Cancelling the browser puts the selection back on the current folder.
        m_chooser.accept = false;
        PickBrowse();
        QCOMPARE(m_combo->currentIndex(), 0);
        CheckShownIsUsed();
    }

    // A folder in which even the shortest output name ("x" and the
    // profile's extension) would be too long for a worker is refused when it
    // is named, through Browse or the list, with a message naming it and
    // the limit; the folder used stays. One character less is taken.
    void refusesFolderTooLongForAWorker()
    {
        StartUp(QString());
        FakePrompter prompter;
        m_history->SetPrompter(&prompter);
        m_app->m_currentProfile.fileExt = QStringLiteral("MP4");
        const QString used = m_history->m_outputDir;
        QString tooLong = uitest::SafeHome() + u'/';
        tooLong += QString(250 - tooLong.size(), u'o');  // + "/x.mp4" is 256 characters
        const QString message =
            QStringLiteral(
                "This output folder cannot be used, since the path of a converted file in it would be "
                "longer than 255 characters: ") +
            tooLong;

        m_chooser.folder = tooLong;
        PickBrowse();
        QCOMPARE(m_history->m_outputDir, used);
        CheckShownIsUsed();
        QVERIFY(!Folders().contains(tooLong));
        QCOMPARE(prompter.Texts(), QStringList{message});
        QCOMPARE(prompter.shown[0].icon, int(IPrompter::Exclamation));

        // A folder of the history file that is too long.
        prompter.shown.clear();
        m_app->m_outputDirHistory.insert(0, tooLong);
        m_history->FillOutputDirCombo();
        Pick(0);
        QCOMPARE(m_history->m_outputDir, used);
        CheckShownIsUsed();
        QCOMPARE(prompter.Texts(), QStringList{message});

        prompter.shown.clear();
        m_chooser.folder = tooLong.chopped(1);
        PickBrowse();
        QCOMPARE(m_history->m_outputDir, tooLong.chopped(1));
        CheckShownIsUsed();
        QVERIFY(prompter.shown.isEmpty());
    }

    // A damaged line neither stops the reading nor wipes the history; a
    // folder too long to be used (not even "x." fits a worker's path in it)
    // is passed over as well and is not saved back, and one a character
    // shorter is kept.
    void corruptFileKeepsTheRest()
    {
        StartUp(QString());
        QByteArray garbage(5000, '\xff');
        garbage[100] = '\0';
        const QByteArray longLine(600, 'L');
        const QByteArray usable = '/' + QByteArray(251, 'U');  // + "/x." is 255 characters
        const QByteArray unusable = '/' + QByteArray(252, 'N');
        WriteHistory("/videos/a\r\n" + garbage + "\r\n/videos/b\r\n\r\n/" + longLine + "\n" + unusable + "\r\n" +
                     usable + "\r\n");
        StartUp(QString());
        QCOMPARE(Folders(),
                 (QStringList{m_app->m_defaultOutputDir, "/videos/a", "/videos/b", "", QString::fromLatin1(usable)}));
        QCOMPARE(m_history->SaveOutputDirHistory(m_app->m_outputDirHistory), 1);
        QVERIFY(ReadHistory().contains("/videos/b\r\n"));
        QVERIFY(ReadHistory().contains(usable + "\r\n"));
        QVERIFY(!ReadHistory().contains(longLine));
        QVERIFY(!ReadHistory().contains(unusable));
    }

    // "Default Directory" naming a folder that is not listed: the folder
    // shown is the fallback folder, and it is the one used.
    void shownFolderIsUsed()
    {
        StartUp(QString());
        WriteHistory("/videos/x\r\n" + m_app->m_defaultOutputDir.toUtf8() + "\r\n");
        StartUp(QStringLiteral("/videos/gone"));
        QCOMPARE(m_history->m_outputDir, m_app->m_defaultOutputDir);
        CheckShownIsUsed();

        // Picking a listed folder makes it the folder used.
        QSignalSpy focus(m_history.get(), &COutputDirHistory::FocusQueueList);
        Pick(0);
        QCOMPARE(m_history->m_outputDir, QStringLiteral("/videos/x"));
        QCOMPARE(m_app->m_defaultDirectory, QStringLiteral("/videos/x"));
        CheckShownIsUsed();
        QCOMPARE(focus.size(), 1);
    }

    // Clearing leaves only the fallback folder, selected and used; the file
    // is empty until the next save.
    void clear()
    {
        StartUp(QString());
        WriteHistory("/videos/x\r\n/videos/y\r\n" + m_app->m_defaultOutputDir.toUtf8() + "\r\n");
        StartUp(QStringLiteral("/videos/y"));
        QCOMPARE(m_history->m_outputDir, QStringLiteral("/videos/y"));
        Pick(m_combo->count() - 1);
        QCOMPARE(Folders(), QStringList{m_app->m_defaultOutputDir});
        QCOMPARE(m_history->m_outputDir, m_app->m_defaultOutputDir);
        CheckShownIsUsed();
        QCOMPARE(ReadHistory(), QByteArray());
    }
};

QTEST_MAIN(OutputDirHistoryTest)
#include "OutputDirHistoryTest.moc"
