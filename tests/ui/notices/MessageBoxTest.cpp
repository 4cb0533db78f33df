/*
 * Drives the project's message boxes the way a user would, under QtTest. Each test builds a
 * MyMessageBox or CNoticeBox on the test application and runs it modally. A callback queued by
 * RunModal clicks or presses keys on the box while it is open. The test then checks the code the
 * box returned and the application fields its check box switched. The render test shows each box,
 * and the add-files dialog, in three languages and saves a screenshot of each. initTestCase loads
 * resources and the style sheet once, and init/cleanup give every test a fresh application object.
 */
#include "uisupport/WindowSession.h"
#include "uisupport/UiTestEnv.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"
#include "ui/controls/ArtPaths.h"
#include "core/CConvertService.h"
#include "ui/notices/CNoticeBox.h"
#include "ui/desktop/CRavixFileDialog.h"
#include "ui/queue/CRixoListCtrl.h"
#include "ui/DialogCodes.h"
#include "ui/notices/MyMessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace uitest;

namespace {
// Runs `user` once the modal box is up, as a user acting on it.
template <typename Box>
int RunModal(Box& box, const std::function<void()>& user)
{
    // A zero-delay single shot runs only once DoModal's event loop is spinning, so the user
    // actions reach an open modal box. Qt drops the call if the box, as context object, is
    // destroyed first.
    QTimer::singleShot(0, &box, [&box, user] {
        // Clicks need a mapped, exposed window to land on the buttons.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        user();
    });
    // The code the box closed with, e.g. IDOK or IDCANCEL, is what the tests compare.
    return box.DoModal();
}
}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CQuillexApp> m_app;

