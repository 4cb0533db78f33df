// The main window with the real application object, the shipped data, the
// settings in a throw-away home and a real conversion service.
#include "uisupport/QueueRows.h"
#include "uisupport/UserActions.h"
#include "uisupport/WindowSession.h"
#include "ui/queue/CRixoListCtrl.h"
#include "uisupport/UiTestEnv.h"
#include "common/JobCodes.h"
#include "core/LangString.h"
#include "core/PostedMessage.h"
#include "core/RegValues.h"
#include "ui/mainwindow/CAboutDlg.h"
#include "ui/mainwindow/CGuidePlace.h"
#include "ui/mainwindow/CHelpCommands.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/mainwindow/CMainWindowEnabling.h"
#include "ui/mainwindow/CProfileView.h"
#include "ui/update/CNewUpdateDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>
#include <thread>

using namespace uitest;

namespace {

// A row of the queue named after its key, as the queue list adds it.
void AddRow(CConvertService& service, uint32_t key, int32_t state, int32_t status)
{
    // PutRow takes the status before the state, the reverse of AddRow's own parameter order. The
    // path is built from the key, so key 9001 gives /videos/clip9001.avi.
    PutRow(&service, key, QStringLiteral("/videos/clip%1.avi").arg(key), status, state);
}

// Looks a descendant of the window up by object name. When none exists, qFatal ends the whole test
// run, so every caller may use the result without a null check.
template <class T>
T* Child(CQuillexDlg* dlg, const char* name)
{
    T* w = dlg->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Every visible text of the window and where it comes from.
struct TextPlace {
    // A bare name is a label or button. "tip:" reads the tool tip of the named widget, and
    // "title:" reads the title of the named menu. "add:<index>" reads an item of the Add
    // drop-down, and "menu:<id>" reads the main menu's command with that id.
    const char* what;  // object name of a control, "tip:" + name, or "menu:<id>" / "title:<menu>"
    const char* section;
    const char* key;
    // Handed to the language lookup as its fallback, so the expected text comes from the same
    // lookup that the window uses.
    const char* englishDefault;
};

// VerifyTexts walks every entry, so a text on the window is checked only once it has an entry
// here. The "add:" and "menu:" pairs with the same key check that the Add drop-down and the File
// menu show one and the same string.
const TextPlace kTexts[] = {
    {"tip:addButton", "QuillexDialog", "IDS_TOOLTIP_ADD", "Add Video Files"},
    {"tip:removeButton", "QuillexDialog", "IDS_TOOLTIP_REMOVE", "Remove Video File"},
    {"tip:upButton", "QuillexDialog", "IDS_TOOLTIP_UP", "Move Up Queue"},
    {"tip:downButton", "QuillexDialog", "IDS_TOOLTIP_DOWN", "Move Down Queue"},
    {"tip:stopButton", "QuillexDialog", "IDS_TOOLTIP_STOP", "Stop All Conversions"},
    {"tip:pauseButton", "QuillexDialog", "IDS_TOOLTIP_PAUSE", "Pause All Conversions"},
    {"tip:startButton", "QuillexDialog", "IDS_TOOLTIP_START", "Start Conversions"},
    {"chooseProfileButton", "QuillexDialog", "IDS_DEVICE_NAME", "Choose Profile"},
    {"outputDirLabel", "QuillexDialog", "IDS_OUTPUT_DIR", "Output Directory:"},
    {"outputProfileLabel", "QuillexDialog", "IDS_OPProfile", "Output Profile"},
    {"openButton", "QuillexDialog", "IDS_OPEN", "Open"},
    {"browseButton", "QuillexDialog", "IDS_BROWSE", "Browse..."},
    {"splitCheck", "QuillexDialog", "IDS_SPLIT_GROUP_TITLE", "Split by"},
    {"splitSizeRadio", "QuillexDialog", "IDS_SPLIT_SIZE", "Size"},
    {"splitTimeRadio", "QuillexDialog", "IDS_SPLIT_TIME", "Time"},
    {"splitMbLabel", "QuillexDialog", "IDS_SPLIT_MB", "MB"},
    {"splitMinutesLabel", "QuillexDialog", "IDS_SPLIT_MINUTES", "Minutes"},
    {"title:fileMenu", "TovoMenuBar", "IDS_FILE", "  File"},
    {"title:toolsMenu", "TovoMenuBar", "IDS_TOOL", "  Tools"},
    {"title:helpMenu", "TovoMenuBar", "IDS_HELP", "  Help"},
    {"title:languageMenu", "TovoMenuBar", "IDS_LANGUAGES", "Language"},
    {"add:0", "TovoMenuBar", "IDS_FILE_ADD_VIDEO", "Add Video Files..."},
    {"add:1", "TovoMenuBar", "IDS_FILE_ADD_FOLDER", "Add Folder..."},
    {"menu:32788", "TovoMenuBar", "IDS_FILE_ADD_VIDEO", "Add Video Files..."},
    {"menu:32805", "TovoMenuBar", "IDS_FILE_ADD_FOLDER", "Add Folder..."},
    {"menu:32775", "TovoMenuBar", "IDS_FILE_REMOVE_SELECT_VIDEO", "Remove Selected Video Files"},
    {"menu:32776", "TovoMenuBar", "IDS_FILE_REMOVEALL", " Remove All"},
    {"menu:32777", "TovoMenuBar", "IDS_FILE_EXIT", "Exit"},
    {"menu:32800", "TovoMenuBar", "IDS_SHOW_CUR_LOG", "Show Current Log12"},
    {"menu:32778", "TovoMenuBar", "IDS_TOOLS_OPTIONS", "Options"},
    {"menu:32779", "TovoMenuBar", "IDS_HELP_TOPICS", "Help Topics..."},
    {"menu:32780", "TovoMenuBar", "IDS_HELP_REPORT_BUGS", "Report Bugs..."},
    {"menu:32781", "TovoMenuBar", "IDS_HELP_HOME_PAGS", "Ravix Video Converter Home Page..."},
    {"menu:32782", "TovoMenuBar", "IDS_HELP_FEEDBACK_SUPPORT", "Feedback and Support..."},
    {"menu:32783", "TovoMenuBar", "IDS_HELP_CHECK_UPDATE", "Check for Updates..."},
    {"menu:32786", "TovoMenuBar", "IDS_HELP_UNINSTALL", "Uninstall Ravix Video Converter..."},
    {"menu:32787", "TovoMenuBar", "IDS_HELP_ABOUT", " About Ravix Video Converter..."},
};

// Dispatches on the prefix of `what` and strips it by its length. For example, "tip:addButton"
// becomes "addButton" with mid(4), "title:fileMenu" becomes "fileMenu" with mid(6), and
// "menu:32788" becomes 32788 with mid(5).
QString ShownText(CQuillexDlg* dlg, const QString& what)
{
    if (what.startsWith(QLatin1String("tip:")))
        return dlg->findChild<QWidget*>(what.mid(4))->toolTip();
    if (what.startsWith(QLatin1String("title:")))
        return dlg->findChild<QMenu*>(what.mid(6))->title();
    if (what.startsWith(QLatin1String("add:")))
        return dlg->AddMenu()->actions().at(what.mid(4).toInt())->text();
    if (what.startsWith(QLatin1String("menu:")))
        return dlg->MainMenu()->Command(what.mid(5).toInt())->text();
    // A name without a prefix is read as a QLabel's text first; anything else is read as a
    // button's text.
    QWidget* w = dlg->findChild<QWidget*>(what);
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    return qobject_cast<QAbstractButton*>(w)->text();
}

// Checks every text of the window against the language file.
void VerifyTexts(CQuillexDlg* dlg, const QString& languageFile)
{
    // Every place is looked up in the same language file, so a single switch of language must
    // change all of them at once.
    for (const TextPlace& t : kTexts) {
        // Reads the expected text through the same loader and file, with the English default as
        // its third argument.
        const QString expected = LoadLangString(QString::fromLatin1(t.section), QString::fromLatin1(t.key),
                                                QString::fromLatin1(t.englishDefault), languageFile);
        // On a mismatch, QCOMPARE records the failure and returns only from this helper; the
        // calling test keeps running after the call.
        QCOMPARE(ShownText(dlg, QString::fromLatin1(t.what)), expected);
    }
}

// For example, Shipped("German") gives BinDir() + "/Languages/German.ini", which is the file the
// program itself reads for that language.
QString Shipped(const char* language)
{
    return uitest::BinDir() + QStringLiteral("/Languages/") + QLatin1String(language) + QStringLiteral(".ini");
}

}  // namespace

// Each test builds its own WindowSession with the real window and service. The init slot empties
// the user data before every test and every data row, so settings, rows or a chosen language never
// carry over from one test to the next.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row as well, so a second row of a data-driven test starts from an
    // empty settings store.
    void init() { ClearUserData(); }

