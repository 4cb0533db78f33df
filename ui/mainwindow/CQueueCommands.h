#pragma once
#include <QObject>

class CGdipButton;
class CQuillexDlg;

// The main window's commands on the queue's rows: Add Video Files and Add
// Folder (the File menu, the Add button and its drop-down menu), Remove
// Selected and Remove All, Select All (Ctrl+A), Move Up and Move Down. The
// queue list does the work; the window's enabling follows.
class CQueueCommands : public QObject {
    Q_OBJECT
public:
    explicit CQueueCommands(CQuillexDlg* window);

    // The Add button, whose drop-down menu a command closes; its click, its
    // menu and the Remove and Move buttons come here.
    void ConnectButtons(CGdipButton* addButton, CGdipButton* removeButton, CGdipButton* upButton,
                        CGdipButton* downButton);

public slots:
    void OnAddFilesCommand();
    void OnAddFolderCommand();
    void OnRemoveSelectedCommand();
    void OnRemoveAllCommand();
    void OnSelectAll();
    void OnMoveUp();
    void OnMoveDown();

private:
    // An item of the Add button's drop-down menu.
    void OnAddMenuCommand(int id);

    CQuillexDlg* m_window;
    CGdipButton* m_addButton = nullptr;
};
