// The window program as main() runs it - start-up, the main window run
// modally with its service and real Tovo workers, the settings saved at the
// end - with a user's hands in it, for tests that must send it signals as a
// process of its own. Once the window is up the hands pick the output folder,
// switch the language to German, set a split by time, add the clip and click
// Start. They tell the test on standard output, one line each:
//   "converting <worker's process id>" once the row converts;
//   "asking" when the close prompt shows (with --ask-close);
//   "options" when the options dialog shows (with --open-options);
//   "closing" once the window's close has stopped the service.
//
// DrivenQuillex <clip> <output folder> [--ask-close | --open-options] [--hold-close]
//   --ask-close     once converting, close the window; "Prompt Converting"
//                   is on, so the close prompt asks and waits for an answer
//   --open-options  once converting, open Tools > Options and leave it open
//   --hold-close    the close stops for two minutes after "closing"
#include "uisupport/TestProfile.h"
#include "ui/CQuillexStartup.h"
#include "ui/controls/ArtPaths.h"
#include "ui/desktop/IFileChooser.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/mainwindow/COutputFolder.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/queue/CRixoListCtrl.h"
#include "common/JobCodes.h"
#include "core/CQuillexApp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

void Tell(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Chooses what it was told to, in the user's stead.
class Chooser : public IFileChooser {
public:
    QStringList files;
    QString folder;
    bool ChooseFiles(QWidget*, const QString&, const QStringList&, QStringList* chosen) override
    {
        *chosen = files;
        return true;
    }
    bool ChooseFolder(QWidget*, const QString&, const QString&, QString* chosen) override
    {
        *chosen = folder;
        return true;
    }
};

class Hands : public QObject {
public:
    Hands(CQuillexApp& app, const QStringList& args) : m_app(app), m_args(args)
    {
        m_chooser.files = QStringList{args.value(1)};
        m_chooser.folder = args.value(2);
        connect(&m_poll, &QTimer::timeout, this, &Hands::Poll);
        m_poll.start(50);
    }

private:
    void Poll()
    {
        if (!m_window) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<CQuillexDlg*>(w); dlg && dlg->isVisible())
                    m_window = dlg;
            if (m_window)
                Begin();
            return;
        }
        if (m_step == 1) {
            ListFile_Process row;
            if (m_window->Service().Queue().CopyRowAt(0, &row) && row.state == JobState_Converting &&
                row.job.secondsDone > 0 && row.pid > 0) {
                Tell("converting " + QByteArray::number(row.pid));
                m_step = 2;
                Next();
            }
        } else if (m_step == 3) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == m_waitFor) {
                Tell(m_waitFor == QLatin1String("closePrompt") ? "asking" : "options");
                m_step = 4;
            }
        }
    }

    void Begin()
    {
        CQuillexDlg* w = m_window;
        connect(w, &CQuillexDlg::commandRequested, this, [this](const QString& handler) {
            if (handler != QLatin1String("SaveOutputDirHistory"))
                return;
            Tell("closing");
            if (m_args.contains(QStringLiteral("--hold-close")))
                QThread::sleep(120);
        });
        w->QueueListCtrl()->SetFileChooser(&m_chooser);
        w->OutputFolder()->History()->SetFolderChooser(&m_chooser);

        // The profile, as the chooser leaves it: MP4, H.264 at 640x360.
        uitest::UseTestProfile(m_app, QStringLiteral("h264"), QStringLiteral("1500"), QStringLiteral("640x360"));
        w->UpdateProfileSummary();

        const int german = w->MainMenu()->LanguageNames().indexOf(QStringLiteral("German"));
        w->MainMenu()->Command(CQuillexDlg::ID_LANGUAGE_FIRST + german)->trigger();
        Click("browseButton");
        w->findChild<QCheckBox*>(QStringLiteral("splitCheck"))->click();
        w->findChild<QAbstractButton*>(QStringLiteral("splitTimeRadio"))->click();
        w->findChild<QComboBox*>(QStringLiteral("splitTimeCombo"))->setEditText(QStringLiteral("45"));
        Click("addButton");
        m_step = 1;
        // Posted: the poll goes on while Start runs.
        QTimer::singleShot(0, this, [this] { Click("startButton"); });
    }

    // After "converting".
    void Next()
    {
        if (m_args.contains(QStringLiteral("--ask-close"))) {
            m_waitFor = QStringLiteral("closePrompt");
            m_step = 3;
            QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
        } else if (m_args.contains(QStringLiteral("--open-options"))) {
            m_waitFor = QStringLiteral("OptionsDlg");
            m_step = 3;
            QMetaObject::invokeMethod(m_window->MainMenu()->Command(CQuillexDlg::ID_TOOLS_OPTIONS), &QAction::trigger,
                                      Qt::QueuedConnection);
        }
    }

    void Click(const char* name)
    {
        auto* button = m_window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    CQuillexApp& m_app;
    QStringList m_args;
    Chooser m_chooser;
    QTimer m_poll;
    CQuillexDlg* m_window = nullptr;
    int m_step = 0;
    QString m_waitFor;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    InitQuillexResources();
    const char* binDir = std::getenv("QX_BIN_DIR");
    CQuillexApp app(QString::fromLocal8Bit(binDir ? binDir : QX_BIN_DIR_DEFAULT));
    CQuillexStartup startup(app);
    Hands hands(app, QCoreApplication::arguments());
    return startup.Run();
}
