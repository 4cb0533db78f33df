/*
 * Shows the conversion queue as a table over a CQueueModel, whose rows come from the service's
 * queue. Adding files goes to a CQueueFileAdder and the pop-up menu and double click go to
 * CQueueRowCommands; both get the list's chooser, prompter and opener seams, and the row commands'
 * signals are forwarded as the list's own. Selection is driven by the list's own mouse and key
 * handlers rather than the view's defaults. Reordering, removing and drag-moving change the
 * service's queue first, then rebuild the model and select again from m_currentRow or from the
 * moved rows' keys. SetupColumns needs the list's final width, and only after it do viewport
 * resizes refit the last column.
 */
#include "ui/queue/CRixoListCtrl.h"

#include "ui/desktop/CDesktopOpener.h"
#include "ui/desktop/CFileChooser.h"
#include "ui/notices/CPrompter.h"
#include "ui/queue/CQueueFileAdder.h"
#include "ui/queue/CQueueItemDelegate.h"
#include "ui/queue/CQueueModel.h"
#include "ui/queue/CQueueRowCommands.h"
#include "ui/DialogCodes.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

CRixoListCtrl::CRixoListCtrl(CQuillexApp* app, CConvertService* service, QWidget* parent)
    : QTableView(parent),
      m_app(app),
      m_service(service),
      m_model(new CQueueModel(app, service, this)),
      m_adder(new CQueueFileAdder(app, service, this)),
      m_rowCommands(new CQueueRowCommands(app, service, this)),
      m_realChooser(std::make_unique<CFileChooser>()),
      m_realPrompter(std::make_unique<CPrompter>(app)),
      m_realOpener(std::make_unique<CDesktopOpener>()),
      m_chooser(m_realChooser.get()),
      m_prompter(m_realPrompter.get()),
      m_opener(m_realOpener.get())
{
    // Object names let the skin's style sheet address the list and its header.
    setObjectName(QStringLiteral("QueueList"));
    horizontalHeader()->setObjectName(QStringLiteral("QueueHeader"));
    setModel(m_model);
    // The delegate reads the same model and draws each cell, including the state images from
    // SetStateImages and the row-number column width used by LoadColumnTexts.
    m_delegate = new CQueueItemDelegate(app, m_model, this);
    setItemDelegate(m_delegate);
    // Whole rows are selected, so selectedRows() in GetSelectedRows sees every selected row;
    // SelectRange also selects all columns for the same reason.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are never edited; the list handles clicks itself.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the fixed height kRowHeight, which RowsPerPage, the drag image and the painted
    // empty-area bands all assume.
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(20);
    // Drops are taken on the viewport as well, because drag events arrive there.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setMouseTracking(false);

    // The real seams are used until a Set... call passes a replacement; both helpers must see the
    // same objects as the list.
    m_adder->SetFileChooser(m_chooser);
    m_adder->SetPrompter(m_prompter);
    m_rowCommands->SetPrompter(m_prompter);
    m_rowCommands->SetDesktopOpener(m_opener);
    // The row commands emit these signals, and they reach the list's listeners as the list's own.
    connect(m_rowCommands, &CQueueRowCommands::ConversionStarted, this, &CRixoListCtrl::ConversionStarted);
    connect(m_rowCommands, &CQueueRowCommands::SetProgressTimer, this, &CRixoListCtrl::SetProgressTimer);
    connect(m_rowCommands, &CQueueRowCommands::DialogShown, this, &CRixoListCtrl::DialogShown);

    // The drag-scroll timer fires once per start; OnDragScrollTimer starts it again while the
    // pointer stays on an edge row.
    m_dragScrollTimer.setSingleShot(true);
    connect(&m_dragScrollTimer, &QTimer::timeout, this, &CRixoListCtrl::OnDragScrollTimer);
    // Any selection change, by mouse, keys or code, updates the file menu, the Remove button and
    // the move buttons.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { NotifySelection(); });
}

CRixoListCtrl::~CRixoListCtrl() = default;

void CRixoListCtrl::SetFileChooser(IFileChooser* chooser)
{
    // A null chooser restores the list's own, so the adder never holds a null seam.
    m_chooser = chooser ? chooser : m_realChooser.get();
    m_adder->SetFileChooser(m_chooser);
}