    void firstStartShowsDefaultsAndRestartKeepsSettings();
    void summaryAndPictureOfStoredProfiles_data();
    void summaryAndPictureOfStoredProfiles();
    void longSummaryIsCutWithWholeTextAsTip();
    void missingPicturesDrawNothing();
    void everyCommandAndButtonIsBound_data();
    void everyCommandAndButtonIsBound();
    void aboutBoxShowsVersionAndTexts();
    void postedMessagesReachTheirHandlers();
    void aboutHeaderFollowsLanguageIndex_data();
    void aboutHeaderFollowsLanguageIndex();
    void languageSwitchRelabelsAllAndSurvivesRestart_data();
    void languageSwitchRelabelsAllAndSurvivesRestart();
    void brokenOrMissingLanguageFallsBackToEnglish_data();
    void brokenOrMissingLanguageFallsBackToEnglish();
    void enablingFollowsQueueState_data();
    void enablingFollowsQueueState();
    void moveAndRemoveFollowSelection_data();
    void moveAndRemoveFollowSelection();
    void keysStayWithTextFieldsAndNeverClose();
    void closeWithRowsIsBoundedAndLeavesNothing_data();
    void closeWithRowsIsBoundedAndLeavesNothing();
    void closePromptKeepsWindowOnNo();
    void outputFolderListClosesWhenTheWindowMoves();
    void splitControlsReevaluateMoveButtons_data();
    void splitControlsReevaluateMoveButtons();
};

// A first start with empty user data shows the shipped defaults in English. After a language and
// option change and a close, the next start comes back with all of them.
void MainWindowTest::firstStartShowsDefaultsAndRestartKeepsSettings()
{
    // Holds because init cleared the user data; without this, the defaults checked below could
    // come from an earlier run.
    QVERIFY(!QFile::exists(SettingsFile()));
    WindowSession s;
    QVERIFY(s.Start());
    CQuillexDlg* dlg = s.dlg.get();

    // Fixed size from the template, not resizable.
    QCOMPARE(dlg->Client()->size(), QSize(710, 476));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(dlg->minimumSize(), dlg->maximumSize());

    // English, checked in the Language menu, every text from English.ini.
    QCOMPARE(dlg->MainMenu()->LanguageNames(), (QStringList{"English", "French", "German"}));
    // The names are listed in the order English, French, German, so index 0 is English on a first
    // start.
    QCOMPARE(dlg->MainMenu()->LanguageIndex(), 0);
    QCOMPARE(s.app->m_selectedLanguage, 0);
    QVERIFY(LanguageItem(dlg, "English")->isChecked());
    // The menu item shows the language's own name, while LanguageNames holds the file names.
    QCOMPARE(LanguageItem(dlg, "German")->text(), QStringLiteral("Deutsch"));
    VerifyTexts(dlg, Shipped("English"));

    // No profile yet: "No Device" and the default picture.
    QCOMPARE(Child<QLabel>(dlg, "profileSummary")->text(), QStringLiteral("No Device"));
    // With no stored profile, the summary reads "No Device" and the picture is the default one.
    QVERIFY(dlg->ProfileView()->DeviceImagePath().endsWith(QLatin1String("/Profiles/Devices/default.png")));
    // With the shipped pictures, the fitted rectangles are non-empty; missingPicturesDrawNothing
    // covers the empty case.
    QVERIFY(!dlg->ProfileView()->DeviceImageFit().isEmpty());
    QVERIFY(!dlg->ProfileView()->LogoFit().isEmpty());
    QCOMPARE(Child<QComboBox>(dlg, "outputDirCombo")->currentText(), s.app->m_defaultOutputDir);

    // The service runs with the application's limits.
    QCOMPARE(dlg->Service().MaxRunning(), s.app->m_maxProcessNumber + 1);
    // The running service has created its named objects by now. The close tests later require that
    // all of them are gone.
    QVERIFY(!NamedObjects().isEmpty());
    uitest::SaveScreen(dlg, QStringLiteral("main_window_english"));
    // Each menu is popped up inside the window so that it can be captured, then hidden again. This
    // way the later menu clicks start from closed menus.
    for (const char* name : {"fileMenu", "toolsMenu", "helpMenu"}) {
        QMenu* menu = Child<QMenu>(dlg, name);
        menu->popup(dlg->mapToGlobal(QPoint(10, 20)));
        QTRY_VERIFY(menu->isVisible());
        uitest::SaveScreen(menu, QStringLiteral("menu_") + QLatin1String(name) + QStringLiteral("_english"));
        menu->hide();
    }

    // The user picks German and a few options change; closing saves them all.
    ClickMenu(dlg->MainMenu()->MenuBar(), Child<QMenu>(dlg, "toolsMenu"), LanguageItem(dlg, "German"),
              dlg->MainMenu()->LanguageMenu());
    // These options are set straight on the application object rather than through the Options
    // dialog; the close below must write them out all the same.
    s.app->m_maxProcessNumber = 1;
    s.app->m_splitSize = QStringLiteral("350");
    s.app->m_playSound = 0;
    // Closing the session saves the settings; the file must exist only after this point.
    s.Close();
    QVERIFY(QFile::exists(SettingsFile()));
    {
        // Reads the saved file as INI and checks the group the program writes its settings into.
        QSettings saved(SettingsFile(), QSettings::IniFormat);
        saved.beginGroup(QStringLiteral("Tovo"));
        // Only the presence of each key is checked here; the values are checked through the
        // restart that follows.
        for (const char* key : {"Device Type", "Brand", "Model", "Language Path", "Selected language", "Split Size",
                                "Split Time", "Max Process Num", "Check Update", "Prompt Converting", "Play Sound",
                                "Max Process Number", "Show Started Guide", "Sound Path"})
            QVERIFY2(saved.contains(QLatin1String(key)), key);
    }

    // A second session reads the same settings file, which stands for a restart of the program.
    WindowSession again;
    QVERIFY(again.Start());
    // German sits at index 2 in the list English, French, German.
    QCOMPARE(again.app->m_selectedLanguage, 2);
    QVERIFY(LanguageItem(again.dlg.get(), "German")->isChecked());
    VerifyTexts(again.dlg.get(), Shipped("German"));
    QCOMPARE(again.app->m_maxProcessNumber, 1);
    // The service runs one more than m_maxProcessNumber, so the stored 1 gives 2.
    QCOMPARE(again.dlg->Service().MaxRunning(), 2);
    QCOMPARE(again.app->m_splitSize, QStringLiteral("350"));
    // The stored split size reaches the field on screen as well as the application object.
    QCOMPARE(Child<QComboBox>(again.dlg.get(), "splitSizeCombo")->currentText(), QStringLiteral("350"));
    QCOMPARE(again.app->m_playSound, 0);
    again.Close();
}