private slots:
    void initTestCase()
    {
        InitQuillexResources();
        LoadStyleSheet();
    }
    // A new app per test makes m_confirmRemove and m_unsupportedWarning start at the values
    // MakeTestApp gives, which the later comparisons against 0 and 1 depend on.
    void init() { m_app.reset(MakeTestApp()); }
    void cleanup() { m_app.reset(); }

    // The one-button form: only "OK" (the second button), which answers
    // IDCANCEL; its check box switches the unsupported-format notice.
    void oneButtonForm()
    {
        MyMessageBox box(m_app.get());
        box.SetMessage(QStringLiteral("<b>clip.mp4</b> & co"), 0);
        const int result = RunModal(box, [&box] {
            QVERIFY(!box.m_okButton->isVisible());
            QCOMPARE(box.m_cancelButton->text(), QStringLiteral("OK"));
            QTest::mouseClick(box.m_checkBox, Qt::LeftButton);
            QTest::mouseClick(box.m_cancelButton, Qt::LeftButton);
        });
        // Mode 0 ticks m_unsupportedWarning from 1 to 0 and leaves m_confirmRemove at 1.
        QCOMPARE(result, IDCANCEL);
        QCOMPARE(m_app->m_unsupportedWarning, 0);
        QCOMPARE(m_app->m_confirmRemove, 1);
        // File names are shown as they are, never as markup.
        QCOMPARE(box.m_message->textFormat(), Qt::PlainText);
        // The expected title includes its trailing spaces exactly.
        QCOMPARE(box.windowTitle(), QStringLiteral("Ravix Video Converter    "));
    }

    // The question form: ticking and then Cancel still switches the question
    // off; ticking twice leaves it as it was; OK answers IDOK; Esc IDCANCEL.
    void questionForm_data()
    {
        // QFETCH in questionForm reads these columns by name and type, so each newRow must supply
        // four values in this order.
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("confirmRemove");
        QTest::newRow("tick, cancel") << 1 << "cancel" << IDCANCEL << 0;
        QTest::newRow("tick twice, ok") << 2 << "ok" << IDOK << 1;
        QTest::newRow("esc") << 0 << "esc" << IDCANCEL << 1;
    }
    void questionForm()
    {
        QFETCH(int, ticks);
        QFETCH(QString, finish);
        QFETCH(int, result);
        QFETCH(int, confirmRemove);
        MyMessageBox box(m_app.get());
        // Mode 1 ties the check box to m_confirmRemove, so m_unsupportedWarning must stay 1 in
        // every row.
        box.SetMessage(QStringLiteral("Are you sure?"), 1);
        const int answer = RunModal(box, [&] {
            QCOMPARE(box.m_okButton->text(), QStringLiteral("OK"));
            QCOMPARE(box.m_cancelButton->text(), QStringLiteral("Cancel"));
            // Each click toggles the box, so for "tick twice, ok" it goes on and then off, and
            // confirmRemove stays 1.
            for (int i = 0; i < ticks; ++i)
                QTest::mouseClick(box.m_checkBox, Qt::LeftButton);
            if (finish == QStringLiteral("ok"))
                QTest::mouseClick(box.m_okButton, Qt::LeftButton);
            else if (finish == QStringLiteral("cancel"))
                QTest::mouseClick(box.m_cancelButton, Qt::LeftButton);
            else
                QTest::keyClick(&box, Qt::Key_Escape);
        });
        QCOMPARE(answer, result);
        QCOMPARE(m_app->m_confirmRemove, confirmRemove);
        QCOMPARE(m_app->m_unsupportedWarning, 1);
    }

    // The countdown's form: "Exit" on the first button, no check box; the
    // text can be changed while the box is open.
    void quitForm()
    {
        MyMessageBox box(m_app.get());
        // Quit mode is set before SetMessage and before the box is shown.
        box.m_quitMode = 1;
        box.SetMessage(QStringLiteral("The program will shut down in 30 seconds!"), 1);
        const int answer = RunModal(box, [&box] {
            QCOMPARE(box.m_okButton->text(), QStringLiteral("Exit"));
            QVERIFY(!box.m_checkBox->isVisible());
            // The countdown path: m_text is changed and ApplyTexts is called, and the label must
            // then show the new text.
            box.m_text = QStringLiteral("The program will shut down in 29 seconds!");
            box.ApplyTexts();
            QCOMPARE(box.m_message->text(), box.m_text);
            QTest::mouseClick(box.m_okButton, Qt::LeftButton);
        });
        QCOMPARE(answer, IDOK);
    }

    void noticeBox()
    {
        CNoticeBox yes(m_app.get());
        // A Yes click answers IDOK. m_question is read after the box has closed.
        QCOMPARE(RunModal(yes, [&yes] { QTest::mouseClick(yes.m_yesButton, Qt::LeftButton); }), IDOK);
        QCOMPARE(yes.m_question,
                 QStringLiteral("Some videos are already converted. Do you want to convert them again?"));
        CNoticeBox no(m_app.get());
        QCOMPARE(RunModal(no, [&no] { QTest::mouseClick(no.m_noButton, Qt::LeftButton); }), IDCANCEL);
    }

    // The boxes in each language, as a user sees them.
    void render_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("German") << "German";
        QTest::newRow("French") << "French";
    }
    void render()
    {
        QFETCH(QString, language);
        // The language is switched first, so GetLanguagePath points at that language's file for
        // every LoadLangString below.
        m_app->SetLanguageFile(language);
        const QString text = LoadLangString(QStringLiteral("ListCtrl"), QStringLiteral("IDS_EXIST_UNSUPPORT"),
                                            QString(), m_app->GetLanguagePath());
        // An empty text means the key is absent in that language file, and the screenshot would
        // show an empty box.
        QVERIFY(!text.isEmpty());
        MyMessageBox prompt(m_app.get());
        prompt.SetMessage(text, 0);
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        QVERIFY(!uitest::SaveScreen(&prompt, QStringLiteral("message_box_") + language).isEmpty());
        prompt.hide();
        MyMessageBox question(m_app.get());
        question.SetMessage(LoadLangString(QStringLiteral("ListCtrl"), QStringLiteral("IDS_MOVE_WARNING"), QString(),
                                           m_app->GetLanguagePath()),
                            1);
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        QVERIFY(!uitest::SaveScreen(&question, QStringLiteral("message_question_") + language).isEmpty());
        CNoticeBox notice(m_app.get());
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        QVERIFY(!uitest::SaveScreen(&notice, QStringLiteral("notice_box_") + language).isEmpty());

        // The open-file dialog of Add Video Files with the queue's filters.
        CConvertService service;
        CRixoListCtrl list(m_app.get(), &service);
        // The name filters come from the queue's list control, which needs a service to be built.
        CRavixFileDialog dialog(list.BuildNameFilters());
        dialog.setWindowTitle(LoadLangString(QStringLiteral("ADDDIALOG"), QStringLiteral("ADDTITLE"), QString(),
                                             m_app->GetLanguagePath()));
        dialog.resize(760, 460);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The dialog must allow several existing files to be picked at once.
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
        QVERIFY(!uitest::SaveScreen(&dialog, QStringLiteral("add_files_dialog_") + language).isEmpty());
    }
};

// QTEST_MAIN creates the application and runs the private slots in turn, feeding each _data slot's
// rows to its test.
QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
