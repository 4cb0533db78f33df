#pragma once
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

class CQuillexApp;
class CQueueModel;
class CRixoListCtrl;

// Paints the queue list's cells from the rows' records: the row number, the
// state icon, the state cell (a progress bar or a state word) and the texts,
// on alternating row backgrounds.
class CQueueItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CQueueItemDelegate(CQuillexApp* app, CQueueModel* model, CRixoListCtrl* list);

    // The state icons: a strip of 16 x 16 images, image n for JobStatus n.
    void SetStateImages(const QPixmap& strip) { m_stateImages = strip; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QColor OddRowColor() { return QColor(239, 237, 238); }
    // The font of the row numbers.
    const QFont& NumberFont() const { return m_numberFont; }
    // The width the row-number column needs: `width`, or more when the
    // widest number the queue can hold does not fit its place in that font.
    int NumberColumnWidth(int width) const;

private:
    // The row number's place, from the cell of the number's or the state
    // icon's column: from the row's left edge a few pixels into the icon's
    // cell.
    QRect NumberPlace(const QRect& cell, int column) const;
    // Paints the part of row `row`'s number that lies in `cell` (of column
    // `column`), the number centred in its place.
    void PaintRowNumber(QPainter* painter, const QRect& cell, int column, int row) const;
    void PaintStateCell(QPainter* painter, const QRect& cell, const struct ListFile_Process& record) const;
    QString StateText(const char* key, const char* englishDefault) const;

    CQuillexApp* m_app;
    CQueueModel* m_model;
    CRixoListCtrl* m_list;
    QPixmap m_stateImages;
    QFont m_numberFont;
    int m_widestNumber = 0;  // painted width of the widest row number
};
