// The shared tip window, disabled items, the drop-down list's alignment, and
// the event handling that decides when a face, edit or list-item tip shows.
#include "ui/controls/CTipComboBox.h"

#include "ui/controls/CComboItemDelegate.h"
#include "ui/controls/CComboTipWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>

// Every combo of a class counts itself in the class's Shared. The first one takes the application
// font as the tip font, and that font is kept for the rest of the program. A tip window is made
// whenever none exists, including after the last owner has deleted it. WatchChildren then hooks
// the list viewport and edit field that exist now.
CTipComboBox::CTipComboBox(Shared& shared, int listMargin, int faceMargin, QWidget* parent)
    : QComboBox(parent), m_shared(shared), m_listMargin(listMargin), m_faceMargin(faceMargin)
{
    ++m_shared.owners;
    if (!m_shared.fontTaken) {
        m_shared.tipFont = QApplication::font();
        m_shared.fontTaken = true;
    }
    if (!m_shared.tipWnd)
        m_shared.tipWnd = new CComboTipWindow(m_shared.tipFont);
    setItemDelegate(new CComboItemDelegate(this));
    WatchChildren();
}

// Filters are taken off the watched children first. When the owner count reaches zero, the shared
// window is deleted and the hover state is cleared, so the next combo of the class starts fresh.
CTipComboBox::~CTipComboBox()
{
    if (m_watchedView)
        m_watchedView->removeEventFilter(this);
    if (m_watchedEdit)
        m_watchedEdit->removeEventFilter(this);
    // The last combo of the class takes the shared tip with it.
    if (--m_shared.owners == 0) {
        delete m_shared.tipWnd.data();
        m_shared.tipWnd = nullptr;
        m_shared.hoverItem = -1;
    }
}

// Follows the list viewport and the edit field as they are created or replaced. The filter is
// taken off the old widget before it goes on the new one. When tips are off, no filters are
// installed.
void CTipComboBox::WatchChildren()
{
    if (!m_tipsEnabled || m_watching)
        return;
    // Asking for the list makes it, which adds a child: no second round.
    m_watching = true;
    QWidget* list = view() ? view()->viewport() : nullptr;
    if (list != m_watchedView) {
        if (m_watchedView)
            m_watchedView->removeEventFilter(this);
        m_watchedView = list;
        if (list)
            list->installEventFilter(this);
    }
    QWidget* edit = lineEdit();
    if (edit != m_watchedEdit) {
        if (m_watchedEdit)
            m_watchedEdit->removeEventFilter(this);
        m_watchedEdit = edit;
        if (edit)
            edit->installEventFilter(this);
    }
    m_watching = false;
}

// The list holds each index at most once. When the model is a QStandardItemModel, the item's
// selectable and enabled flags are also cleared or set, so keyboard navigation skips it.
bool CTipComboBox::SetItemDisabled(int index, bool disabled)
{
    if (index < 0 || index >= count())
        return false;
    const bool listed = m_disabledItems.contains(index);
    if (disabled && !listed)
        m_disabledItems.append(index);
    else if (!disabled && listed)
        m_disabledItems.removeAll(index);
    // Keyboard choices skip the item too.
    if (auto* items = qobject_cast<QStandardItemModel*>(model())) {
        if (QStandardItem* item = items->item(index, modelColumn())) {
            item->setFlags(disabled ? item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled)
                                    : item->flags() | Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
    }
    return true;
}

// When the style gives disabled text the same colour as active text, the grey is made halfway
// between text and base. Black on white gives (127, 127, 127).
QColor CTipComboBox::GreyText(const QPalette& palette)
{
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    if (grey != text)
        return grey;
    const QColor base = palette.color(QPalette::Base);
    return QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2, (text.blue() + base.blue()) / 2);
}

QWidget* CTipComboBox::GetEditWindow() const
{
    return lineEdit();
}

QWidget* CTipComboBox::GetListWindow() const
{
    return view();
}

void CTipComboBox::HideTip()
{
    if (m_shared.tipWnd)
        m_shared.tipWnd->HideTip();
}

void CTipComboBox::ShowTip(const QString& text, const QRect& screenRect)
{
    if (m_shared.tipWnd)
        m_shared.tipWnd->ShowTip(text, screenRect, m_shared.tipDuration);
}

// The selection is recorded for hidePopup. The hover item is reset, so the first item hovered in
// the new list shows its tip even if it was the last one hovered. The list is aligned after the
// base call has placed it.
void CTipComboBox::showPopup()
{
    WatchChildren();
    m_selAtDropDown = currentIndex();
    m_shared.hoverItem = -1;
    QComboBox::showPopup();
    AlignDropList();
}

void CTipComboBox::hidePopup()
{
    // Closed over the combo's own face (the top 20 pixels): the choice made in
    // the list does not count.
    const QRect face(mapToGlobal(QPoint(0, 0)), QSize(width(), 20));
    // The value is true when the cursor is outside the combo's top 20 pixels, measured in global
    // coordinates.
    m_closedOverFace = !face.contains(QCursor::pos());
    HideTip();
    m_shared.hoverItem = -1;
    QComboBox::hidePopup();
    // Nothing chosen (a chosen item is already the combo's selection): the
    // list's own selection goes back to where it was when it dropped down.
    if (!m_closedOverFace && view() && currentIndex() == m_selAtDropDown)
        view()->setCurrentIndex(model()->index(m_selAtDropDown, modelColumn(), rootModelIndex()));
}