void CRixoListCtrl::SetPrompter(IPrompter* prompter)
{
    // The same prompter goes to the adder, the row commands and
    // RemoveSelectedItems/RemoveAllItems.
    m_prompter = prompter ? prompter : m_realPrompter.get();
    m_adder->SetPrompter(m_prompter);
    m_rowCommands->SetPrompter(m_prompter);
}

void CRixoListCtrl::SetDesktopOpener(IDesktopOpener* opener)
{
    m_opener = opener ? opener : m_realOpener.get();
    m_rowCommands->SetDesktopOpener(m_opener);
}

void CRixoListCtrl::SetStateImages(const QPixmap& strip)
{
    // The delegate draws the row state images from this strip; the viewport is repainted so that
    // visible rows show them at once.
    m_delegate->SetStateImages(strip);
    viewport()->update();
}

QString CRixoListCtrl::ListText(const char* key, const char* englishDefault) const
{
    // Looks the key up in the "ListCtrl" section of the current language's strings, falling back
    // to the English text.
    return LoadLangString(QStringLiteral("ListCtrl"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          m_app->GetLanguagePath());
}

// ---------------------------------------------------------------- columns

void CRixoListCtrl::SetupColumns()
{
    // From the width of the list's window, its border included: the list
    // stands in its place of the main window by now.
    const int f = width() - 63;
    // The row number and the icon get fixed widths; the name gets half of f and the next two
    // columns a sixth each. With a width of 663, f is 600, giving 33, 30, 300, 100, 100.
    m_columnWidths[0] = 33;
    m_columnWidths[1] = 30;
    m_columnWidths[2] = f / 2;
    m_columnWidths[3] = f / 6;
    m_columnWidths[4] = f / 6;
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < 5; ++c)
        setColumnWidth(c, m_columnWidths[c]);
    // Column 5 takes what is left; see FitRemainingColumn.
    FitRemainingColumn();
    // From here on a viewport resize refits the last column (viewportEvent).
    m_columnsSet = true;
    // The row number and the icon keep their widths; the others can be resized.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    // Column 5 is resizable as well.
    for (int c = 2; c < 6; ++c)
        header->setSectionResizeMode(c, QHeaderView::Interactive);
}

void CRixoListCtrl::LoadColumnTexts()
{
    // Column 0 is sized for the row numbers in the current font, with 25 pixels as the least;
    // column 5 then gives up or takes back the difference.
    setColumnWidth(0, m_delegate->NumberColumnWidth(25));
    FitRemainingColumn();
    m_model->LoadColumnTexts();
}

void CRixoListCtrl::FitRemainingColumn()
{
    // F / 6 + 7 fills the list up to its border. When the row number needs
    // more than its 25 pixels in the font found, or the rows' scroll bar
    // takes its room, the remaining time gives them up, so that the header
    // still ends at the list's right edge and the list does not scroll
    // sideways.
    const int f = width() - 63;
    ensurePolished();  // the border's width comes from the skin
    // Sums the widths of columns 0 to 4 as they stand, including any the user has resized.
    int used = 0;
    for (int c = 0; c < 5; ++c)
        used += columnWidth(c);
    int inside = width() - 2 * frameWidth();
    if (verticalScrollBar()->isVisibleTo(this))
        inside -= verticalScrollBar()->width();
    // The last column is the smaller of f / 6 + 7 and the room left, but never below the header's
    // least section width of 20. With a width of 663, a 1-pixel frame and no scroll bar, the room
    // left is 661 - 563 = 98, so column 5 is 98 and not 107.
    setColumnWidth(5, std::max(horizontalHeader()->minimumSectionSize(), std::min(f / 6 + 7, inside - used)));
}

int CRixoListCtrl::RowCount() const
{
    // The count in the service's queue, which can differ from the model's until the next rebuild.
    return m_service->Queue().RowCount();
}

void CRixoListCtrl::RebuildQueueRows()
{
    m_model->Rebuild();
    // After a rebuild the current row, if it still exists, is selected and scrolled to; callers
    // set m_currentRow to -1 first when they select rows themselves.
    if (m_currentRow != -1 && m_currentRow < m_model->rowCount()) {
        SelectRow(m_currentRow, true);
        EnsureRowVisible(m_currentRow);
    }
}

