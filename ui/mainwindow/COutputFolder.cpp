// The main window's output folder: the folder used, its combo box and the
// Browse... and Open commands.
#include "ui/mainwindow/COutputFolder.h"

#include "ui/desktop/IDesktopOpener.h"
#include "ui/desktop/OpenerMessages.h"
#include "ui/mainwindow/CMainWindowEnabling.h"
#include "ui/mainwindow/COutputDirHistory.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/notices/CPrompter.h"
#include "core/CQuillexApp.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

COutputFolder::COutputFolder(CQuillexApp* app, CQuillexDlg* window, QComboBox* combo)
    : QObject(window),
      m_app(app),
      m_window(window),
      m_outputDirCombo(combo),
      m_realPrompter(std::make_unique<CPrompter>(app)),
      m_prompter(m_realPrompter.get())
{
    // The folder's text is shown, not typed.
    if (QLineEdit* edit = m_outputDirCombo->lineEdit())
        edit->setReadOnly(true);
}

COutputFolder::~COutputFolder() = default;

void COutputFolder::SetPrompter(IPrompter* prompter)
{
    m_prompter = prompter ? prompter : m_realPrompter.get();
    if (m_dirHistory)
        m_dirHistory->SetPrompter(prompter);
}

void COutputFolder::CreateOutputDirHistory()
{
    // The history handles a choice in the combo first; the window then takes
    // the folder it settled on.
    m_dirHistory = new COutputDirHistory(m_app, m_outputDirCombo, this);
    connect(m_outputDirCombo, qOverload<int>(&QComboBox::activated), this, &COutputFolder::OnOutputDirSelChange);
    connect(m_dirHistory, &COutputDirHistory::UpdateMoveButtons, m_window->Enabling(),
            &CMainWindowEnabling::UpdateMoveButtons);
    connect(m_dirHistory, &COutputDirHistory::FocusQueueList, this, [this] { m_window->QueueList()->setFocus(); });
    m_dirHistory->LoadOutputDirHistory(m_app->m_outputDirHistory, QString());
}

void COutputFolder::SetOutputDirectory(const QString& dir)
{
    // The history knows the folder from now on and shows the folder used.
    if (m_dirHistory) {
        m_dirHistory->SetOutputDirectory(dir);
        m_outputDir = m_dirHistory->m_outputDir;
    } else {
        m_outputDir = dir;
        m_outputDirCombo->setEditText(dir);
    }
    m_outputDirCombo->setToolTip(m_outputDir);
    // The folder is read from its beginning.
    if (QLineEdit* edit = m_outputDirCombo->lineEdit())
        edit->setCursorPosition(0);
}

void COutputFolder::FillOutputDirCombo()
{
    if (m_dirHistory) {
        m_dirHistory->FillOutputDirCombo();
        m_outputDir = m_dirHistory->m_outputDir;
    }
}

void COutputFolder::HidePopup()
{
    m_outputDirCombo->hidePopup();
}

void COutputFolder::OnOpenOutputFolder()
{
    // Only a folder that exists is handed to the file manager.
    const QFileInfo folder(m_outputDir);
    if (!m_outputDir.isEmpty() && folder.isDir() &&
        !m_window->DesktopOpener()->OpenUrl(QUrl::fromLocalFile(folder.absoluteFilePath())))
        TellNoFolderProgram();
    m_window->QueueList()->setFocus();
}

void COutputFolder::TellNoFolderProgram()
{
    // As when nothing plays a file.
    const QString language = m_app->GetLanguagePath();
    TellNoProgram(m_prompter, m_window, NoFolderProgramText(language), language);
}

void COutputFolder::OnBrowseOutputDir()
{
    m_window->Request(QStringLiteral("OnBrowseOutputDir"));
    if (!m_dirHistory)
        return;
    m_dirHistory->OnBrowseOutputDir();
    m_outputDir = m_dirHistory->m_outputDir;
    m_outputDirCombo->setToolTip(m_outputDir);
}

void COutputFolder::OnOutputDirSelChange()
{
    // The history has handled the choice already (its handler runs first).
    m_window->Request(QStringLiteral("OnOutputDirSelChange"));
    if (!m_dirHistory)
        return;
    m_outputDir = m_dirHistory->m_outputDir;
    m_outputDirCombo->setToolTip(m_outputDir);
}
