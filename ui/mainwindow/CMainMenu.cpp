// The main window's menu bar, its commands and the Language submenu.
#include "ui/mainwindow/CMainMenu.h"

#include "ui/mainwindow/CHelpCommands.h"
#include "ui/mainwindow/CQueueCommands.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"
#include "core/LanguageFileCache.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace {

// Most languages the Language submenu offers (commands 40001-40040).
constexpr int kMaxLanguages = CQuillexApp::kMaxLanguages;
using enum CQuillexDlg::CommandId;

}  // namespace

// The index starts from the application's stored value; -1 marks a first start for
// BuildLanguageMenu.
CMainMenu::CMainMenu(CQuillexApp* app, CQuillexDlg* window, const QString& exeDir)
    : QObject(window), m_app(app), m_window(window), m_exeDir(exeDir), m_languageIndex(app->m_selectedLanguage)
{
}

QString CMainMenu::Text(const char* section, const char* key, const char* englishDefault) const
{
    // The language path is read on every call, so texts come from the file that is current at that
    // moment.
    return LoadLangString(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(englishDefault),
                          m_app->GetLanguagePath());
}

// The id goes into the action's data, its object name "command<id>" and m_commands, where
// LoadMenuTexts later finds the action by id.
template <class Receiver>
QAction* CMainMenu::AddCommand(QMenu* menu, int id, const QString& text, Receiver* receiver,
                               void (Receiver::*handler)())
{
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setObjectName(QStringLiteral("command%1").arg(id));
    connect(action, &QAction::triggered, receiver, handler);
    m_commands.insert(id, action);
    return action;
}