// m_dropAlign 0 lines up the left edges, 1 the right edges, 2 the centres. For a combo 100 wide
// and a list 160 wide, 1 moves the list 60 pixels left and 2 moves it 30. Only x changes. A list
// that is not in a window of its own is left alone.
void CTipComboBox::AlignDropList()
{
    QWidget* list = view() ? view()->window() : nullptr;
    if (!list || list == window())
        return;
    const int comboWidth = width();
    const int dropWidth = list->width();
    int shift = 0;
    if (m_dropAlign == 1)
        shift = dropWidth - comboWidth;
    else if (m_dropAlign == 2)
        shift = (dropWidth - comboWidth) / 2;
    const int left = mapToGlobal(QPoint(0, 0)).x() - shift;
    list->move(left, list->y());
}

void CTipComboBox::ShowListItemTip(int index)
{
    // The same item is not shown again on every mouse move inside it.
    if (index < 0 || index >= count() || index == m_shared.hoverItem)
        return;
    m_shared.hoverItem = index;
    // The item as the list shows it (a long item reaches past the list's edge).
    const QRect item =
        view()->visualRect(model()->index(index, modelColumn(), rootModelIndex())) & view()->viewport()->rect();
    const QString text = itemText(index);
    const int textWidth = QFontMetrics(m_shared.tipFont).horizontalAdvance(text);
    // QRect's right() is the last pixel inside; the edge outside is right() + 1.
    if (item.left() + textWidth <= item.right() + 1 - m_listMargin) {
        HideTip();
        return;
    }
    // The tip covers the text's full width, is 2 pixels larger on every side, and is moved to
    // screen coordinates.
    QRect tip(item.left(), item.top(), textWidth, item.height());
    tip.adjust(-2, -2, 2, 2);
    tip.moveTopLeft(view()->viewport()->mapToGlobal(tip.topLeft()));
    ShowTip(text, tip);
}

void CTipComboBox::ShowFaceTip()
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The usable area leaves out a 2-pixel border and the arrow button. Widths are measured with
    // the shared tip font, not the combo's own font.
    const QRect button = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    QRect area = rect().adjusted(2, 2, -2, -2);
    area.setRight(area.right() - button.width());
    const QString text = currentText();
    const int textWidth = QFontMetrics(m_shared.tipFont).horizontalAdvance(text);
    if (text.isEmpty() || area.left() + textWidth <= area.right() + 1 - m_faceMargin) {
        HideTip();
        return;
    }
    QRect tip(area.left(), area.top(), textWidth, area.height());
    tip.adjust(-2, -2, 2, 2);
    tip.moveTopLeft(mapToGlobal(tip.topLeft()));
    ShowTip(text, tip);
}

void CTipComboBox::ShowEditTip()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    const QString text = edit->text();
    const int textWidth = QFontMetrics(m_shared.tipFont).horizontalAdvance(text);
    const QRect area = edit->rect();
    // The edit field's test uses m_listMargin, not the face margin. The tip is the edit's height
    // plus 4 and the text's width plus 4.
    if (text.isEmpty() || textWidth <= area.width() - m_listMargin) {
        HideTip();
        return;
    }
    QRect tip = area.adjusted(-2, -2, 2, 2);
    tip.setWidth(textWidth + 4);
    tip.moveTopLeft(edit->mapToGlobal(tip.topLeft()));
    ShowTip(text, tip);
}

bool CTipComboBox::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    // Re-hooks children whenever one is added or the combo is polished, because the view and edit
    // field may appear after construction.
    case QEvent::Polish: WatchChildren(); break;
    case QEvent::ToolTip:
        // Hovering over the face: the whole text when it is cut.
        if (m_tipsEnabled) {
            ShowFaceTip();
            // When a tip is showing, the event is consumed so the standard tooltip does not appear
            // as well. Otherwise it falls through to QComboBox.
            if (m_shared.tipWnd && m_shared.tipWnd->isVisible())
                return true;
        }
        break;
    case QEvent::MouseButtonPress: HideTip(); break;
    default: break;
    }
    return QComboBox::event(event);
}

void CTipComboBox::leaveEvent(QEvent* event)
{
    HideTip();
    QComboBox::leaveEvent(event);
}

bool CTipComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedView && m_watchedView) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Moves outside the viewport, which can arrive while the list holds the mouse, clear
            // the hovered item and hide the tip.
            if (!m_watchedView->rect().contains(pos)) {
                m_shared.hoverItem = -1;
                HideTip();
                break;
            }
            const QModelIndex index = view()->indexAt(pos);
            if (index.isValid())
                ShowListItemTip(index.row());
            break;
        }
        case QEvent::Leave:
            m_shared.hoverItem = -1;
            HideTip();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            // An item that cannot be chosen keeps the list open and the selection.
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QModelIndex index = view()->indexAt(pos);
            // Swallowing every press, release and double-click on a disabled item means the view
            // never selects it and the list stays open.
            if (index.isValid() && m_disabledItems.contains(index.row()))
                return true;
            break;
        }
        default: break;
        }
    } else if (watched == m_watchedEdit && m_watchedEdit) {
        switch (event->type()) {
        case QEvent::ToolTip:
            ShowEditTip();
            if (m_shared.tipWnd && m_shared.tipWnd->isVisible())
                return true;
            break;
        case QEvent::Leave:
            m_shared.hoverItem = -1;
            HideTip();
            break;
        default: break;
        }
    }
    // Every event not consumed above goes on to QComboBox.
    return QComboBox::eventFilter(watched, event);
}