// Each row stores a device type, brand and model key plus the Original flag. It then expects the
// summary text, the picture file and the HD flag that the window derives from them.
void MainWindowTest::summaryAndPictureOfStoredProfiles_data()
{
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("original");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("hdFlag");

    // clang-format off
    QTest::newRow("model with a dash") << "IDS_GENERAL_VIDEO" << "IDS_BRAND_MP4" << "IDS_MODEL_MP4_H264" << 0
                                       << "MP4 [MP4,H264,1500 kbps,640x480,29.97 fps,AAC]" << "video.png" << 0;
    // With Original set to 1, the summary replaces the codec details with the "based on input"
    // text.
    QTest::newRow("based on the input") << "IDS_GENERAL_VIDEO" << "IDS_BRAND_MP4" << "IDS_MODEL_MP4_ORIGINAL" << 1
                                        << "MP4 [Based on Input Video]" << "video.png" << 0;
    // The HD row gives only the start of its summary, "HD-MP4 [". The test treats a summary that
    // ends in '[' as a prefix.
    QTest::newRow("HD brand") << "IDS_HD_VIDEO" << "IDS_HD_MP4" << "IDS_MODEL_HD_MP4_720P" << 0 << "HD-MP4 [" << "hd.png"
                              << 1;
    // A model key that no profile knows falls back to "No Device" and the default picture, the
    // same as having no profile at all.
    QTest::newRow("unknown model") << "IDS_GENERAL_VIDEO" << "IDS_BRAND_MP4" << "IDS_NO_SUCH_MODEL" << 0
                                   << "No Device" << "default.png" << 0;
    // clang-format on
}

void MainWindowTest::summaryAndPictureOfStoredProfiles()
{
    QFETCH(QString, deviceType);
    QFETCH(QString, brand);
    QFETCH(QString, model);
    QFETCH(int, original);
    QFETCH(QString, summary);
    QFETCH(QString, picture);
    QFETCH(int, hdFlag);
    {
        // The inner block ends the store before the window starts, so the session reads the values
        // written here.
        auto store = OpenProductKey();
        store->beginGroup(QStringLiteral("Tovo"));
        store->setValue(QStringLiteral("Device Type"), deviceType);
        store->setValue(QStringLiteral("Brand"), brand);
        store->setValue(QStringLiteral("Model"), model);
        store->setValue(QStringLiteral("Original"), original);
        store->endGroup();
    }
    WindowSession s;
    QVERIFY(s.Start());
    // A summary ending in '[' is checked as a prefix only; every other summary must match exactly.
    if (summary.endsWith(u'['))
        QVERIFY2(s.dlg->ProfileView()->ProfileSummary().startsWith(summary),
                 qPrintable(s.dlg->ProfileView()->ProfileSummary()));
    else
        QCOMPARE(s.dlg->ProfileView()->ProfileSummary(), summary);
    // A summary that fits is shown whole, without a tip.
    QCOMPARE(s.dlg->findChild<QLabel*>(QStringLiteral("profileSummary"))->text(),
             s.dlg->ProfileView()->ProfileSummary());
    // A summary that fits the label gets no tool tip; longSummaryIsCutWithWholeTextAsTip covers
    // the other case.
    QVERIFY(s.dlg->findChild<QLabel*>(QStringLiteral("profileSummary"))->toolTip().isEmpty());
    QVERIFY2(s.dlg->ProfileView()->DeviceImagePath().endsWith(QStringLiteral("/Profiles/Devices/") + picture),
             qPrintable(s.dlg->ProfileView()->DeviceImagePath()));
    // Only the HD row expects the flag to be 1.
    QCOMPARE(s.app->m_hdOriginalFlag, hdFlag);
    s.Close();
}

