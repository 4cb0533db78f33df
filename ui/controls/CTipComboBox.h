#pragma once
#include <QComboBox>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QVector>

#include "ui/controls/CComboTipWindow.h"

class QStyleOptionViewItem;

// What the owner-drawn combo boxes have in common: a tip with the whole text
// of an item, of the face or of the edit field that is too wide for its place;
// items that cannot be chosen; the drop-down list's alignment; and the
// selection restored when the list is closed over the combo's own face.
// Each combo class keeps its own Shared set (one tip window for every combo of
// the class, made by the first and destroyed with the last).
class CTipComboBox : public QComboBox {
    Q_OBJECT
public:
    // The objects every combo of one class shares.
    struct Shared {
        QPointer<CComboTipWindow> tipWnd;
        QFont tipFont;
        bool fontTaken = false;
        int owners = 0;          // combos alive
        int hoverItem = -1;      // list item whose tip is shown
        int tipDuration = 9000;  // milliseconds a tip stays visible
    };

    ~CTipComboBox() override;

    // FALSE for an index outside the items; else lists or unlists the item as
    // one that cannot be chosen.
    bool SetItemDisabled(int index, bool disabled);
    bool IsItemDisabled(int index) const { return m_disabledItems.contains(index); }
    // 0 left, 1 right, 2 centre: how a drop-down list wider than the combo lines up.
    void SetDropAlignment(int mode) { m_dropAlign = mode; }
    void SetTipsEnabled(bool enabled) { m_tipsEnabled = enabled; }
    void SetTipDuration(int milliseconds) { m_shared.tipDuration = milliseconds; }
    int GetTipDuration() const { return m_shared.tipDuration; }
    // The edit field (null without one) and the drop-down list's view.
    QWidget* GetEditWindow() const;
    QWidget* GetListWindow() const;
    // The tip window of this class (null when none exists).
    CComboTipWindow* TipWindow() const { return m_shared.tipWnd; }
    void HideTip();
    // Height of the drop-down list's items; 0 keeps the style's own.
    void SetItemHeight(int pixels) { m_itemHeight = pixels; }
    int ItemHeight() const { return m_itemHeight; }

    void showPopup() override;
    void hidePopup() override;

    // The grey text of an item that is drawn disabled (a style sheet may give
    // the disabled text the normal colour: then half way to the background).
    static QColor GreyText(const QPalette& palette);

    // Paints one item of the drop-down list.
    virtual void DrawItem(QPainter* painter, const QStyleOptionViewItem& option, int index) const = 0;

protected:
    CTipComboBox(Shared& shared, int listMargin, int faceMargin, QWidget* parent);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // The tips.
    void ShowListItemTip(int index);
    void ShowFaceTip();
    void ShowEditTip();
    void ShowTip(const QString& text, const QRect& screenRect);
    void AlignDropList();

    Shared& m_shared;
    int m_listMargin;  // room kept free at the right of a list item
    int m_faceMargin;  // the same for the face
    int m_dropAlign = 0;
    bool m_tipsEnabled = true;
    QVector<int> m_disabledItems;
    int m_selAtDropDown = -1;
    bool m_closedOverFace = true;
    int m_itemHeight = 0;

private:
    void WatchChildren();
    QPointer<QWidget> m_watchedView;
    QPointer<QWidget> m_watchedEdit;
    bool m_watching = false;
};
