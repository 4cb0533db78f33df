// The main window's commands on the queue's rows, handed to the queue list.
#include "ui/mainwindow/CQueueCommands.h"

#include "ui/controls/CGdipButton.h"
#include "ui/mainwindow/CMainWindowEnabling.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/queue/CRixoListCtrl.h"

CQueueCommands::CQueueCommands(CQuillexDlg* window) : QObject(window), m_window(window)
{
}

void CQueueCommands::ConnectButtons(CGdipButton* addButton, CGdipButton* removeButton, CGdipButton* upButton,
                                    CGdipButton* downButton)
{
    // Both Add commands dereference m_addButton, so ConnectButtons must run before either is
    // invoked, including from the File menu.
    m_addButton = addButton;
    connect(addButton, &CGdipButton::clicked, this, &CQueueCommands::OnAddFilesCommand);
    connect(removeButton, &CGdipButton::clicked, this, &CQueueCommands::OnRemoveSelectedCommand);
    connect(upButton, &CGdipButton::clicked, this, &CQueueCommands::OnMoveUp);
    connect(downButton, &CGdipButton::clicked, this, &CQueueCommands::OnMoveDown);
    // The drop-down menu reports an id, which OnAddMenuCommand maps to the Add commands.
    connect(addButton, &CGdipButton::menuCommand, this, &CQueueCommands::OnAddMenuCommand);
}

void CQueueCommands::OnAddMenuCommand(int id)
{
    // Ids other than these two are ignored.
    if (id == CQuillexDlg::ID_FILE_ADD_VIDEO)
        OnAddFilesCommand();
    else if (id == CQuillexDlg::ID_FILE_ADD_FOLDER)
        OnAddFolderCommand();
}

void CQueueCommands::OnAddFilesCommand()
{
    m_addButton->m_menuOpen = false;
    m_window->Request(QStringLiteral("OnAddFilesCommand"));
    // Without a queue list nothing is added, but the enabling is still brought up to date.
    if (CRixoListCtrl* list = m_window->QueueListCtrl())
        list->AddVideoFiles();
    m_window->Enabling()->OnQueueChanged();
}

void CQueueCommands::OnAddFolderCommand()
{
    m_addButton->m_menuOpen = false;
    m_window->Request(QStringLiteral("OnAddFolderCommand"));
    if (CRixoListCtrl* list = m_window->QueueListCtrl())
        list->AddVideoFolder();
    m_window->Enabling()->OnQueueChanged();
}

void CQueueCommands::OnRemoveSelectedCommand()
{
    m_window->Request(QStringLiteral("OnRemoveSelectedCommand"));
    if (CRixoListCtrl* list = m_window->QueueListCtrl())
        list->RemoveSelectedItems();
    m_window->Enabling()->OnQueueChanged();
}

void CQueueCommands::OnRemoveAllCommand()
{
    m_window->Request(QStringLiteral("OnRemoveAllCommand"));
    if (CRixoListCtrl* list = m_window->QueueListCtrl())
        list->RemoveAllItems();
    m_window->Enabling()->OnQueueChanged();
}

void CQueueCommands::OnSelectAll()
{
    m_window->Request(QStringLiteral("OnSelectAll"));
    if (CRixoListCtrl* list = m_window->QueueListCtrl())
        list->OnSelectAll();
    // Select All changes the selection, not the rows, so only the File menu, the Remove button and
    // the move buttons are updated instead of calling OnQueueChanged.
    CMainWindowEnabling* enabling = m_window->Enabling();
    enabling->UpdateFileMenu();
    enabling->UpdateRemoveButton();
    enabling->UpdateMoveButtons(1);
}

void CQueueCommands::OnMoveUp()
{
    // The move commands leave the enabling to the list.
    m_window->Request(QStringLiteral("OnMoveUp"));
    if (CRixoListCtrl* list = m_window->QueueListCtrl())
        list->MoveItemUp();
}

void CQueueCommands::OnMoveDown()
{
    m_window->Request(QStringLiteral("OnMoveDown"));
    if (CRixoListCtrl* list = m_window->QueueListCtrl())
        list->MoveItemDown();
}
