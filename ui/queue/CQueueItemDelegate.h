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

private:
    void PaintStateCell(QPainter* painter, const QRect& cell, const struct ListFile_Process& record) const;
    QString StateText(const char* key, const char* englishDefault) const;

    CQuillexApp* m_app;
    CQueueModel* m_model;
    CRixoListCtrl* m_list;
    QPixmap m_stateImages;
    QFont m_numberFont;
};
