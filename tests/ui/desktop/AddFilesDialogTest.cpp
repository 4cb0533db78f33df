// The open-file dialog of Add Video Files: where it opens, the first time
// and after files were chosen with it, also in a later run.
#include "uisupport/UiTestEnv.h"
#include "core/RegValues.h"
#include "ui/desktop/CRavixFileDialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace uitest;

namespace {

const QStringList kFilters{QStringLiteral("Supported Video Formats (*.mp4 *.avi)"), QStringLiteral("All Files (*)")};

QString StartOf(CRavixFileDialog& dialog)
{
    return dialog.directory().absolutePath();
}

// Opens the dialog (the program's own widgets, not the desktop's) and lets
// `user` act on its file name field.
void RunDialog(CRavixFileDialog& dialog, const std::function<void(QLineEdit*)>& user)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    user(edit);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 10000);
}

}  // namespace

class AddFilesDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        uitest::SafeHome();
        QVERIFY(m_dir.isValid());
    }

    void opensInHomeThenInTheFolderLastUsed()
    {
        const QString settingsFile = OpenProductKey()->fileName();
        QFile::remove(settingsFile);
        // The first time: the user's home folder, not the working folder.
        QVERIFY(QDir::currentPath() != QDir::homePath());
        {
            CRavixFileDialog first(kFilters);
            QCOMPARE(StartOf(first), QDir::homePath());
        }

        // Two files chosen in a folder: the next dialog opens there.
        const QString videos = m_dir.path() + QStringLiteral("/My Videos");
        TouchFile(videos + QStringLiteral("/a.mp4"));
        TouchFile(videos + QStringLiteral("/b.avi"));
        {
            CRavixFileDialog dialog(kFilters);
            RunDialog(dialog, [&](QLineEdit* edit) {
                QTest::keyClicks(edit, videos + QStringLiteral("/a.mp4"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.selectedFiles(), QStringList{videos + QStringLiteral("/a.mp4")});
        }
        {
            CRavixFileDialog next(kFilters);
            QCOMPARE(StartOf(next), videos);
        }

        // Browsing elsewhere and cancelling keeps the folder.
        {
            CRavixFileDialog dialog(kFilters);
            dialog.setDirectory(m_dir.path());
            RunDialog(dialog, [](QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Escape); });
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        {
            CRavixFileDialog next(kFilters);
            QCOMPARE(StartOf(next), videos);
        }

        // The folder is in the user's settings file, where a later run reads
        // it: a copy of the file read afresh holds it beside the settings.
        const QString copy = m_dir.path() + QStringLiteral("/copy.conf");
        QFile::remove(copy);
        QVERIFY(QFile::copy(settingsFile, copy));
        {
            QSettings later(copy, QSettings::IniFormat);
            QCOMPARE(later.value(QStringLiteral("Tovo/Add Files Folder")).toString(), videos);
        }

        // A folder that is gone: the home folder again.
        QVERIFY(QDir(videos).removeRecursively());
        CRavixFileDialog afterRemoval(kFilters);
        QCOMPARE(StartOf(afterRemoval), QDir::homePath());
    }
};

QTEST_MAIN(AddFilesDialogTest)
#include "AddFilesDialogTest.moc"