void MainWindowTest::longSummaryIsCutWithWholeTextAsTip()
{
    // A translation whose model name is far longer than the label.
    QFile shipped(Shipped("English"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QByteArray english = shipped.readAll();
    // Replaces one exact line of the shipped English file. If the shipped text ever differs,
    // nothing is replaced, and the startsWith check on the summary below fails.
    english.replace("IDS_MODEL_MP4_H264=MP4 - H.264 Video",
                    "IDS_MODEL_MP4_H264=A Very Long Model Name For A Very Small Label Indeed - H.264 Video");
    // A program folder whose English.ini is the edited copy; the session is then started from that
    // folder.
    const QString dir = MakeProgramFolder({{QStringLiteral("English.ini"), english}});
    {
        auto store = OpenProductKey();
        store->beginGroup(QStringLiteral("Tovo"));
        store->setValue(QStringLiteral("Device Type"), QStringLiteral("IDS_GENERAL_VIDEO"));
        store->setValue(QStringLiteral("Brand"), QStringLiteral("IDS_BRAND_MP4"));
        store->setValue(QStringLiteral("Model"), QStringLiteral("IDS_MODEL_MP4_H264"));
        store->endGroup();
    }
    WindowSession s;
    // The second argument makes the window start from that folder instead of the shipped one.
    QVERIFY(s.Start({}, dir));
    auto* label = Child<QLabel>(s.dlg.get(), "profileSummary");
    const QString whole = s.dlg->ProfileView()->ProfileSummary();
    QVERIFY(whole.startsWith(QLatin1String("A Very Long Model Name")));
    // U+2026 is the horizontal ellipsis, which marks where the summary was cut.
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QVERIFY(label->text().size() < whole.size());
    // The cut text must fit the label's width, measured with the label's own font.
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
    // The tool tip gives the user back the whole summary that the label cuts.
    QCOMPARE(label->toolTip(), whole);
    s.Close();
}

// Pictures that are absent or cannot be read leave the fitted rectangles empty, and painting the
// window still completes.
void MainWindowTest::missingPicturesDrawNothing()
{
    // A program folder whose pictures are missing (no Profiles at all): the
    // fitted rectangles are empty and painting draws nothing, without fault.
    const QString dir = MakeProgramFolder({});
    QFile::remove(dir + QStringLiteral("/Profiles"));
    QDir().mkpath(dir + QStringLiteral("/Profiles/Devices"));
    // Logo.png exists but holds text rather than an image, so a picture that fails to load is
    // covered as well as one that is absent.
    QFile bad(dir + QStringLiteral("/Profiles/Devices/Logo.png"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    WindowSession s;
    QVERIFY(s.Start({}, dir));
    // Empty fitted rectangles are how the view records that there is nothing to draw.
    QVERIFY(s.dlg->ProfileView()->DeviceImageFit().isEmpty());
    QVERIFY(s.dlg->ProfileView()->LogoFit().isEmpty());
    // Grabbing the window makes it paint, so the paint code runs with both pictures unusable.
    const QImage shot = s.dlg->grab().toImage();
    QVERIFY(!shot.isNull());
    s.Close();
}

// Besides the formats in the column note, the control column can carry a "rows:", "busy:" or
// "nofolder:" prefix that the test strips after setting up the queue or the folder.
void MainWindowTest::everyCommandAndButtonIsBound_data()
{
    QTest::addColumn<QString>("control");  // "menu:<id>", "add:<index>", "button:<name>", "logo", "key:ctrl+a"
    QTest::addColumn<QString>("request");  // handler requested, "modal:<name>" for a dialog, or empty
    QTest::addColumn<QString>("url");      // address opened, or empty

    // The help, feedback, home, uninstall and logo addresses are all built from this host, so each
    // row checks the exact address opened.
    const QString web = QString::fromLatin1(CHelpCommands::kWebHost);
    // clang-format off
    QTest::newRow("File > Add Video Files") << "menu:32788" << "OnAddFilesCommand" << "";
    QTest::newRow("File > Add Folder") << "menu:32805" << "OnAddFolderCommand" << "";
    QTest::newRow("Tools > Conversion Log") << "menu:32800" << "modal:ShowLogDialog" << "";
    QTest::newRow("Tools > Options") << "menu:32778" << "modal:OptionsDlg" << "";
    QTest::newRow("Help > Help Topics") << "menu:32779" << "" << web + "/help/quillex/?src=quillex_en";
    QTest::newRow("Help > Report Bugs") << "menu:32780" << "" << web + "/quillex/feedback.html?src=quillex_en";
    QTest::newRow("Help > Home Page") << "menu:32781" << "" << web + "/quillex/?src=quillex_en";
    QTest::newRow("Help > Feedback") << "menu:32782" << "" << web + "/quillex/feedback.html?src=quillex_en";
    QTest::newRow("Help > Check for Updates") << "menu:32783" << "modal:UpdateDialog" << "";
    QTest::newRow("Help > Uninstall") << "menu:32786" << "" << web + "/help/quillex/uninstall.html?src=quillex_en";
    QTest::newRow("Add drop-down: files") << "add:0" << "OnAddFilesCommand" << "";
    QTest::newRow("Add drop-down: folder") << "add:1" << "OnAddFolderCommand" << "";
    QTest::newRow("Add button") << "button:addButton" << "OnAddFilesCommand" << "";
    QTest::newRow("Start button") << "button:startButton" << "OnStartConversion" << "";
    QTest::newRow("Choose Profile") << "button:chooseProfileButton" << "modal:OutputProfileDlg" << "";
    QTest::newRow("Browse") << "button:browseButton" << "OnBrowseOutputDir" << "";
    QTest::newRow("Split By") << "button:splitCheck" << "OnSplitCommand" << "";
    // "file:" stands for the default output folder, opened as a local file URL.
    QTest::newRow("Open") << "button:openButton" << "" << "file:";
    // The output folder is removed first, and the Open button must then hand nothing to the
    // opener.
    QTest::newRow("Open, folder missing") << "nofolder:button:openButton" << "" << "";
    QTest::newRow("logo") << "logo" << "" << web + "/?ref=tovo";
    QTest::newRow("Ctrl+A") << "key:ctrl+a" << "OnSelectAll" << "";
    // Commands that need rows: three idle rows with the middle one selected,
    // or one converting row.
    QTest::newRow("File > Remove Selected") << "rows:menu:32775" << "OnRemoveSelectedCommand" << "";
    QTest::newRow("File > Remove All") << "rows:menu:32776" << "OnRemoveAllCommand" << "";
    QTest::newRow("Remove button") << "rows:button:removeButton" << "OnRemoveSelectedCommand" << "";
    QTest::newRow("Move Up") << "rows:button:upButton" << "OnMoveUp" << "";
    QTest::newRow("Move Down") << "rows:button:downButton" << "OnMoveDown" << "";
    // "busy:" rows run with a single converting row, which is what turns Pause and Stop on.
    QTest::newRow("Pause all") << "busy:button:pauseButton" << "OnPauseAll" << "";
    QTest::newRow("Stop all") << "busy:button:stopButton" << "OnStopAll" << "";
    // clang-format on
}

void MainWindowTest::everyCommandAndButtonIsBound()
{
    QFETCH(QString, control);
    QFETCH(QString, request);
    QFETCH(QString, url);
    WindowSession s;
    QVERIFY(s.Start());
    CQuillexDlg* dlg = s.dlg.get();
    // "nofolder:" is 9 characters long, so mid(9) leaves "button:openButton".
    const bool folderMissing = control.startsWith(QLatin1String("nofolder:"));
    if (folderMissing) {
        control = control.mid(9);
        // Every other row makes sure the folder exists, so Open has a real folder to hand over.
        QDir(s.app->m_defaultOutputDir).removeRecursively();
    } else
        QDir().mkpath(s.app->m_defaultOutputDir);
    // With the close question off, the session's own close does not stop on a dialog.
    s.app->m_promptConverting = 0;
    if (control.startsWith(QLatin1String("rows:"))) {
        // The rows go straight into the service. RebuildQueueRows puts them on the list, and the
        // selection source then reports row 1 as selected.
        for (uint32_t key : {9001u, 9002u, 9003u})
            AddRow(dlg->Service(), key, JobState_Idle, JobStatus_None);
        // Without this, Remove would first ask for confirmation.
        s.app->m_confirmRemove = 0;
        dlg->QueueListCtrl()->RebuildQueueRows();
        dlg->Enabling()->SetSelectionSource([] { return std::vector<int32_t>{1}; });
        // "rows:" and "busy:" both have 5 characters, so one mid(5) strips either prefix.
        control = control.mid(5);
    } else if (control.startsWith(QLatin1String("busy:"))) {
        AddRow(dlg->Service(), 9001, JobState_Converting, JobStatus_Converting);
        // Tells the enabling logic about the converting row, so Pause and Stop are enabled before
        // they are clicked.
        dlg->Enabling()->OnQueueChanged();
        control = control.mid(5);
    }
    // Clears the requests that set-up caused, so only the click below counts.
    dlg->ClearRequests();
    // A command that opens a dialog: the dialog that came up, closed by Esc.
    QString opened;
    // The handler must be in place before the click that brings the dialog up. It records the
    // dialog's name and closes it with Esc, so the test can go on.
    if (request.startsWith(QLatin1String("modal:")))
        OnNextModal([&opened](QWidget* modal) {
            opened = modal->objectName();
            QTest::keyClick(modal, Qt::Key_Escape);
        });

    if (control.startsWith(QLatin1String("menu:"))) {
        // Looks the command up by its id, as a user would reach it through the menu bar.
        QAction* action = dlg->MainMenu()->Command(control.mid(5).toInt());
        QVERIFY(action);
        // The action's parent is only a first guess; the loop below replaces it with whichever top
        // menu lists the action.
        QMenu* menu = qobject_cast<QMenu*>(action->parent()) ? qobject_cast<QMenu*>(action->parent()) : nullptr;
        for (QMenu* m : {Child<QMenu>(dlg, "fileMenu"), Child<QMenu>(dlg, "toolsMenu"), Child<QMenu>(dlg, "helpMenu")})
            if (m->actions().contains(action))
                menu = m;
        QVERIFY(menu);
        ClickMenu(dlg->MainMenu()->MenuBar(), menu, action);
    } else if (control.startsWith(QLatin1String("add:"))) {
        // The arrow at the Add button's right edge opens its menu.
        const int index = control.mid(4).toInt();
        // The popup handler clicks the centre of the item at `index`, so "add:0" picks the first
        // item and "add:1" the second.
        OnNextPopup([index](QMenu* menu) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(index)).center());
        });
        auto* add = Child<QAbstractButton>(dlg, "addButton");
        // A click 6 pixels in from the right edge lands on the drop-down arrow rather than the
        // main part of the Add button.
        QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(add->width() - 6, add->height() / 2));
    } else if (control.startsWith(QLatin1String("button:"))) {
        // mid(7) strips "button:", and the rest is the button's object name.
        auto* button = Child<QAbstractButton>(dlg, control.mid(7).toLatin1().constData());
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else if (control == QLatin1String("logo")) {
        // A click outside the logo opens nothing.
        QTest::mouseClick(dlg->Client(), Qt::LeftButton, {}, QPoint(5, 470));
        // The point (5, 470) lies in the bottom-left corner of the 710 by 476 client, which is
        // outside the logo, so nothing may be opened yet.
        QVERIFY(s.opener.opened.isEmpty());
        QTest::mouseClick(dlg->Client(), Qt::LeftButton, {}, dlg->ProfileView()->LogoRect().center());
    } else if (control == QLatin1String("key:ctrl+a")) {
        // The focus goes to a button, so Ctrl+A reaches the window's own command rather than a
        // text field's select-all.
        Child<QPushButton>(dlg, "chooseProfileButton")->setFocus();
        QTest::keyClick(dlg, Qt::Key_A, Qt::ControlModifier);
    }

    // There is nothing to wait for when nothing happens, so a short fixed wait stands in before
    // checking that the opener received nothing.
    if (folderMissing) {
        // Only a folder that exists is handed to the file manager.
        QTest::qWait(200);
        QVERIFY(s.opener.opened.isEmpty());
        s.Close();
        return;
    }
    if (request.startsWith(QLatin1String("modal:"))) {
        // First the dialog's object name must match the row. Then no modal may be left, which
        // shows that Esc really closed it.
        QTRY_COMPARE_WITH_TIMEOUT(opened, request.mid(6), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        s.Close();
        return;
    }
    // A row either names a handler that must show up in the requests, or expects the opener to
    // receive an address.
    QTRY_VERIFY_WITH_TIMEOUT(!request.isEmpty() ? dlg->Requests().contains(request) : !s.opener.opened.isEmpty(), 5000);
    // With confirmation off, Remove All must leave the queue empty.
    if (request == QLatin1String("OnRemoveAllCommand"))
        QCOMPARE(dlg->Service().Queue().RowCount(), 0);
    // The commands that ask for files or a folder really ask.
    if (request == QLatin1String("OnAddFilesCommand") || request == QLatin1String("OnStartConversion"))
        QCOMPARE(s.chooser.fileCalls, 1);
    // Add Folder and Browse must each ask the folder chooser exactly once.
    if (request == QLatin1String("OnAddFolderCommand") || request == QLatin1String("OnBrowseOutputDir"))
        QCOMPARE(s.chooser.folderCalls, 1);
    // The opener must receive exactly one URL: the output folder for the "file:" row, or the row's
    // web address.
    if (!url.isEmpty()) {
        QCOMPARE(s.opener.opened.size(), 1);
        if (url == QLatin1String("file:"))
            QCOMPARE(s.opener.opened.first(), QUrl::fromLocalFile(s.app->m_defaultOutputDir));
        else
            QCOMPARE(s.opener.opened.first(), QUrl(url));
    }
    s.Close();
}

// Window messages posted from another thread must run their handlers on the window. Each kind has
// its own effect.
void MainWindowTest::postedMessagesReachTheirHandlers()
{
    WindowSession s;
    QVERIFY(s.Start());
    CQuillexDlg* dlg = s.dlg.get();
    dlg->ClearRequests();
    // Posted from another thread, as the service and the update check do.
    std::thread poster([dlg] {
        PostWindowMessage(dlg, WM_ITEM_EVENT, 9001, JobStatus_Completed);
        PostWindowMessage(dlg, WM_JOB_ENDED, 0, 4);
        PostWindowMessage(dlg, WM_NEW_VERSION_AVAILABLE, 0, 0);
    });
    poster.join();
    // Only two messages are expected as handler requests, in the order they were posted; the
    // new-version message is checked by its notice instead.
    QTRY_COMPARE(dlg->Requests(), (QStringList{"OnItemEvent", "OnQueueFinished"}));
    // The new-version message shows the notice.
    QTRY_VERIFY(dlg->StartupUpdate().UpdateNotice() && dlg->StartupUpdate().UpdateNotice()->isVisible());
    // Closes the notice so it does not stay open while the session closes.
    dlg->StartupUpdate().UpdateNotice()->close();
    s.Close();
}

void MainWindowTest::aboutBoxShowsVersionAndTexts()
{
    WindowSession s;
    QVERIFY(s.Start());
    CQuillexDlg* dlg = s.dlg.get();
    QString title, version, product;
    bool shot = false;
    // The handler ignores any other modal; only the About box is read, captured and closed with
    // its OK button.
    OnNextModal([&](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        if (!about)
            return;
        title = about->windowTitle();
        version = about->findChild<QLabel*>(QStringLiteral("versionText"))->text();
        product = about->findChild<QLabel*>(QStringLiteral("productName"))->text();
        shot = !uitest::SaveScreen(about, QStringLiteral("about_box")).isEmpty();
        // The help commands keep track of the box while it is open.
        QVERIFY(dlg->HelpCommands()->AboutBox() == about);
        auto* ok = about->findChild<QPushButton*>(QStringLiteral("okButton"));
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    ClickMenu(dlg->MainMenu()->MenuBar(), Child<QMenu>(dlg, "helpMenu"),
              dlg->MainMenu()->Command(CQuillexDlg::ID_HELP_ABOUT));
    // The values are filled in only once the box has run, so the test waits for the version text
    // before comparing.
    QTRY_VERIFY_WITH_TIMEOUT(!version.isEmpty(), 10000);
    QCOMPARE(version, QStringLiteral("3.0.0.562"));
    QCOMPARE(title, QStringLiteral("About Ravix Video Converter"));
    QCOMPARE(product, QStringLiteral("Ravix Video Converter"));
    QVERIFY(shot);
    // Once the box is closed, the tracked box reads as null again.
    QTRY_VERIFY(dlg->HelpCommands()->AboutBox().isNull());
    s.Close();
}

// Each row sets the stored language index and chooses whether the program folder with the header
// files is used. It expects whether the About box draws a header.
void MainWindowTest::aboutHeaderFollowsLanguageIndex_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("no language yet") << -1 << true << false;
    QTest::newRow("first language, file") << 0 << true << true;
    QTest::newRow("third language, file") << 2 << true << true;
    QTest::newRow("first language, no file") << 0 << false << false;
    // Index 3 is drawn even in a folder without the files, which is the built-in header case.
    QTest::newRow("fourth language, built in") << 3 << false << true;
    // Index 4 is not drawn even with the files present.
    QTest::newRow("fifth language") << 4 << true << false;
}

void MainWindowTest::aboutHeaderFollowsLanguageIndex()
{
    QFETCH(int, language);
    QFETCH(bool, fileThere);
    QFETCH(bool, drawn);
    // A row without the files uses a freshly made program folder instead of the shipped one.
    const QString dir = fileThere ? uitest::BinDir() : MakeProgramFolder({});
    // The application object and the box are built directly, without a session, so the stored
    // index reaches the box unchanged, including -1 and 4.
    CQuillexApp app(dir);
    app.m_selectedLanguage = language;
    CAboutDlg about(&app, dir);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QImage shot = about.grab().toImage();
    QCOMPARE(about.HeaderLanguage(), language);
    QCOMPARE(about.HeaderDrawn(), drawn);
    // The header fills the top of the box: its pixels differ from the plain
    // background below the buttons.
    const QColor top = shot.pixelColor(about.HeaderRect().center());
    const QColor plain = shot.pixelColor(5, shot.height() - 5);
    QCOMPARE(top != plain, drawn);
    if (language == 3)
        uitest::SaveScreen(&about, QStringLiteral("about_box_built_in_header"));
}

void MainWindowTest::languageSwitchRelabelsAllAndSurvivesRestart_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("display");
    // clang-format off
    QTest::newRow("German") << "German" << "Deutsch";
    QTest::newRow("French") << "French" << "Français";
    // clang-format on
}

// Picking a language from Tools > Language relabels every text at once, moves the check mark, and
// is kept across a restart.
void MainWindowTest::languageSwitchRelabelsAllAndSurvivesRestart()
{
    QFETCH(QString, language);
    QFETCH(QString, display);
    WindowSession s;
    QVERIFY(s.Start());
    CQuillexDlg* dlg = s.dlg.get();
    // The menu item carries the language's own name, such as "Deutsch", while the lookup goes by
    // file name.
    QAction* item = LanguageItem(dlg, language);
    QCOMPARE(item->text(), display);
    ClickMenu(dlg->MainMenu()->MenuBar(), Child<QMenu>(dlg, "toolsMenu"), item, dlg->MainMenu()->LanguageMenu());
    // Shipped takes a C string, hence the Latin-1 conversion of the language name.
    const QString file = Shipped(language.toLatin1().constData());
    // Every text at once, the check mark moved, the choice on the app object.
    VerifyTexts(dlg, file);
    QVERIFY(item->isChecked());
    const QList<QAction*> items = dlg->MainMenu()->LanguageMenu()->actions();
    // Exactly one language item may be checked after the switch.
    QCOMPARE(std::count_if(items.begin(), items.end(), [](QAction* a) { return a->isChecked(); }), 1);
    // The application object stores the position of the chosen name in the language list.
    QCOMPARE(s.app->m_selectedLanguage, dlg->MainMenu()->LanguageNames().indexOf(language));
    // The texts of the shipped files differ from English where a user sees them.
    QVERIFY(Child<QPushButton>(dlg, "browseButton")->text() != QStringLiteral("Browse..."));
    uitest::SaveScreen(dlg, QStringLiteral("main_window_") + language.toLower());
    if (language == QLatin1String("German")) {
        // The menus as the user sees them.
        QMenu* tools = Child<QMenu>(dlg, "toolsMenu");
        tools->popup(dlg->mapToGlobal(QPoint(60, 20)));
        QTRY_VERIFY(tools->isVisible());
        uitest::SaveScreen(tools, QStringLiteral("menu_tools_german"));
        tools->hide();
    }
    s.Close();

    // The restart reads the choice from the saved settings and must show the same texts and check
    // mark.
    WindowSession again;
    QVERIFY(again.Start());
    VerifyTexts(again.dlg.get(), file);
    QVERIFY(LanguageItem(again.dlg.get(), language)->isChecked());
    again.Close();
}

void MainWindowTest::brokenOrMissingLanguageFallsBackToEnglish_data()
{
    // -2 stores nothing and picks Broken from the menu instead of writing an index to the
    // settings.
    QTest::addColumn<int>("stored");                        // "Selected language", -2: choose Broken from the menu
    QTest::newRow("stored index of the broken file") << 1;  // Broken.ini sorts second
    QTest::newRow("stored index past the files") << 17;
    QTest::newRow("stored index below -1") << -5;
    QTest::newRow("broken file chosen from the menu") << -2;
}

void MainWindowTest::brokenOrMissingLanguageFallsBackToEnglish()
{
    QFETCH(int, stored);
    // A program folder with an extra Broken.ini that is not a readable language file. The explicit
    // length keeps the bytes that follow the leading NUL.
    const QString dir =
        MakeProgramFolder({{QStringLiteral("Broken.ini"), QByteArray("\x00\xff\xfe garbage \x01", 14)}});
    if (stored != -2) {
        auto store = OpenProductKey();
        store->beginGroup(QStringLiteral("Tovo"));
        store->setValue(QStringLiteral("Selected language"), stored);
        // The stored language path points at the broken file too, so neither the index nor the
        // path leads to a usable language.
        store->setValue(QStringLiteral("Language Path"), QStringLiteral("/Broken.ini"));
        store->endGroup();
    }
    WindowSession s;
    QVERIFY(s.Start({}, dir));
    CQuillexDlg* dlg = s.dlg.get();
    // The extra file shows up in the language list, first in order.
    QCOMPARE(dlg->MainMenu()->LanguageNames(), (QStringList{"Broken", "English", "French", "German"}));
    if (stored == -2) {
        ClickMenu(dlg->MainMenu()->MenuBar(), Child<QMenu>(dlg, "toolsMenu"), LanguageItem(dlg, "Broken"),
                  dlg->MainMenu()->LanguageMenu());
    }
    // Every row must end on index 1, which is English in this four-name list, with English's path,
    // check mark and texts.
    QCOMPARE(dlg->MainMenu()->LanguageIndex(), 1);
    QCOMPARE(s.app->m_selectedLanguage, 1);
    QVERIFY(s.app->GetLanguagePath().endsWith(QLatin1String("/Languages/English.ini")));
    QVERIFY(LanguageItem(dlg, "English")->isChecked());
    QVERIFY(!LanguageItem(dlg, "Broken")->isChecked());
    VerifyTexts(dlg, Shipped("English"));
    s.Close();
}

void MainWindowTest::enablingFollowsQueueState_data()
{
    // Each state is turned into a row whose status follows it, as the mapping in the test body
    // shows.
    QTest::addColumn<QList<int>>("states");  // JobState per row; status follows
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("settings");  // profile, folder, split controls

    // With no rows, Start stays on, Pause and Stop are off, and the settings controls stay usable.
    QTest::newRow("empty") << QList<int>{} << true << false << false << true;
    QTest::newRow("idle rows") << QList<int>{JobState_Idle, JobState_Idle} << true << false << false << true;
    QTest::newRow("converting") << QList<int>{JobState_Converting} << false << true << true << false;
    // A converting row next to an idle one keeps Start on for the idle row while Pause and Stop
    // are on, and the settings are locked.
    QTest::newRow("converting and idle") << QList<int>{JobState_Converting, JobState_Idle} << true << true << true
                                         << false;
    // A paused row enables Start and Stop but not Pause.
    QTest::newRow("paused") << QList<int>{JobState_Paused} << true << false << true << false;
    QTest::newRow("all finished") << QList<int>{JobState_Finished, JobState_Finished} << true << false << false << true;
}

void MainWindowTest::enablingFollowsQueueState()
{
    QFETCH(QList<int>, states);
    QFETCH(bool, start);
    QFETCH(bool, pause);
    QFETCH(bool, stop);
    QFETCH(bool, settings);
    WindowSession s;
    QVERIFY(s.Start());
    s.app->m_promptConverting = 0;
    CQuillexDlg* dlg = s.dlg.get();
    // The user turns splitting on by size first.
    QTest::mouseClick(Child<QCheckBox>(dlg, "splitCheck"), Qt::LeftButton, {}, QPoint(5, 5));
    uint32_t key = 9001;
    for (int state : states) {
        // For example, Converting gives Converting, Paused gives Paused, Finished gives Completed,
        // and Idle and any other state give None.
        const int32_t status = state == JobState_Converting ? JobStatus_Converting
                               : state == JobState_Paused   ? JobStatus_Paused
                               : state == JobState_Finished ? JobStatus_Completed
                                                            : JobStatus_None;
        AddRow(dlg->Service(), key++, state, status);
    }
    // Rows put straight into the service are not seen by the enabling logic until it is told.
    dlg->Enabling()->OnQueueChanged();  // as the queue list does after each change

    QCOMPARE(Child<QAbstractButton>(dlg, "startButton")->isEnabled(), start);
    QCOMPARE(Child<QAbstractButton>(dlg, "pauseButton")->isEnabled(), pause);
    QCOMPARE(Child<QAbstractButton>(dlg, "stopButton")->isEnabled(), stop);
    for (const char* name : {"chooseProfileButton", "outputDirCombo", "browseButton", "splitCheck", "splitSizeRadio",
                             "splitTimeRadio", "splitSizeCombo"})
        QVERIFY2(Child<QWidget>(dlg, name)->isEnabled() == settings, name);
    // By size: the time field stays off while idle; Open stays on.
    QVERIFY(!Child<QWidget>(dlg, "splitTimeCombo")->isEnabled());
    QVERIFY(Child<QWidget>(dlg, "openButton")->isEnabled());
    // Remove All is on only when there are rows and the queue says all of them can go.
    QCOMPARE(dlg->MainMenu()->Command(CQuillexDlg::ID_FILE_REMOVE_ALL)->isEnabled(),
             !states.isEmpty() && dlg->Service().Queue().CanRemoveAll());
    if (states.size() == 2 && states[0] == JobState_Converting)
        uitest::SaveScreen(dlg, QStringLiteral("main_window_converting"));

    // Clicking a disabled Start does nothing.
    dlg->ClearRequests();
    // A click on a disabled Start must not reach the handler, so the request appears exactly when
    // Start is enabled.
    QTest::mouseClick(Child<QAbstractButton>(dlg, "startButton"), Qt::LeftButton);
    QCOMPARE(dlg->Requests().contains(QStringLiteral("OnStartConversion")), start);
    s.Close();
}

void MainWindowTest::moveAndRemoveFollowSelection_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("remove");

    // Each row gives the row count and the selected indexes, and expects the state of Up, Down and
    // Remove.
    QTest::newRow("one row") << 1 << QList<int>{0} << false << false << true;
    QTest::newRow("nothing selected") << 5 << QList<int>{} << false << false << false;
    // The first and last rows selected together can move neither up nor down, but they can be
    // removed.
    QTest::newRow("first and last") << 5 << QList<int>{0, 4} << false << false << true;
    QTest::newRow("middle") << 5 << QList<int>{1, 2} << true << true << true;
    QTest::newRow("top") << 5 << QList<int>{0} << false << true << true;
    QTest::newRow("bottom") << 5 << QList<int>{4} << true << false << true;
    // Row 1 is converting; it can still move, but it cannot be removed.
    QTest::newRow("converting row") << 3 << QList<int>{1} << true << true << false;
}

void MainWindowTest::moveAndRemoveFollowSelection()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, selected);
    QFETCH(bool, up);
    QFETCH(bool, down);
    QFETCH(bool, remove);
    WindowSession s;
    QVERIFY(s.Start());
    s.app->m_promptConverting = 0;
    CQuillexDlg* dlg = s.dlg.get();
    // The converting case is picked by its data tag name; in that case only row 1 is marked as
    // converting.
    const bool converting = QByteArray(QTest::currentDataTag()) == "converting row";
    for (int i = 0; i < rows; ++i) {
        const bool busy = converting && i == 1;
        AddRow(dlg->Service(), 9001 + i, busy ? JobState_Converting : JobState_Idle,
               busy ? JobStatus_Converting : JobStatus_None);
    }
    // The lambda keeps its own copy of the selected indexes, and the buttons are checked right
    // after it is set.
    dlg->Enabling()->SetSelectionSource([selected] { return std::vector<int32_t>(selected.begin(), selected.end()); });
    QCOMPARE(Child<QAbstractButton>(dlg, "upButton")->isEnabled(), up);
    QCOMPARE(Child<QAbstractButton>(dlg, "downButton")->isEnabled(), down);
    QCOMPARE(Child<QAbstractButton>(dlg, "removeButton")->isEnabled(), remove);
    QCOMPARE(dlg->MainMenu()->Command(CQuillexDlg::ID_FILE_REMOVE_SELECTED)->isEnabled(), remove);

    // Delete acts on the queue only when Remove is on.
    dlg->ClearRequests();
    // The focus is on a button rather than a text field, so Delete goes to the window's queue
    // command.
    Child<QPushButton>(dlg, "chooseProfileButton")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(dlg->Requests().contains(QStringLiteral("RemoveSelectedItems")), remove);
    // A language switch keeps the File menu's enabling.
    ClickMenu(dlg->MainMenu()->MenuBar(), Child<QMenu>(dlg, "toolsMenu"), LanguageItem(dlg, "French"),
              dlg->MainMenu()->LanguageMenu());
    // The language switch rebuilds the menu texts, and Remove Selected must keep the enabling it
    // had before.
    QCOMPARE(dlg->MainMenu()->Command(CQuillexDlg::ID_FILE_REMOVE_SELECTED)->isEnabled(), remove);
    s.Close();
}

