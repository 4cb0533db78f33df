#pragma once
#include <QAbstractSpinBox>

class QLineEdit;

// A spin box around a field whose text its owner keeps (the arrows' buddy):
// the arrows, the Up and Down keys and the mouse wheel leave the text alone
// and ask the owner for one step each time; the owner writes the stepped
// value into the field. Typing into the field is the field's own business.
class CBuddySpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    // The spin box takes `buddy` in as its field.
    explicit CBuddySpinBox(QLineEdit* buddy, QWidget* parent = nullptr);

signals:
    // One step: +1 up, -1 down.
    void Stepped(int step);

protected:
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
};
