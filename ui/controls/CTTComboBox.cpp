// Painting the plain items and the combo's own wheel rules.
#include "ui/controls/CTTComboBox.h"

#include "ui/controls/WholeTextTip.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QWheelEvent>

CTipComboBox::Shared& CTTComboBox::ClassShared()
{
    static Shared shared;
    return shared;
}

CTTComboBox::CTTComboBox(QWidget* parent) : CTipComboBox(ClassShared(), 0, 0, parent)
{
    // The wheel's first notch over a combo without focus gives it the focus
    // here (HandleWheel), not in the framework before the combo sees it.
    setFocusPolicy(Qt::StrongFocus);
}

CTTComboBox::~CTTComboBox() = default;

void CTTComboBox::DrawItem(QPainter* painter, const QStyleOptionViewItem& option, int index) const
{
    if (index < 0 || index >= count())
        return;
    const QString text = itemText(index);
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    QColor textColour = palette.color(QPalette::Text);
    if (selected && !IsItemDisabled(index)) {
        textColour = palette.color(QPalette::HighlightedText);
        painter->fillRect(option.rect, palette.color(QPalette::Highlight));
    } else {
        painter->fillRect(option.rect, palette.color(QPalette::Base));
    }
    if (!(option.state & QStyle::State_Enabled) || IsItemDisabled(index))
        textColour = GreyText(palette);
    painter->save();
    painter->setPen(textColour);
    painter->setFont(option.font);
    // A folder too long for the list is cut in the middle; its tip shows it whole.
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      ElidedText(QFontMetrics(option.font), text, option.rect.width()));
    painter->restore();
}

bool CTTComboBox::HandleWheel(QWheelEvent* event)
{
    event->accept();
    if (view() && view()->isVisible())
        return true;  // the list is open: the combo's selection stays
    const bool editFocus = lineEdit() && (lineEdit()->hasFocus() || hasFocus());
    if (editFocus) {
        const QPoint delta = event->angleDelta();
        const bool plain = delta.x() == 0 && event->modifiers() == Qt::NoModifier && event->buttons() == Qt::NoButton;
        const int current = currentIndex();
        if (plain && delta.y() == -120) {
            // One notch down: the next item, holding at the third-last.
            if (current == count() - 3)
                setCurrentIndex(current);
            else if (current + 1 < count())
                setCurrentIndex(current + 1);
            return true;
        }
        if (plain && delta.y() == 120 && current > 0) {
            setCurrentIndex(current - 1);
            return true;
        }
    }
    // Anything else only gives the combo the keyboard focus.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    return true;
}

void CTTComboBox::wheelEvent(QWheelEvent* event)
{
    if (!HandleWheel(event))
        QComboBox::wheelEvent(event);
}
