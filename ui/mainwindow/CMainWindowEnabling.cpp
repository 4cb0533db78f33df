// The main window's enabling of its buttons, controls and File menu commands.
#include "ui/mainwindow/CMainWindowEnabling.h"

#include "ui/controls/CGdipButton.h"
#include "ui/mainwindow/CMainMenu.h"
#include "ui/mainwindow/CMainWindowLayout.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "ui/mainwindow/CSplitControls.h"
#include "ui/queue/CRixoListCtrl.h"
#include "common/JobCodes.h"
#include "core/CConvertService.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

// The control pointers are copied out of `controls` here, so later changes to that struct do not
// reach this object. The window is the Qt parent, so this object is destroyed with it. The service
// is held by reference and must outlive it.
CMainWindowEnabling::CMainWindowEnabling(CQuillexDlg* window, CConvertService& service,
                                         const MainWindowControls& controls, CSplitControls* split, CMainMenu* menu,
                                         QWidget* client)
    : QObject(window),
      m_window(window),
      m_service(service),
      m_split(split),
      m_menu(menu),
      m_client(client),
      m_startButton(controls.startButton),
      m_pauseButton(controls.pauseButton),
      m_stopButton(controls.stopButton),
      m_removeButton(controls.removeButton),
      m_upButton(controls.upButton),
      m_downButton(controls.downButton),
      m_chooseProfileButton(controls.chooseProfileButton),
      m_outputDirCombo(controls.outputDirCombo),
      m_browseButton(controls.browseButton),
      m_openButton(controls.openButton)
{
}

void CMainWindowEnabling::SetSelectionSource(std::function<std::vector<int32_t>()> source)
{
    // A new source is applied at once: OnQueueChanged recomputes every control from the rows it
    // now reports.
    m_selectionSource = std::move(source);
    OnQueueChanged();
}

std::vector<int32_t> CMainWindowEnabling::GetSelectedRows() const
{
    // Without a source no row counts as selected, so Move Up, Move Down, Remove and File > Remove
    // Selected all stay off.
    return m_selectionSource ? m_selectionSource() : std::vector<int32_t>{};
}

int CMainWindowEnabling::RowCount() const
{
    return m_service.Queue().RowCount();
}

void CMainWindowEnabling::OnQueueChanged()
{
    // 1 lets the move buttons follow the selection; only UpdateEnabling passes 0, while the list
    // is drag-reordering.
    UpdateMoveButtons(1);
    UpdateRemoveButton();
    UpdateFileMenu();
    UpdateControlStates();
}

void CMainWindowEnabling::UpdateEnabling()
{
    CRixoListCtrl* list = m_window->QueueListCtrl();
    UpdateMoveButtons(list && list->m_dragging ? 0 : 1);
    UpdateRemoveButton();
    UpdateFileMenu();
    UpdateControlStates();
}

void CMainWindowEnabling::UpdateControlStates()
{
    const bool idle = m_service.Queue().IsServiceIdle();
    for (QWidget* w : {static_cast<QWidget*>(m_chooseProfileButton), static_cast<QWidget*>(m_outputDirCombo),
                       static_cast<QWidget*>(m_browseButton)})
        w->setEnabled(idle);
    // Idle turns Open on, but a busy service does not turn it off again.
    if (idle)
        m_openButton->setEnabled(true);
    m_split->EnableControls(idle);

    int finished = 0;
    int rows = 0;
    {
        // The snapshot exists only inside this block; the later queue calls run after it is gone.
        const CConvertQueue::Snapshot queue = m_service.Queue().Read();
        rows = static_cast<int>(queue.rows.size());
        for (const CConvertQueue::Row& row : queue.rows)
            if (row.found && row.record.state == JobState_Finished)
                ++finished;
    }
    m_finishedCount = finished;
    // Start is blocked only when nothing can start and the queue is neither empty nor all
    // finished. With 3 rows, 1 finished and none startable it is off. With 3 of 3 finished, or 0
    // rows, it stays on.
    const bool startBlocked = !m_service.Queue().HasStartableRows() && rows != 0 && finished != rows;
    m_startButton->SetButtonOff(startBlocked);
    m_pauseButton->SetButtonOff(!m_service.Queue().HasConvertingRows());
    m_stopButton->SetButtonOff(!m_service.Queue().HasActiveJobs());
    m_client->update();
}

void CMainWindowEnabling::UpdateMoveButtons(int allow)
{
    const int n = RowCount();
    const std::vector<int32_t> rows = GetSelectedRows();
    bool up = false;
    bool down = false;
    // The first and last entries are taken as the selection's ends, so the rows must come in
    // ascending order. A queue of one row never moves.
    if (allow != 0 && n != 1 && !rows.empty()) {
        const int first = rows.front();
        const int last = rows.back();
        // With n = 5, {0, 4} spans the whole list and moves neither way. {0, 2} can only go down,
        // {3, 4} only up, and {1, 3} both ways.
        if (first == 0 && last == n - 1) {
        } else if (first == 0) {
            down = true;
        } else if (last == n - 1) {
            up = true;
        } else {
            up = down = true;
        }
    }
    m_upButton->SetButtonOff(!up);
    m_downButton->SetButtonOff(!down);
}

void CMainWindowEnabling::UpdateRemoveButton()
{
    const std::vector<int32_t> rows = GetSelectedRows();
    // Remove needs a non-empty queue, a selection and the queue's consent for exactly those rows.
    m_removeButton->SetButtonOff(!(RowCount() > 0 && !rows.empty() && m_service.Queue().CanRemoveSelection(rows)));
}

void CMainWindowEnabling::UpdateFileMenu()
{
    const std::vector<int32_t> rows = GetSelectedRows();
    const bool any = RowCount() > 0;
    // Remove Selected uses the same test as the Remove button. Remove All asks the queue
    // separately and ignores the selection.
    m_menu->Command(CQuillexDlg::ID_FILE_REMOVE_SELECTED)
        ->setEnabled(any && !rows.empty() && m_service.Queue().CanRemoveSelection(rows));
    m_menu->Command(CQuillexDlg::ID_FILE_REMOVE_ALL)->setEnabled(any && m_service.Queue().CanRemoveAll());
}
