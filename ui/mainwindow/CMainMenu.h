#pragma once
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class CQuillexApp;
class CQuillexDlg;
class QAction;
class QMenu;
class QMenuBar;

// The main window's menu bar (File, Tools, Help), its Ctrl+A accelerator and
// its commands by id (CQuillexDlg::CommandId), each handled by the window or
// by the part of it that holds the command (CQueueCommands, CHelpCommands);
// and the Language submenu in Tools, one item per language file, with the
// choice of the language at the first start and by a language command.
class CMainMenu : public QObject {
    Q_OBJECT
public:
    CMainMenu(CQuillexApp* app, CQuillexDlg* window, const QString& exeDir);

    // The menus with their template texts (LoadMenuTexts re-labels them).
    void BuildMenus();
    // The Language submenu, built once; it chooses the language and then has
    // the window re-label itself.
    void BuildLanguageMenu();
    // Makes the language of command `id` the chosen one (English instead of
    // a file that cannot be read); false when `id` names no language.
    bool ChooseLanguage(int id);
    // Only the chosen language's item is checked.
    void CheckLanguageMenu();
    // The menus' texts in the current language.
    void LoadMenuTexts();

    QMenuBar* MenuBar() const { return m_menuBar; }
    QMenu* LanguageMenu() const { return m_languageMenu; }
    QAction* Command(int id) const { return m_commands.value(id); }
    int LanguageIndex() const { return m_languageIndex; }
    const QStringList& LanguageNames() const { return m_languageNames; }

private:
    template <class Receiver>
    QAction* AddCommand(QMenu* menu, int id, const QString& text, Receiver* receiver, void (Receiver::*handler)());
    QString Text(const char* section, const char* key, const char* englishDefault) const;

    CQuillexApp* m_app;
    CQuillexDlg* m_window;
    QString m_exeDir;
    QMenuBar* m_menuBar = nullptr;  // the window's main menu
    QMenu* m_fileMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_languageMenu = nullptr;  // Tools > Language
    QAction* m_toolsSeparator = nullptr;
    QMap<int, QAction*> m_commands;  // main menu and accelerator commands by id
    QStringList m_languageNames;     // file names without ".ini", by command id - 40001
    int m_languageCount = 0;
    int m_languageIndex = -1;
    QString m_languageName;
};