// Esc, Return and Enter never close the window. Editing keys stay in the split size field, while
// the read-only folder field hands Up and Down to the queue.
void MainWindowTest::keysStayWithTextFieldsAndNeverClose()
{
    WindowSession s;
    QVERIFY(s.Start());
    CQuillexDlg* dlg = s.dlg.get();
    // Turning splitting on enables the size field that the key checks below type into.
    QTest::mouseClick(Child<QCheckBox>(dlg, "splitCheck"), Qt::LeftButton, {}, QPoint(5, 5));
    QLineEdit* sizeEdit = Child<QComboBox>(dlg, "splitSizeCombo")->lineEdit();
    QVERIFY(sizeEdit->isEnabled());

    // Esc and Enter leave the window open.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        Child<QPushButton>(dlg, "chooseProfileButton")->setFocus();
        dlg->ClearRequests();
        QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(dlg->isVisible());
        // The window must neither be hidden nor be shut down by any of the three keys.
        QVERIFY(!dlg->IsShutDown());
    }

    // In the split size field, Ctrl+A, Delete and the arrows edit the field.
    sizeEdit->setFocus();
    // The focus arrives through an event, so the check is retried until it holds.
    QTRY_VERIFY(sizeEdit->hasFocus());
    dlg->ClearRequests();
    QTest::keyClick(sizeEdit, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects the field's whole default text, "200", rather than selecting the queue rows.
    QCOMPARE(sizeEdit->selectedText(), QStringLiteral("200"));
    QTest::keyClick(sizeEdit, Qt::Key_Delete);
    QCOMPARE(sizeEdit->text(), QString());
    QTest::keyClick(sizeEdit, Qt::Key_Up);
    QTest::keyClick(sizeEdit, Qt::Key_Down);
    // None of the editing keys may turn into a window request.
    QVERIFY2(dlg->Requests().isEmpty(), qPrintable(dlg->Requests().join(u',')));

    // The read-only folder field passes the arrows on to the queue.
    QLineEdit* folder = Child<QComboBox>(dlg, "outputDirCombo")->lineEdit();
    folder->setFocus();
    QTest::keyClick(folder, Qt::Key_Up);
    QTest::keyClick(folder, Qt::Key_Down);
    // Up and Down typed in the folder field arrive as queue requests, in the order they were
    // pressed.
    QCOMPARE(dlg->Requests(), (QStringList{"QueueKeyUp", "QueueKeyDown"}));
    s.Close();
}

