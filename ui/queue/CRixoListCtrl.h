#pragma once
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

class CConvertService;
class CQuillexApp;
class CQueueFileAdder;
class CQueueItemDelegate;
class CQueueModel;
class CQueueRowCommands;
class IDesktopOpener;
class IFileChooser;
class IPrompter;
class IQueueHost;
class QDialog;
class QLabel;

// The main window's list of input videos. It shows the conversion service's
// rows (CQueueModel) and orders and selects them: clicks, Shift and Ctrl, the
// arrow keys, Delete and Ctrl+A; Move Up and Move Down; Remove and Remove All;
// and the drag-reorder of the selected rows by mouse, which scrolls the list
// every 700 ms while the pointer stays on its first or last visible row.
// Adding files (file dialog, folder, drops) is its CQueueFileAdder's; the
// pop-up menu, the commands it gives for the selected rows and the double
// click are its CQueueRowCommands'.
//
// Every change of the row order or a row goes through the service's queue
// (CConvertQueue). The main window learns of changes through the signals
// named after its enabling functions.
class CRixoListCtrl : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kDragScrollMs = 700;  // the drag scroll timer

    // Commands of the pop-up menu.
    static constexpr int ID_PLAY = 4000;
    static constexpr int ID_OPEN_FILE_LOCATION = 4001;
    static constexpr int ID_ADD = 4002;
    static constexpr int ID_REMOVE = 4003;
    static constexpr int ID_REMOVE_ALL = 4004;
    static constexpr int ID_PROPERTIES = 4007;
    static constexpr int ID_CONVERT_SELECTED = 50000;
    static constexpr int ID_PAUSE_SELECTED = 50001;
    static constexpr int ID_STOP_SELECTED = 50002;
    static constexpr int ID_SHOW_LOG = 50003;

    CRixoListCtrl(CQuillexApp* app, CConvertService* service, QWidget* parent = nullptr);
    ~CRixoListCtrl() override;

    // Seams: null gives back the real dialog or box.
    void SetFileChooser(IFileChooser* chooser);
    void SetPrompter(IPrompter* prompter);
    void SetDesktopOpener(IDesktopOpener* opener);
    // The main window's side of Convert Selected Videos; without it that
    // command does nothing.
    void SetHost(IQueueHost* host);
    // The 16 x 16 state icons (image n for JobStatus n).
    void SetStateImages(const QPixmap& strip);

    CQueueModel* Model() const { return m_model; }
    CQueueRowCommands* RowCommands() const { return m_rowCommands; }

    // Columns, titles, rows.
    void SetupColumns();
    void LoadColumnTexts();
    void RebuildQueueRows();
    // Repaints the rows whose shown values changed in the service's table
    // (the progress timer's tick, a row's state change).
    void RefreshRows();
    void GetSelectedRows(std::vector<int32_t>& rows, int& first, int& last) const;
    void GetSelectedItemKeys(std::vector<uint32_t>& keys, int& first, int& last) const;

    // Adding files (CQueueFileAdder).
    void AddVideoFiles();
    void AddVideoFolder();
    void OnDropFiles(const QStringList& paths);
    QStringList BuildNameFilters() const;
    // After rows were added: the last row is the current one, the rows are
    // shown again and the main window follows.
    void AfterRowsAdded();

    // Selection, keys and reordering.
    void OnClick(int row, Qt::KeyboardModifiers modifiers);
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OnSelectAll();
    void MoveItemUp();
    void MoveItemDown();
    QPixmap CreateDragImage(QPoint* cursor) const;
    // Moves the selected rows' keys right below the drop row, in their
    // order; returns the keys moved (none when the drop row is selected).
    std::vector<uint32_t> MoveDraggedItems(int dropRow, int count);
    void RemoveSelectedItems();
    void RemoveAllItems();
    // The Remove command's condition: rows selected and none of them busy.
    bool CanRemoveSelected() const;

    // The pop-up menu (CQueueRowCommands).
    void ShowQueueMenu(const QPoint& globalPos);
    // Tells the main window that the selection changed.
    void NotifySelection();

    // Ends a drag-reorder under way without moving anything (the job-ended
    // handling does so before it rebuilds the rows).
    void CancelDragReorder();

    bool IsRowSelected(int row) const;
    int RowsPerPage() const;
    int DropHighlightRow() const { return m_dragging ? m_dropIndex : -1; }

    // ---- state ----
    int m_columnWidths[5] = {0, 0, 0, 0, 0};
    int m_currentRow = -1;  // -1: none
    int m_anchorRow = -1;   // row last Ctrl-clicked; -1: none
    int m_singleRow = -1;
    int m_singleRowValid = 0;
    int m_marqueeActive = 0;

    // Drag-reorder.
    int m_dragging = 0;
    QPixmap m_dragImage;
    int m_dropIndex = -1;
    int m_firstVisibleRow = 0;
    int m_lastVisibleRow = 0;
    QTimer m_dragScrollTimer;
    // Shows m_dragImage beside the pointer, over any window, during a drag.
    std::unique_ptr<QLabel> m_dragImageWindow;

signals:
    void UpdateFileMenu();
    void UpdateRemoveButton();
    void UpdateMoveButtons(int allow);
    // Files were added: the main window shows the list instead of the guide.
    void ShowQueueList();
    // Convert Selected Videos was chosen: the main window counts it as a
    // start (its close countdown follows the end of this conversion). A row
    // command was queued (convert, pause or stop selected): the main window
    // runs its progress timer (TIMER_PROGRESS, 166 ms) until no row converts
    // or waits any more.
    void ConversionStarted();
    void SetProgressTimer();
    // A dialog of the list (log viewer, properties) is about to run modally;
    // the close countdown closes it with the program.
    void DialogShown(QDialog* dialog);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int RowCount() const;
    void SelectRow(int row, bool select);
    void SelectRange(int from, int to);
    void SelectOnly(int row);
    void EnsureRowVisible(int row);
    // The remaining time's column: F / 6 + 7, or what the other columns
    // leave inside the list's border when that is less.
    void FitRemainingColumn();
    QString ListText(const char* key, const char* englishDefault) const;

    // Drag-reorder steps.
    void BeginDrag(const QPoint& point);
    void TrackDrag(const QPoint& point);
    void EndDrag(const QPoint& point);
    void OnDragScrollTimer();

    CQuillexApp* m_app;
    CConvertService* m_service;
    CQueueModel* m_model;
    CQueueItemDelegate* m_delegate;
    CQueueFileAdder* m_adder;
    CQueueRowCommands* m_rowCommands;
    std::unique_ptr<IFileChooser> m_realChooser;
    std::unique_ptr<IPrompter> m_realPrompter;
    std::unique_ptr<IDesktopOpener> m_realOpener;
    IFileChooser* m_chooser;
    IPrompter* m_prompter;
    IDesktopOpener* m_opener;

    // Mouse press bookkeeping.
    int m_pressRow = -1;
    QPoint m_pressPoint;
    bool m_dragCandidate = false;
    bool m_selectOnRelease = false;
    int m_selectionMark = -1;  // where a Shift-click range starts
    QPoint m_dragPoint;        // the pointer during a drag, in viewport coordinates
    // A row was brought into view while the list was hidden (files dropped
    // on the guide): it is brought into view again once the list shows.
    bool m_scrollWhenShown = false;
    bool m_columnsSet = false;  // SetupColumns has run
};