void CRixoListCtrl::RefreshRows()
{
    // A changed row count needs a full rebuild; otherwise the model only refreshes the rows it
    // already has.
    if (m_model->rowCount() != RowCount())
        RebuildQueueRows();
    else
        m_model->Refresh();
}

void CRixoListCtrl::GetSelectedRows(std::vector<int32_t>& rows, int& first, int& last) const
{
    rows.clear();
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Rows come back in ascending order, with first and last set to -1 when nothing is selected;
    // MoveItemUp, MoveItemDown and MoveDraggedItems rely on this order.
    std::sort(rows.begin(), rows.end());
    first = rows.empty() ? -1 : rows.front();
    last = rows.empty() ? -1 : rows.back();
}

void CRixoListCtrl::GetSelectedItemKeys(std::vector<uint32_t>& keys, int& first, int& last) const
{
    std::vector<int32_t> rows;
    GetSelectedRows(rows, first, last);
    keys.clear();
    const std::vector<uint32_t> order = m_service->Queue().RowKeys();
    // Maps each selected row to the queue key at that position; a row beyond the service's key
    // list is skipped.
    for (int32_t row : rows)
        if (row < static_cast<int32_t>(order.size()))
            keys.push_back(order[static_cast<size_t>(row)]);
}

// ---------------------------------------------------------------- selection helpers