void MainWindowTest::closeWithRowsIsBoundedAndLeavesNothing_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("no rows, title bar") << QList<int>{} << false;
    QTest::newRow("idle rows, File > Exit") << QList<int>{JobState_Idle, JobState_Idle} << true;
    // A converting row with a queued one behind it, and no close question, must still close within
    // the time limit.
    QTest::newRow("converting row, no prompt") << QList<int>{JobState_Converting, JobState_Queued} << false;
}

void MainWindowTest::closeWithRowsIsBoundedAndLeavesNothing()
{
    QFETCH(QList<int>, states);
    QFETCH(bool, fromMenu);
    WindowSession s;
    QVERIFY(s.Start());
    // With the question off, even a converting row lets the close go ahead.
    s.app->m_promptConverting = 0;
    CQuillexDlg* dlg = s.dlg.get();
    uint32_t key = 9001;
    for (int state : states)
        AddRow(dlg->Service(), key++, state, state == JobState_Converting ? JobStatus_Converting : JobStatus_None);
    // Conversion logs go at close; folders below the log folder stay.
    const QString logs = ProductFolder() + QStringLiteral("/Log");
    // A sub-folder of the log folder that the close must leave in place.
    QDir().mkpath(logs + QStringLiteral("/keep"));
    // Two empty log files that the close must remove.
    for (const char* name : {"-videos-a.avi.txt", "-videos-b.avi.txt"}) {
        QFile f(logs + u'/' + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The service's named objects exist before the close, so the final check shows that the close
    // removed them.
    QVERIFY(!NamedObjects().isEmpty());

    QElapsedTimer clock;
    clock.start();
    if (fromMenu)
        ClickMenu(dlg->MainMenu()->MenuBar(), Child<QMenu>(dlg, "fileMenu"),
                  dlg->MainMenu()->Command(CQuillexDlg::ID_FILE_EXIT));
    else
        dlg->close();
    // The shutdown must finish within 20 seconds, whichever way the close was started.
    QTRY_VERIFY_WITH_TIMEOUT(dlg->IsShutDown(), 20000);
    QVERIFY(!dlg->isVisible());
    QVERIFY2(clock.elapsed() < 20000, "close took too long");
    // The output folder history is saved exactly once, even when Exit goes through the menu.
    QCOMPARE(dlg->Requests().count(QStringLiteral("SaveOutputDirHistory")), 1);
    // Only files are listed, so the kept sub-folder does not count here.
    QCOMPARE(QDir(logs).entryList(QDir::Files), QStringList());
    QVERIFY(QDir(logs + QStringLiteral("/keep")).exists());
    s.Close();
    // After the session ends, none of the program's named objects may be left.
    QVERIFY2(NamedObjects().isEmpty(), qPrintable(NamedObjects().join(u' ')));
}

// With the close question on and a converting row, No keeps the window and its single-instance
// listener, and Yes shuts both down.
void MainWindowTest::closePromptKeepsWindowOnNo()
{
    WindowSession s;
    QVERIFY(s.Start());
    s.app->m_promptConverting = 1;
    CQuillexDlg* dlg = s.dlg.get();
    AddRow(dlg->Service(), 9001, JobState_Converting, JobStatus_Converting);

    QString text;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        text = box->text();
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    dlg->close();
    QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 10000);
    // The question's text must be the one from the shipped English file.
    QCOMPARE(text, LoadLangString("QuillexDialog", "IDS_MSG_ON_CLOSEMSG", "", Shipped("English")));
    QVERIFY(dlg->isVisible());
    QVERIFY(!dlg->IsShutDown());
    // A second start still finds this window.
    QVERIFY(s.startup->SingleInstance().IsListening());

    bool asked = false;
    OnNextModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = true;
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        }
    });
    dlg->close();
    QTRY_VERIFY_WITH_TIMEOUT(dlg->IsShutDown(), 20000);
    QVERIFY(asked);
    // After Yes, the window no longer listens for a second start.
    QVERIFY(!s.startup->SingleInstance().IsListening());
    s.Close();
}

