#pragma once
#include <QStyledItemDelegate>

class CTipComboBox;

// Hands the painting of each drop-down list item to its combo's DrawItem.
class CComboItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CComboItemDelegate(CTipComboBox* combo);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CTipComboBox* m_combo;
};