bool CRixoListCtrl::IsRowSelected(int row) const
{
    // Out-of-range rows count as unselected, so callers may ask about r - 1 or r + 1 at the list's
    // ends.
    return row >= 0 && row < m_model->rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void CRixoListCtrl::SelectRow(int row, bool select)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    selectionModel()->select(
        m_model->index(row, 0),
        (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void CRixoListCtrl::SelectRange(int from, int to)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    // Both ends are sorted and clamped to the rows present: from 7 to 2 with 5 rows selects rows 2
    // to 4. The range is added to the selection and does not replace it.
    const int a = std::clamp(std::min(from, to), 0, count - 1);
    const int b = std::clamp(std::max(from, to), 0, count - 1);
    selectionModel()->select(QItemSelection(m_model->index(a, 0), m_model->index(b, CQueueModel::ColumnCount - 1)),
                             QItemSelectionModel::Select);
}

void CRixoListCtrl::SelectOnly(int row)
{
    selectionModel()->clearSelection();
    SelectRow(row, true);
}

int CRixoListCtrl::RowsPerPage() const
{
    // At least 1, so the drag-scroll arithmetic always has a page; a viewport 3.5 rows high gives
    // 3.
    return std::max(1, viewport()->height() / kRowHeight);
}

void CRixoListCtrl::EnsureRowVisible(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Rows just rebuilt are laid out only when the event loop runs next; the
    // scroll bar would still hold the range of the rows before and stop the
    // scroll short of the row.
    executeDelayedItemsLayout();
    // A hidden list has not yet shown the scroll bars its rows need, and
    // they take from the rows' room when they appear.
    m_scrollWhenShown = !isVisible();
    // The row is scrolled into view only as far as needed, at the top or bottom edge.
    scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

void CRixoListCtrl::NotifySelection()
{
    emit UpdateFileMenu();
    emit UpdateRemoveButton();
    // Passing 1 here, where RemoveAllItems passes 0 once the list is empty.
    emit UpdateMoveButtons(1);
}

// ---------------------------------------------------------------- adding files

void CRixoListCtrl::SetHost(IQueueHost* host)
{
    m_rowCommands->SetHost(host);
}

void CRixoListCtrl::AddVideoFiles()
{
    m_adder->AddVideoFiles();
}

void CRixoListCtrl::AddVideoFolder()
{
    m_adder->AddVideoFolder();
}

void CRixoListCtrl::OnDropFiles(const QStringList& paths)
{
    m_adder->OnDropFiles(paths);
}

QStringList CRixoListCtrl::BuildNameFilters() const
{
    return m_adder->BuildNameFilters();
}

void CRixoListCtrl::AfterRowsAdded()
{
    // The last row, which is the newest one added, becomes current; RebuildQueueRows then selects
    // it alone and scrolls to it.
    m_currentRow = RowCount() - 1;
    selectionModel()->clearSelection();
    RebuildQueueRows();
    NotifySelection();
}

void CRixoListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        // Only URL drags are accepted, and always as a copy, so the dragged files are never moved
        // away from their source.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CRixoListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CRixoListCtrl::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QStringList paths;
    // Only local files are kept. The drop is accepted even when none remain, but then nothing is
    // added.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!paths.isEmpty())
        OnDropFiles(paths);
}

// ---------------------------------------------------------------- clicks and keys

void CRixoListCtrl::OnClick(int row, Qt::KeyboardModifiers modifiers)
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    // With nothing selected there is no current row, so the next arrow key starts from the first
    // selected row.
    if (rows.empty()) {
        m_currentRow = -1;
        NotifySelection();
        return;
    }
    m_currentRow = row;
    // A Ctrl-click marks the row as the anchor that the next Shift+arrow step keeps selected.
    m_anchorRow = (modifiers & Qt::ControlModifier) && row >= 0 ? row : -1;
    // After RemoveSelectedItems leaves a single row selected, the next Shift-click extends from
    // that row. The flag lasts for one click only.
    if (m_singleRowValid == 1 && (modifiers & Qt::ShiftModifier) && row >= 0)
        SelectRange(m_singleRow, row);
    m_singleRowValid = 0;
    NotifySelection();
    setFocus();
}

void CRixoListCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const int n = RowCount();
    if (key == Qt::Key_A && (modifiers & Qt::ControlModifier)) {
        OnSelectAll();
        return;
    }
    if (key == Qt::Key_Delete) {
        if (CanRemoveSelected())
            RemoveSelectedItems();
        setFocus();
        return;
    }
    if (m_currentRow == -1) {
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        GetSelectedRows(rows, first, last);
        // Without a current row, the arrows start from the first selected row, or do nothing when
        // nothing is selected.
        m_currentRow = first;
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    int r = m_currentRow;
    // Rows may have gone since the current row was set; it is pulled back to the last row, or to
    // -1 when the list is empty.
    if (r >= n)
        r = m_currentRow = n - 1;
    // Up moves only when there is a row above. Shift+Up shrinks a block from its bottom or grows
    // it at its top. With rows 3 to 5 selected and 5 current, row 5 has 4 selected above and
    // nothing below, so 5 is deselected and 4 becomes current. With 3 current, nothing above is
    // selected, so row 2 is added.
    if (r != -1 && key == Qt::Key_Up && r != 0) {
        if (shift) {
            const bool above = IsRowSelected(r - 1);
            const bool below = IsRowSelected(r + 1);
            if (above && !below && r != m_anchorRow)
                SelectRow(r, false);
            if (above && below)
                SelectRow(r, true);
            if (r == m_anchorRow)
                SelectRow(r, true);
            m_currentRow = --r;
            SelectRow(r, true);
            EnsureRowVisible(r);
            // The anchor row is kept only on the first Shift step after the Ctrl-click.
            m_anchorRow = -1;
        } else {
            m_currentRow = --r;
            SelectOnly(r);
            EnsureRowVisible(r);
        }
        emit UpdateMoveButtons(1);
    } else if (r != -1 && key == Qt::Key_Down && r != n - 1) {
        if (shift) {
            const bool below = IsRowSelected(r + 1);
            const bool above = IsRowSelected(r - 1);
            if (below && !above && r != m_anchorRow)
                SelectRow(r, false);
            if (below && above)
                SelectRow(r, true);
            if (r == m_anchorRow)
                SelectRow(r, true);
            m_currentRow = ++r;
            SelectRow(r, true);
            EnsureRowVisible(r);
            m_anchorRow = -1;
        } else {
            m_currentRow = ++r;
            SelectOnly(r);
            EnsureRowVisible(r);
        }
        emit UpdateMoveButtons(1);
    }
    setFocus();
}

void CRixoListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Every key that reaches the list is taken here: the standard list keys
    // (Home, End, Page Up, Page Down, letters) do nothing.
    OnKeyDown(event->key(), event->modifiers());
    event->accept();
}

void CRixoListCtrl::OnSelectAll()
{
    // Ctrl+A selects every row through SelectRange and still notifies when the list is empty.
    const int n = m_model->rowCount();
    if (n > 0)
        SelectRange(0, n - 1);
    NotifySelection();
    setFocus();
}

