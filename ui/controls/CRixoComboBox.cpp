// The per-item icons and flags kept as item data, and painting the items and
// the face with their icons.
#include "ui/controls/CRixoComboBox.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStylePainter>

namespace {
// The flag value kept with an item.
constexpr int kItemFlagRole = Qt::UserRole + 0x51;
// These margins are passed to CTipComboBox. There they are taken off the available width before a
// list item's or the face's text counts as too wide, which leaves room for the icon.
constexpr int kListMargin = 27;  // room for the icon in a list item
constexpr int kFaceMargin = 29;  // the same on the face
}  // namespace

// There is one Shared per class, so every CRixoComboBox uses the same tip window, tip font and
// hovered item. These are kept apart from other CTipComboBox classes.
CTipComboBox::Shared& CRixoComboBox::ClassShared()
{
    static Shared shared;
    return shared;
}

CRixoComboBox::CRixoComboBox(QWidget* parent) : CTipComboBox(ClassShared(), kListMargin, kFaceMargin, parent)
{
}

CRixoComboBox::~CRixoComboBox() = default;

bool CRixoComboBox::SetItemIcon(int index, const QIcon& icon)
{
    if (index < 0 || index >= count())
        return false;
    setItemIcon(index, icon);  // kept with the item: gone when the item goes
    update();
    return true;
}

QIcon CRixoComboBox::ItemIcon(int index) const
{
    // An index outside the items gives a null icon.
    return itemIcon(index);
}

bool CRixoComboBox::SetItemFlag(int index, int flag)
{
    if (index < 0 || index >= count())
        return false;
    // Only the low 8 bits are kept, so 0x1FF is stored as 0xFF. An item without a flag, or an
    // index outside the items, reads back as 0.
    setItemData(index, flag & 0xFF, kItemFlagRole);
    update();
    return true;
}

int CRixoComboBox::ItemFlag(int index) const
{
    return itemData(index, kItemFlagRole).toInt();
}

void CRixoComboBox::DrawItem(QPainter* painter, const QStyleOptionViewItem& option, int index) const
{
    if (index < 0 || index >= count())
        return;
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    QColor textColour = palette.color(QPalette::Text);
    // A selected item that is disabled is not highlighted. It keeps the Base background and grey
    // text.
    if (selected && !IsItemDisabled(index)) {
        textColour = palette.color(QPalette::HighlightedText);
        painter->fillRect(option.rect, palette.color(QPalette::Highlight));
    } else {
        painter->fillRect(option.rect, palette.color(QPalette::Base));
    }
    if (!(option.state & QStyle::State_Enabled) || IsItemDisabled(index))
        textColour = GreyText(palette);

    QRect r = option.rect.adjusted(1, 0, -1, 0);
    // The item named by m_noIconItem gets a 2-pixel inset instead of the icon space, so its text
    // starts further left.
    if (index == m_noIconItem) {
        r.setLeft(r.left() + 2);
    } else {
        const QIcon icon = itemIcon(index);
        if (!icon.isNull()) {
            const QList<QSize> sizes = icon.availableSizes();
            // The icon is drawn at its first own size, not scaled to the row. iconSize() is used
            // only when the icon lists no sizes. Text always starts kIconSpace pixels in, even
            // when the icon is null.
            const QSize own = sizes.isEmpty() ? iconSize() : sizes.first();
            painter->drawPixmap(r.topLeft(), icon.pixmap(own));
        }
        r.setLeft(r.left() + kIconSpace);
    }
    if (m_showText) {
        painter->save();
        painter->setPen(textColour);
        painter->setFont(option.font);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                          itemText(index));
        painter->restore();
    }
}

// The face is drawn by the style from a standard option. Clearing the text or icon in that option
// is how m_showText and m_noIconItem reach the face.
void CRixoComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (!m_showText)
        option.currentText.clear();
    if (currentIndex() == m_noIconItem)
        option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
