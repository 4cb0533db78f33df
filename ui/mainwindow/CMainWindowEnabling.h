#pragma once
#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class CConvertService;
class CGdipButton;
class CMainMenu;
class CQuillexDlg;
class CSplitControls;
struct MainWindowControls;
class QComboBox;
class QPushButton;
class QWidget;

// The main window's enabling: which buttons, controls and File menu commands
// can be used, from the queue's rows, the selected rows and whether the
// service is at work. It keeps the source of the selected rows, which the
// window's commands read as well.
class CMainWindowEnabling : public QObject {
    Q_OBJECT
public:
    // The controls are the window's; `client` is painted again after each
    // change.
    CMainWindowEnabling(CQuillexDlg* window, CConvertService& service, const MainWindowControls& controls,
                        CSplitControls* split, CMainMenu* menu, QWidget* client);

    // The selected rows of the queue list in ascending order; none until the
    // list is put in.
    void SetSelectionSource(std::function<std::vector<int32_t>()> source);
    std::vector<int32_t> GetSelectedRows() const;
    // The finished rows the last UpdateControlStates counted.
    int FinishedCount() const { return m_finishedCount; }

public slots:
    // The queue changed or redrew: enabling of every control.
    void OnQueueChanged();
    // The rows' states changed: as OnQueueChanged, but a drag-reorder under
    // way keeps Move Up / Move Down off.
    void UpdateEnabling();
    // The profile, output folder and split controls while the service is
    // idle; Start, Pause all and Stop all from the rows.
    void UpdateControlStates();
    void UpdateMoveButtons(int allow);
    void UpdateRemoveButton();
    void UpdateFileMenu();

private:
    int RowCount() const;

    CQuillexDlg* m_window;
    CConvertService& m_service;
    CSplitControls* m_split;
    CMainMenu* m_menu;
    QWidget* m_client;
    CGdipButton* m_startButton;
    CGdipButton* m_pauseButton;
    CGdipButton* m_stopButton;
    CGdipButton* m_removeButton;
    CGdipButton* m_upButton;
    CGdipButton* m_downButton;
    QPushButton* m_chooseProfileButton;
    QComboBox* m_outputDirCombo;
    QPushButton* m_browseButton;
    QPushButton* m_openButton;
    std::function<std::vector<int32_t>()> m_selectionSource;
    int m_finishedCount = 0;
};