// Must run before BuildLanguageMenu, which inserts before m_toolsSeparator, and before
// LoadMenuTexts, which relabels the m_commands entries.
void CMainMenu::BuildMenus()
{
    // Main menu 146, with the template's texts until LoadMenuTexts re-labels
    // it.
    m_menuBar = new QMenuBar(m_window);
    m_menuBar->setObjectName(QStringLiteral("mainMenu"));
    m_menuBar->setNativeMenuBar(false);

    // The queue and help command objects must already exist, since their slots are connected here.
    CQueueCommands* queue = m_window->QueueCommands();
    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    AddCommand(m_fileMenu, ID_FILE_ADD_VIDEO, QStringLiteral("A&dd Video Files..."), queue,
               &CQueueCommands::OnAddFilesCommand);
    AddCommand(m_fileMenu, ID_FILE_ADD_FOLDER, QStringLiteral("Add &Folder..."), queue,
               &CQueueCommands::OnAddFolderCommand);
    m_fileMenu->addSeparator();
    AddCommand(m_fileMenu, ID_FILE_REMOVE_SELECTED, QStringLiteral("Remove &Selected Video Files"), queue,
               &CQueueCommands::OnRemoveSelectedCommand);
    AddCommand(m_fileMenu, ID_FILE_REMOVE_ALL, QStringLiteral("Remove &All"), queue,
               &CQueueCommands::OnRemoveAllCommand);
    m_fileMenu->addSeparator();
    AddCommand(m_fileMenu, ID_FILE_EXIT, QStringLiteral("&Exit"), m_window, &CQuillexDlg::OnExitCommand);

    m_toolsMenu = m_menuBar->addMenu(QStringLiteral("&Tools"));
    m_toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    // Position 0: the Language submenu goes before this separator.
    m_toolsSeparator = m_toolsMenu->addSeparator();
    AddCommand(m_toolsMenu, ID_TOOLS_CONVERSION_LOG, QStringLiteral("Conversion Log"), m_window,
               &CQuillexDlg::OnConversionLog);
    m_toolsMenu->addSeparator();
    AddCommand(m_toolsMenu, ID_TOOLS_OPTIONS, QStringLiteral("Options"), m_window, &CQuillexDlg::OnOptionsCommand);

    CHelpCommands* help = m_window->HelpCommands();
    m_helpMenu = m_menuBar->addMenu(QStringLiteral("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    AddCommand(m_helpMenu, ID_HELP_TOPICS, QStringLiteral("Help Topics..."), help, &CHelpCommands::OnHelpTopics);
    AddCommand(m_helpMenu, ID_HELP_REPORT_BUGS, QStringLiteral("Report Bugs..."), help, &CHelpCommands::OnReportBugs);
    m_helpMenu->addSeparator();
    AddCommand(m_helpMenu, ID_HELP_HOME_PAGE, QStringLiteral("Ravix Video Converter Home Page..."), help,
               &CHelpCommands::OpenHomePage);
    AddCommand(m_helpMenu, ID_HELP_FEEDBACK, QStringLiteral("Feedback and Support..."), help,
               &CHelpCommands::OnFeedback);
    AddCommand(m_helpMenu, ID_HELP_CHECK_UPDATE, QStringLiteral("Check for Updates..."), help,
               &CHelpCommands::OnCheckForUpdates);
    m_helpMenu->addSeparator();
    AddCommand(m_helpMenu, ID_HELP_UNINSTALL, QStringLiteral("Uninstall Ravix Video Converter..."), help,
               &CHelpCommands::OnUninstallHelp);
    m_helpMenu->addSeparator();
    AddCommand(m_helpMenu, ID_HELP_ABOUT, QStringLiteral("About Ravix Video Converter..."), help,
               &CHelpCommands::OnAbout);

    // Accelerator table 146: Ctrl+A selects every row. Delete is handled with
    // the other queue keys (CMainWindowFilter). A text field that has the
    // focus keeps Ctrl+A for itself (it claims the key before the shortcut).
    auto* selectAll = new QAction(m_window);
    selectAll->setObjectName(QStringLiteral("command%1").arg(ID_SELECT_ALL));
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    selectAll->setShortcutContext(Qt::WindowShortcut);
    connect(selectAll, &QAction::triggered, queue, &CQueueCommands::OnSelectAll);
    // The action is added to the window because a shortcut works only on an action added to a
    // widget; the window context makes it live anywhere in the window.
    m_window->addAction(selectAll);
    m_commands.insert(ID_SELECT_ALL, selectAll);
}

void CMainMenu::BuildLanguageMenu()
{
    m_languageMenu = new QMenu(m_window);
    m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
    const QString folder = m_app->LanguageFolder();
    // Only .ini files, sorted by name ignoring case; a file's position in this list becomes its
    // language index and command id.
    QStringList files = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Files beyond the limit are dropped: with 45 files, the first 40 by name stay.
    if (files.size() > kMaxLanguages)
        files = files.mid(0, kMaxLanguages);
    for (const QString& name : files) {
        // The title is the name before the last dot: "English.ini" gives "English".
        const QString title = name.left(name.lastIndexOf(u'.'));
        m_languageNames.append(title);
        ++m_languageCount;
        // Ids run consecutively: the first file gets ID_LANGUAGE_FIRST, the tenth
        // ID_LANGUAGE_FIRST + 9.
        const int id = ID_LANGUAGE_FIRST + m_languageCount - 1;
        // The item shows the file's own LANGUAGE value, or the title when the file has none.
        QAction* item = m_languageMenu->addAction(
            LoadLangString(QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGE"), title, folder + name));
        item->setCheckable(true);
        item->setData(id);
        item->setObjectName(QStringLiteral("command%1").arg(id));
        // The id is captured by value, so each item sends its own id.
        connect(item, &QAction::triggered, m_window, [window = m_window, id] { window->OnLanguageCommand(id); });
        m_commands.insert(id, item);
    }
    m_toolsMenu->insertMenu(m_toolsSeparator, m_languageMenu);
    m_languageMenu->setTitle(Text("TovoMenuBar", "IDS_LANGUAGES", "Language"));

    if (m_languageIndex == -1) {
        // First start: the language whose display name is the current one.
        const QString current = LoadLangString(QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGE"),
                                               QStringLiteral("english"), m_app->GetLanguagePath());
        const QList<QAction*> items = m_languageMenu->actions();
        for (int i = 0; i < items.size(); ++i) {
            // No break follows, so when several items show the current name, the last of them
            // wins.
            if (items[i]->text() == current) {
                m_languageIndex = i;
                m_app->m_selectedLanguage = i;
            }
        }
    }
    // A stored index that names no file, or a first start where no name
    // matched, takes English (or the first file); with no file at all no
    // language is chosen and every text is its English default.
    if (m_languageIndex < 0 || m_languageIndex >= m_languageCount) {
        // English is looked up by file title, ignoring case; without it the first file is used,
        // and with no files at all the index is -1.
        int fallback = m_languageCount > 0 ? 0 : -1;
        for (int i = 0; i < m_languageNames.size(); ++i) {
            if (m_languageNames[i].compare(QStringLiteral("English"), Qt::CaseInsensitive) == 0) {
                fallback = i;
                break;
            }
        }
        m_languageIndex = fallback;
        m_app->m_selectedLanguage = fallback;
    }
    if (m_languageIndex >= 0) {
        // The chosen language goes through the same command as a click on its menu item.
        m_window->OnLanguageCommand(ID_LANGUAGE_FIRST + m_languageIndex);
    } else {
        // With no language file, the menu checks and texts are set directly, all from their
        // English defaults.
        m_window->CheckLanguageMenu();
        m_window->LoadUiTexts();
    }
}

bool CMainMenu::ChooseLanguage(int id)
{
    const int index = id - ID_LANGUAGE_FIRST;
    // An id outside the listed files changes nothing and returns false.
    if (index < 0 || index >= m_languageNames.size())
        return false;
    int chosen = index;
    // A language file that cannot be read is no language: English instead.
    const QString path = m_exeDir + QStringLiteral("/Languages/") + m_languageNames[index] + QStringLiteral(".ini");
    const auto file = LanguageFileCache::Instance().Get(path);
    // An unreadable file, or one without a LANGUAGE value, falls back to another English entry. If
    // the failing file is itself the only English one, or there is none, the chosen index stays.
    if (!file || !file->Value(QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGE"))) {
        for (int i = 0; i < m_languageNames.size(); ++i) {
            if (i != index && m_languageNames[i].compare(QStringLiteral("English"), Qt::CaseInsensitive) == 0) {
                chosen = i;
                break;
            }
        }
    }
    m_languageIndex = chosen;
    m_app->m_selectedLanguage = chosen;
    // The name comes from the chosen entry, so the application gets the fallback's file when one
    // was taken.
    m_languageName = m_languageNames[chosen];
    m_app->SetLanguageFile(m_languageName);
    return true;
}

void CMainMenu::CheckLanguageMenu()
{
    // Exactly the chosen item is checked; with index -1 none is.
    const QList<QAction*> items = m_languageMenu->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == m_languageIndex);
}

void CMainMenu::LoadMenuTexts()
{
    // Needs both BuildMenus and BuildLanguageMenu to have run, since it relabels their menus and
    // actions; the English defaults keep their leading blanks as written.
    m_fileMenu->setTitle(Text("TovoMenuBar", "IDS_FILE", "  File"));
    m_toolsMenu->setTitle(Text("TovoMenuBar", "IDS_TOOL", "  Tools"));
    m_helpMenu->setTitle(Text("TovoMenuBar", "IDS_HELP", "  Help"));
    m_commands[ID_FILE_ADD_VIDEO]->setText(Text("TovoMenuBar", "IDS_FILE_ADD_VIDEO", "Add Video Files..."));
    m_commands[ID_FILE_ADD_FOLDER]->setText(Text("TovoMenuBar", "IDS_FILE_ADD_FOLDER", "Add Folder..."));
    m_commands[ID_FILE_REMOVE_SELECTED]->setText(
        Text("TovoMenuBar", "IDS_FILE_REMOVE_SELECT_VIDEO", "Remove Selected Video Files"));
    m_commands[ID_FILE_REMOVE_ALL]->setText(Text("TovoMenuBar", "IDS_FILE_REMOVEALL", " Remove All"));
    m_commands[ID_FILE_EXIT]->setText(Text("TovoMenuBar", "IDS_FILE_EXIT", "Exit"));
    m_commands[ID_TOOLS_CONVERSION_LOG]->setText(Text("TovoMenuBar", "IDS_SHOW_CUR_LOG", "Show Current Log12"));
    m_commands[ID_TOOLS_OPTIONS]->setText(Text("TovoMenuBar", "IDS_TOOLS_OPTIONS", "Options"));
    m_commands[ID_HELP_TOPICS]->setText(Text("TovoMenuBar", "IDS_HELP_TOPICS", "Help Topics..."));
    m_commands[ID_HELP_REPORT_BUGS]->setText(Text("TovoMenuBar", "IDS_HELP_REPORT_BUGS", "Report Bugs..."));
    m_commands[ID_HELP_HOME_PAGE]->setText(
        Text("TovoMenuBar", "IDS_HELP_HOME_PAGS", "Ravix Video Converter Home Page..."));
    m_commands[ID_HELP_FEEDBACK]->setText(Text("TovoMenuBar", "IDS_HELP_FEEDBACK_SUPPORT", "Feedback and Support..."));
    m_commands[ID_HELP_CHECK_UPDATE]->setText(Text("TovoMenuBar", "IDS_HELP_CHECK_UPDATE", "Check for Updates..."));
    m_commands[ID_HELP_UNINSTALL]->setText(
        Text("TovoMenuBar", "IDS_HELP_UNINSTALL", "Uninstall Ravix Video Converter..."));
    m_commands[ID_HELP_ABOUT]->setText(Text("TovoMenuBar", "IDS_HELP_ABOUT", " About Ravix Video Converter..."));
    m_languageMenu->setTitle(Text("TovoMenuBar", "IDS_LANGUAGES", "Language"));
}