// ---------------------------------------------------------------- mouse

void CRixoListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // As in any list: a right press on a row outside the selection
        // selects that row alone, one in the empty part clears the selection;
        // the pop-up menu then acts on the selection.
        const int row = rowAt(event->position().toPoint().y());
        setFocus();
        if (row < 0) {
            selectionModel()->clearSelection();
        } else if (!IsRowSelected(row)) {
            SelectOnly(row);
            m_currentRow = row;
            // The right-pressed row also becomes the start of the next Shift range.
            m_selectionMark = row;
        }
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point.y());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    m_pressRow = row;
    m_pressPoint = point;
    m_dragCandidate = false;
    m_selectOnRelease = false;
    setFocus();
    if (row < 0) {
        // A press in the empty part of the list starts a rubber band.
        if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            selectionModel()->clearSelection();
        // While the band is active, moves select from the row under the pointer (see
        // mouseMoveEvent); the release ends it.
        m_marqueeActive = 1;
        event->accept();
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        SelectRow(row, !IsRowSelected(row));
        // Ctrl toggles only the pressed row and moves the Shift-range start to it.
        m_selectionMark = row;
    } else if (modifiers & Qt::ShiftModifier) {
        selectionModel()->clearSelection();
        // Shift replaces the selection with the range from the last marked row, or with the
        // pressed row alone when there is none. The mark itself is not moved.
        SelectRange(m_selectionMark >= 0 ? m_selectionMark : row, row);
    } else {
        // A press on a selected row keeps the selection until the release,
        // so that the selected rows can be dragged.
        if (IsRowSelected(row))
            m_selectOnRelease = true;
        else
            SelectOnly(row);
        m_selectionMark = row;
        m_dragCandidate = true;
    }
    event->accept();
}

void CRixoListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        TrackDrag(point);
        event->accept();
        return;
    }
    if (m_marqueeActive == 1) {
        const int row = rowAt(point.y());
        // The band selects from the row under the pointer through the last row, replacing what was
        // selected before; over the empty part it changes nothing.
        if (row >= 0) {
            const int n = m_model->rowCount();
            selectionModel()->clearSelection();
            SelectRange(row, n - 1);
            NotifySelection();
        }
        setFocus();
        event->accept();
        return;
    }
    // A drag-reorder starts only after a plain left press on a row, and only once the pointer has
    // moved the platform's drag distance from the press point.
    if (m_dragCandidate && (event->buttons() & Qt::LeftButton) &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        BeginDrag(point);
    }
    event->accept();
}

void CRixoListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        EndDrag(point);
        event->accept();
        return;
    }
    m_dragCandidate = false;
    if (m_marqueeActive == 1)
        m_marqueeActive = 0;
    // A plain press on an already selected row that did not become a drag now selects that row
    // alone.
    if (m_selectOnRelease) {
        m_selectOnRelease = false;
        SelectOnly(m_pressRow);
    }
    // Runs for presses in the empty part too, where m_pressRow is -1.
    OnClick(m_pressRow, event->modifiers());
    event->accept();
}

void CRixoListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click selects like a single one; then
    // the first selected row is opened (OnDblClick).
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_pressRow >= 0) {
        // Emitted for the name column of the pressed row, for any listener of the view's own
        // signal.
        emit doubleClicked(m_model->index(m_pressRow, CQueueModel::ColName));
        // No drag can start from a double click, and its release keeps the
        // selection as it is.
        m_selectOnRelease = false;
        m_dragCandidate = false;
        m_rowCommands->OnDblClick();
    }
}

// ---------------------------------------------------------------- moving rows

void CRixoListCtrl::MoveItemUp()
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    // Nothing moves when nothing is selected or the block already starts at row 0.
    if (first <= 0)
        return;
    // The selected rows close up below the row above the first of them.
    m_service->Queue().MoveRows(rows, first - 1);
    // With rows 3 and 4 selected, k is 2: they move to rows 2 and 3, and SelectRange(2, 3) selects
    // them again. Rows 3 and 6 would also end up at 2 and 3, because the block closes up.
    const int k = static_cast<int>(rows.size());
    // Cleared so that the rebuild does not select a row of its own before the moved block is
    // selected.
    m_currentRow = -1;
    RebuildQueueRows();
    SelectRange(first - 1, first + k - 2);
    // Scrolls to two rows below the new start of the block, limited to the last row.
    EnsureRowVisible(std::min(first + 2, m_model->rowCount() - 1));
    emit UpdateMoveButtons(1);
    setFocus();
}

