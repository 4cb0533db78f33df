#pragma once
#include "ui/controls/CTipComboBox.h"

// A combo box of plain text items with tips for texts too wide for their
// place, and wheel handling of its own: the wheel over a combo without focus
// only gives it the focus; with the focus in its edit field single notches
// step through the items (down stops at the third-last item, up at the
// first); while its list is open the wheel does nothing.
class CTTComboBox : public CTipComboBox {
    Q_OBJECT
public:
    explicit CTTComboBox(QWidget* parent = nullptr);
    ~CTTComboBox() override;

    void DrawItem(QPainter* painter, const QStyleOptionViewItem& option, int index) const override;

    static Shared& ClassShared();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    // True when the wheel event was taken.
    bool HandleWheel(QWheelEvent* event);
};
