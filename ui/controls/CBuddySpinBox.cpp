// The spin box's own value handling is not used: it has no value, only
// steps, which go to the owner.
#include "ui/controls/CBuddySpinBox.h"

#include <QLineEdit>

CBuddySpinBox::CBuddySpinBox(QLineEdit* buddy, QWidget* parent) : QAbstractSpinBox(parent)
{
    setLineEdit(buddy);
    setAccelerated(false);
}

void CBuddySpinBox::stepBy(int steps)
{
    // A page key or a wheel turned with Ctrl held is one step as well.
    if (steps != 0)
        emit Stepped(steps > 0 ? 1 : -1);
}

QAbstractSpinBox::StepEnabled CBuddySpinBox::stepEnabled() const
{
    // Where the value stops is the owner's to say.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}
