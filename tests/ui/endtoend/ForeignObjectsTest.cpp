// The job protocol's objects made first by another local user: Start tells
// the user in their language, naming one of them, and nothing is lost; once
// they are gone, the next Start converts. Objects of another user can only be
// made by root (the test makes them as that user would: a file of the shared
// memory folder handed to uid 65534); without root the test is skipped.
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "uisupport/UiTestEnv.h"
#include "common/JobCodes.h"
#include "common/JobProtocol.h"
#include "core/LangString.h"
#include "platform/ObjectName.h"
#include "support/TestClips.h"

#include <QDir>
#include <QFileInfo>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace uitest;

namespace {

constexpr uid_t kOtherUser = 65534;

// The global objects of the job protocol, as this run of the program names
// them; with `guessable`, the names without the part of the run, which any
// user can know beforehand.
QStringList GlobalObjectPaths(bool guessable = false)
{
    QStringList paths;
    const std::pair<NamedObjectKind, const char*> objects[] = {
        {NamedObjectKind::SharedMemory, kJobBlockName},
        {NamedObjectKind::Event, kJobExecEventName},
        {NamedObjectKind::Event, kJobDoneEventName},
        {NamedObjectKind::Mutex, kJobFreeMutexName},
    };
    const std::string run = '.' + NamedObjectRun();
    for (const auto& [kind, name] : objects) {
        std::string sysName = NamedObjectSystemName(kind, name);
        if (guessable)
            sysName.erase(sysName.find(run), run.size());
        paths.append(QStringLiteral("/dev/shm") + QString::fromStdString(sysName));
    }
    return paths;
}

// Makes the file as another user would: private to them.
bool MakeForeign(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    const bool given = ::ftruncate(fd, 4096) == 0 && ::fchown(fd, kOtherUser, kOtherUser) == 0;
    ::close(fd);
    return given;
}

}  // namespace

class ForeignObjectsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_made;  // the other user's objects still there
    QString Out(const QString& name = QString()) const
    {
        return m_dir.path() + QStringLiteral("/out") + (name.isEmpty() ? QString() : u'/' + name);
    }

private slots:
    void initTestCase()
    {
        uitest::SafeHome();
        QVERIFY(m_dir.isValid());
        if (::geteuid() != 0)
            QSKIP("Objects owned by another user can only be made as root; skipped.");
        // The part of the run that the program's start-up chooses, chosen
        // here first so that the test knows the names beforehand.
        QVERIFY(!ChooseNamedObjectRun().empty());
    }
    void cleanup()
    {
        for (const QString& path : std::as_const(m_made))
            QFile::remove(path);
        m_made.clear();
        QDir(Out()).removeRecursively();
    }

    void startNamesForeignObjectAndConvertsOnceGone_data();
    void startNamesForeignObjectAndConvertsOnceGone();
    void namesKnownBeforehandDoNotStopTheRun();

private:
    bool MakeForeign(const QString& path)
    {
        if (!::MakeForeign(path))
            return false;
        m_made.append(path);
        return true;
    }
};

void ForeignObjectsTest::startNamesForeignObjectAndConvertsOnceGone_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
    QTest::newRow("French") << "French";
}

void ForeignObjectsTest::startNamesForeignObjectAndConvertsOnceGone()
{
    QFETCH(QString, language);
    const QString clip = CopyClip("h264_aac_640x360_25.mp4", m_dir.path() + QStringLiteral("/in/f.mp4"));
    const QStringList foreign = GlobalObjectPaths();
    for (const QString& path : foreign)
        QVERIFY2(MakeForeign(path), qPrintable(path));

    WindowSession s(kAllSeams & ~kPrompter);
    QVERIFY(s.StartForConversions([](CQuillexApp& app) {
        app.m_currentProfile.videoCodec.values = QStringList{QStringLiteral("mpeg4")};
        app.m_currentProfile.videoSize.values = QStringList{QStringLiteral("320x180")};
    }));
    ChooseLanguage(s.dlg.get(), language);
    s.ChooseOutputFolder(Out());
    s.AddFiles({clip});

    // Start with the objects taken: a message names one of them.
    QString told;
    bool shown = false;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        told = box->text().remove(QChar(0x200B));
        shown = !SaveScreen(box, QStringLiteral("foreign_objects_") + language.toLower()).isEmpty();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    s.Click("startButton");
    QVERIFY(WaitFor([&] { return shown; }, 60000));
    const QString text = LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_FOREIGN_OBJECTS"),
                                        QString(), s.app->GetLanguagePath());
    QVERIFY(!text.isEmpty());
    QString named;
    for (const QString& path : foreign) {
        if (told == QString(text).replace(QStringLiteral("%s"), path))
            named = path;
    }
    QVERIFY2(!named.isEmpty(), qPrintable(told));
    // Nothing was started, so nothing failed.
    QTest::qWait(1000);
    QCOMPARE(s.Status(0), int(JobStatus_None));

    // The other user's objects are gone: the next Start converts.
    for (const QString& path : foreign)
        QVERIFY(QFile::remove(path));
    m_made.clear();
    s.Click("startButton");
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Completed || s.Status(0) == JobStatus_Failed; }, 120000),
             qPrintable(s.DescribeRows()));
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    QVERIFY(QFileInfo(Out(QStringLiteral("f.mp4"))).size() > 0);
    s.Close();
    // A clean run leaves no names behind (its worker's go once it has ended).
    QVERIFY2(WaitFor([] { return NamedObjects().isEmpty(); }, 60000), qPrintable(NamedObjects().join(u' ')));
}

// Objects another user made under the names that do not carry this run's
// own part (all that can be known before the program starts) are not this
// run's: Start converts and nobody is told anything.
void ForeignObjectsTest::namesKnownBeforehandDoNotStopTheRun()
{
    const QString clip = CopyClip("h264_aac_640x360_25.mp4", m_dir.path() + QStringLiteral("/in/g.mp4"));
    for (const QString& path : GlobalObjectPaths(true))
        QVERIFY2(MakeForeign(path), qPrintable(path));

    WindowSession s;
    QVERIFY(s.StartForConversions([](CQuillexApp& app) {
        app.m_currentProfile.videoCodec.values = QStringList{QStringLiteral("mpeg4")};
        app.m_currentProfile.videoSize.values = QStringList{QStringLiteral("320x180")};
    }));
    s.ChooseOutputFolder(Out());
    s.AddFiles({clip});
    s.Click("startButton");
    QVERIFY2(WaitFor([&] { return s.Status(0) == JobStatus_Completed || s.Status(0) == JobStatus_Failed; }, 120000),
             qPrintable(s.DescribeRows()));
    QCOMPARE(s.Status(0), int(JobStatus_Completed));
    QVERIFY(s.prompter.Texts().isEmpty());
    QVERIFY(QFileInfo(Out(QStringLiteral("g.mp4"))).size() > 0);
    s.Close();
    // Only the other user's objects are left, untouched.
    QVERIFY2(WaitFor([&] { return NamedObjects().size() == m_made.size(); }, 60000),
             qPrintable(NamedObjects().join(u' ')));
    for (const QString& path : std::as_const(m_made))
        QCOMPARE(QFileInfo(path).ownerId(), uint(kOtherUser));
}

QTEST_MAIN(ForeignObjectsTest)
#include "ForeignObjectsTest.moc"
