// Painting and sizing a list item through the owning combo.
#include "ui/controls/CComboItemDelegate.h"

#include "ui/controls/CTipComboBox.h"

CComboItemDelegate::CComboItemDelegate(CTipComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo)
{
}

void CComboItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The combo's DrawItem paints the whole item, selection and hover looks included, given only
    // the row; the base delegate draws nothing.
    m_combo->DrawItem(painter, option, index.row());
}

QSize CComboItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A positive ItemHeight replaces the style's height; zero or less keeps the base delegate's
    // own height.
    if (m_combo->ItemHeight() > 0)
        size.setHeight(m_combo->ItemHeight());
    return size;
}
