#pragma once
#include "ui/controls/CTipComboBox.h"

#include <QIcon>

// A combo box that draws an icon in front of every item (icons are set by
// item index and belong to their item: they go with it when the items are
// removed or the combo is refilled), with tips for texts too wide for their
// place.
class CRixoComboBox : public CTipComboBox {
    Q_OBJECT
public:
    explicit CRixoComboBox(QWidget* parent = nullptr);
    ~CRixoComboBox() override;

    // Sets the icon of an item and repaints; false for an index outside the items.
    bool SetItemIcon(int index, const QIcon& icon);
    QIcon ItemIcon(int index) const;
    // A flag value kept with the item (nothing reads it).
    bool SetItemFlag(int index, int flag);
    int ItemFlag(int index) const;

    void DrawItem(QPainter* painter, const QStyleOptionViewItem& option, int index) const override;

    static Shared& ClassShared();

    bool m_showText = true;  // draw the item text behind the icon
    int m_noIconItem = -1;   // an item drawn without icon; -1 none

    // Where an item's text starts behind its icon.
    static constexpr int kIconSpace = 25;

protected:
    void paintEvent(QPaintEvent* event) override;
};