void CRixoListCtrl::MoveItemDown()
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    const int n = RowCount();
    // A block that already ends at the bottom cannot move down.
    if (first < 0 || last >= n - 1)
        return;
    const int count = static_cast<int>(rows.size());
    // The selected rows close up above the row below the last of them.
    m_service->Queue().MoveRows(rows, last + 2 - count);
    m_currentRow = -1;
    RebuildQueueRows();
    SelectRange(last + 2 - count, last + 1);
    // Scrolls to three rows below the block's new end, limited to the last row.
    EnsureRowVisible(std::min(last + 4, m_model->rowCount() - 1));
    emit UpdateMoveButtons(1);
    setFocus();
}

QPixmap CRixoListCtrl::CreateDragImage(QPoint* cursor) const
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    const int w = columnWidth(CQueueModel::ColName);
    const int h = kRowHeight;
    // A null pixmap means no drag image; BeginDrag then shows no floating window.
    if (rows.empty() || w <= 0)
        return {};
    // One band of kRowHeight for each selected row, as wide as the name column, in the order the
    // rows appear.
    QPixmap image(w, static_cast<int>(rows.size()) * h);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QRect band(0, static_cast<int>(i) * h, w, h);
        // A grey band with a darker line and a white line at its bottom edge, and the row's name
        // drawn in bold.
        painter.fillRect(band, QColor(152, 152, 152));
        painter.setPen(QColor(110, 110, 110));
        painter.drawLine(band.left(), band.bottom() - 1, band.right(), band.bottom() - 1);
        painter.setPen(Qt::white);
        painter.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
        painter.setPen(Qt::black);
        const QString text = m_model->index(rows[i], CQueueModel::ColName).data().toString();
        painter.drawText(band.adjusted(10, 3, -5, 0), Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.end();
    if (cursor)
        *cursor = QCursor::pos();
    return image;
}

std::vector<uint32_t> CRixoListCtrl::MoveDraggedItems(int dropRow, int count)
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    // A drop on a selected row, or with nothing selected, moves nothing and returns no keys.
    if (count <= 0 || rows.empty() || IsRowSelected(dropRow))
        return {};
    if (dropRow < 0 || dropRow >= RowCount())
        return {};
    // The moved rows, in their order, follow the drop row: it moves up by the
    // selected rows above it.
    const int above = static_cast<int>(std::lower_bound(rows.begin(), rows.end(), dropRow) - rows.begin());
    // The returned keys identify the moved rows, so that EndDrag can find them after the rebuild.
    const std::vector<uint32_t> moved = m_service->Queue().MoveRows(rows, dropRow - above + 1);
    m_currentRow = -1;
    RebuildQueueRows();
    return moved;
}

bool CRixoListCtrl::CanRemoveSelected() const
{
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    // The service's queue decides whether the selected rows may go.
    return !rows.empty() && RowCount() > 0 && m_service->Queue().CanRemoveSelection(rows);
}

void CRixoListCtrl::RemoveSelectedItems()
{
    // The prompt is shown only when the app's confirm-remove option is on; anything other than
    // IDOK leaves the list as it was.
    if (m_app->m_confirmRemove &&
        m_prompter->ShowPrompt(
            this, ListText("IDS_MOVE_WARNING", "Are you sure to remove the selected videos from the list?"), true) !=
            IDOK)
        return;
    std::vector<int32_t> rows;
    int first = -1;
    int last = -1;
    GetSelectedRows(rows, first, last);
    if (rows.empty())
        return;
    // Rows with a worker or a pending start stay.
    if (!m_service->Queue().RemoveRows(rows))
        return;
    // The current row becomes the first removed row's position, or the new last row. Removing rows
    // 4 to 6 of 7 leaves 4 rows and row 3 current; an emptied list gives -1 and no selection.
    m_currentRow = std::min(first, RowCount() - 1);
    selectionModel()->clearSelection();
    RebuildQueueRows();
    NotifySelection();
    setFocus();
    // The rebuild has selected the new current row; when that is the only selected row, it is
    // remembered as the start of the next Shift-click (OnClick).
    GetSelectedRows(rows, first, last);
    if (rows.size() == 1) {
        m_singleRowValid = 1;
        m_singleRow = rows.front();
    }
}