void MainWindowTest::outputFolderListClosesWhenTheWindowMoves()
{
    WindowSession s;
    QVERIFY(s.Start());
    CQuillexDlg* dlg = s.dlg.get();
    auto* combo = Child<QComboBox>(dlg, "outputDirCombo");
    // The list drops down from the combo's arrow.
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(combo->view()->isVisible(), 5000);

    const QPoint from = dlg->pos();
    dlg->move(from + QPoint(40, 30));
    // Waits until the move has taken effect before checking that the list has closed.
    QTRY_COMPARE_WITH_TIMEOUT(dlg->pos(), from + QPoint(40, 30), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!combo->view()->isVisible(), 5000);
    s.Close();
}

void MainWindowTest::splitControlsReevaluateMoveButtons_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("listFocus");
    // Only the Split By check box is expected to hand the focus back to the queue list.
    QTest::newRow("Split By check box") << "splitCheck" << true;
    QTest::newRow("Size radio") << "splitSizeRadio" << false;
    QTest::newRow("Time radio") << "splitTimeRadio" << false;
}

void MainWindowTest::splitControlsReevaluateMoveButtons()
{
    QFETCH(QString, control);
    QFETCH(bool, listFocus);
    WindowSession s;
    QVERIFY(s.Start());
    CQuillexDlg* dlg = s.dlg.get();
    // The queue list is shown, so it can take the focus that the check box hands over.
    dlg->GuidePlace()->ShowQueueList();
    for (uint32_t key = 9001; key <= 9003; ++key)
        AddRow(dlg->Service(), key, JobState_Idle, JobStatus_None);
    // The selection is shared through a pointer, so the test can change what the enabling logic
    // sees later without telling the window.
    auto selected = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0});
    dlg->Enabling()->SetSelectionSource([selected] { return *selected; });
    // With only row 0 selected, Up is off and Down is on.
    QVERIFY(!Child<QAbstractButton>(dlg, "upButton")->isEnabled());
    QVERIFY(Child<QAbstractButton>(dlg, "downButton")->isEnabled());
    // A click 6 pixels in from the left, halfway down, lands on the indicator of a check box or
    // radio.
    auto click = [dlg](const QString& name) {
        auto* button = dlg->findChild<QAbstractButton*>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    };
    // The radios take clicks while the split is on.
    if (control != QLatin1String("splitCheck"))
        click(QStringLiteral("splitCheck"));

    // The middle row is selected now, and the focus is elsewhere; the window
    // was not told.
    *selected = {1};
    // The focus moves away from the list, so a later focus change can only come from the clicked
    // control.
    Child<QPushButton>(dlg, "chooseProfileButton")->setFocus();
    click(control);
    // Both buttons are on only if the click made the enabling logic read the new selection of row
    // 1.
    QVERIFY(Child<QAbstractButton>(dlg, "upButton")->isEnabled());
    QVERIFY(Child<QAbstractButton>(dlg, "downButton")->isEnabled());
    if (listFocus)
        QTRY_VERIFY_WITH_TIMEOUT(dlg->QueueList()->hasFocus(), 5000);
    else
        QVERIFY(!dlg->QueueList()->hasFocus());
    s.Close();
}

// Builds the test program's main function, which runs every private slot above in order.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