void CRixoListCtrl::RemoveAllItems()
{
    if (m_app->m_confirmRemove &&
        m_prompter->ShowPrompt(this, ListText("IDS_MOVEALL_WARNING", "Are you sure to remove all files from the list?"),
                               true) != IDOK)
        return;
    // Not while a row converts, is paused or waits for its start.
    if (!m_service->Queue().RemoveAllRows())
        return;
    // After a removal no row, anchor or Shift start is left, and the move buttons are told there
    // is nothing to move.
    m_currentRow = -1;
    m_anchorRow = -1;
    m_singleRowValid = 0;
    RebuildQueueRows();
    emit UpdateFileMenu();
    emit UpdateRemoveButton();
    emit UpdateMoveButtons(0);
}

// ---------------------------------------------------------------- drag-reorder

void CRixoListCtrl::BeginDrag(const QPoint& point)
{
    // From here, moves and the release go to TrackDrag and EndDrag instead of the selection
    // handling.
    m_dragging = 1;
    m_dragCandidate = false;
    m_selectOnRelease = false;
    m_dragImage = CreateDragImage(nullptr);
    if (!m_dragImage.isNull()) {
        // A frameless tool-tip window with no parent floats over everything, takes no mouse input
        // and does not take the focus from the list.
        m_dragImageWindow = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_dragImageWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dragImageWindow->setAttribute(Qt::WA_ShowWithoutActivating);
        m_dragImageWindow->setAttribute(Qt::WA_TranslucentBackground);
        m_dragImageWindow->setPixmap(m_dragImage);
        m_dragImageWindow->resize(m_dragImage.size());
        m_dragImageWindow->setWindowOpacity(0.8);
    }
    // No drop row yet; TrackDrag sets one when the pointer is over the rows.
    m_dropIndex = -1;
    TrackDrag(point);
}

void CRixoListCtrl::TrackDrag(const QPoint& point)
{
    m_dragPoint = point;
    if (m_dragImageWindow) {
        // 10 pixels right of and below the pointer.
        m_dragImageWindow->move(viewport()->mapToGlobal(point) + QPoint(10, 10));
        m_dragImageWindow->show();
    }
    const int n = m_model->rowCount();
    // Over the viewport the drop row is the row under the pointer, or the last row when the
    // pointer is below the rows. Outside it, the cursor shows that nothing can be dropped, and the
    // last drop row is kept.
    if (viewport()->rect().contains(point) && n > 0) {
        viewport()->setCursor(Qt::ArrowCursor);
        const int row = rowAt(point.y());
        m_dropIndex = row >= 0 ? row : n - 1;
        m_firstVisibleRow = std::max(0, rowAt(0));
        m_lastVisibleRow = m_firstVisibleRow + RowsPerPage();
        // Scrolling starts when the drop row is the first or last visible row and the page does
        // not run past the rows.
        if ((m_dropIndex == m_firstVisibleRow || m_dropIndex == m_lastVisibleRow - 1) && m_lastVisibleRow <= n)
            m_dragScrollTimer.start(kDragScrollMs);
    } else {
        viewport()->setCursor(Qt::ForbiddenCursor);
    }
    viewport()->update();
}

void CRixoListCtrl::OnDragScrollTimer()
{
    const int n = m_model->rowCount();
    // Stops when the drag has ended or the drop row is the first or last row, since there is
    // nothing further to scroll to.
    if (!m_dragging || !(0 < m_dropIndex && m_dropIndex < n - 1))
        return;
    // Scrolls one row toward the edge the pointer rests on, then takes the drop row again under
    // the same pointer position.
    if (m_dropIndex == m_lastVisibleRow - 1)
        EnsureRowVisible(m_dropIndex + 1);
    else if (m_dropIndex == m_firstVisibleRow)
        EnsureRowVisible(m_dropIndex - 1);
    const int row = rowAt(m_dragPoint.y());
    m_dropIndex = row >= 0 ? row : n - 1;
    m_firstVisibleRow = std::max(0, rowAt(0));
    m_lastVisibleRow = m_firstVisibleRow + RowsPerPage();
    // Starts itself again while the pointer stays on an edge row, so the list keeps scrolling one
    // row every kDragScrollMs.
    if (m_dropIndex == m_firstVisibleRow || m_dropIndex == m_lastVisibleRow - 1)
        m_dragScrollTimer.start(kDragScrollMs);
    viewport()->update();
}

void CRixoListCtrl::CancelDragReorder()
{
    if (!m_dragging)
        return;
    // A point outside the viewport ends the drag without moving any rows.
    EndDrag(QPoint(-1, -1));
}

void CRixoListCtrl::EndDrag(const QPoint& point)
{
    // The drag state, the timer, the floating image and the cursor are cleared before any move, so
    // they end even when nothing is dropped.
    m_dragging = 0;
    m_dragScrollTimer.stop();
    m_dragImage = QPixmap();
    m_dragImageWindow.reset();
    viewport()->unsetCursor();
    const int dropRow = m_dropIndex;
    m_dropIndex = -1;
    // Rows move only on a release inside the viewport with a drop row set.
    if (viewport()->rect().contains(point) && dropRow >= 0) {
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        GetSelectedRows(rows, first, last);
        const std::vector<uint32_t> moved = MoveDraggedItems(dropRow, static_cast<int>(rows.size()));
        if (!moved.empty()) {
            // Select the moved rows again, found by their keys.
            std::vector<int> at;
            const std::vector<uint32_t> order = m_service->Queue().RowKeys();
            for (size_t i = 0; i < order.size(); ++i)
                if (std::find(moved.begin(), moved.end(), order[i]) != moved.end())
                    at.push_back(static_cast<int>(i));
            selectionModel()->clearSelection();
            for (int row : at)
                SelectRow(row, true);
            if (!at.empty())
                EnsureRowVisible(at.back());
        }
    }
    viewport()->update();
    emit UpdateMoveButtons(1);
    setFocus();
}

// ---------------------------------------------------------------- painting

void CRixoListCtrl::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // A scroll asked for while the list was hidden is done again now that the scroll bars have
    // their final size.
    if (m_scrollWhenShown) {
        m_scrollWhenShown = false;
        EnsureRowVisible(m_currentRow);
    }
}

bool CRixoListCtrl::viewportEvent(QEvent* event)
{
    // The rows' scroll bar came or went: the remaining time gives up its
    // room or takes it back.
    if (event->type() == QEvent::Resize && m_columnsSet)
        FitRemainingColumn();
    return QTableView::viewportEvent(event);
}

void CRixoListCtrl::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    // Alternating bands continue in the empty part below the rows.
    const int n = m_model->rowCount();
    // Bands start below the last row and keep its parity: with 3 rows, band 3 is odd and filled,
    // band 4 is not, and so on to the viewport's bottom.
    int y = n > 0 ? rowViewportPosition(n - 1) + rowHeight(n - 1) : 0;
    // The bands end at the last column's right edge as scrolled, not at the viewport's edge.
    const int right = horizontalHeader()->length() - horizontalHeader()->offset();
    for (int band = n; y < viewport()->height(); ++band, y += kRowHeight)
        if (band % 2 == 1)
            painter.fillRect(QRect(0, y, right, kRowHeight), CQueueItemDelegate::OddRowColor());
}

// ---------------------------------------------------------------- row commands

void CRixoListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    QPoint at = event->globalPos();
    // A keyboard menu opens at the name column, just below the first selected row; with nothing
    // selected it stays at the event's position.
    if (event->reason() != QContextMenuEvent::Mouse) {
        // From the keyboard: below the current row.
        std::vector<int32_t> rows;
        int first = -1;
        int last = -1;
        GetSelectedRows(rows, first, last);
        if (first >= 0)
            at = viewport()->mapToGlobal(
                QPoint(columnViewportPosition(CQueueModel::ColName), rowViewportPosition(first) + kRowHeight));
    }
    ShowQueueMenu(at);
}

void CRixoListCtrl::ShowQueueMenu(const QPoint& globalPos)
{
    // The row commands build the menu from the current selection and carry out the chosen entry.
    m_rowCommands->ShowQueueMenu(globalPos);
}
