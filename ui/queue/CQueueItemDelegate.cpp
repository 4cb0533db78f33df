/*
 * Paints each queue cell from a fresh copy of its row's record, fetched through the model at paint
 * time. The background comes from the row's parity, its selection and the list's drop highlight;
 * then the column decides what is drawn on it. The row number spans the number column and the
 * first few pixels of the state icon's column, and each of the two cells paints only its own
 * clipped share. The constructor measures the widest number the queue can hold, so that
 * NumberColumnWidth can widen the column. The state cell turns the job's status into a percent
 * bar, a moving bar or a localized word.
 */
#include "ui/queue/CQueueItemDelegate.h"

#include "ui/controls/ArtPaths.h"
#include "ui/controls/CPictureStore.h"
#include "ui/queue/CQueueModel.h"
#include "ui/controls/CRixoProgressBar.h"
#include "ui/queue/CRixoListCtrl.h"
#include "common/ConvertJob.h"
#include "common/JobCodes.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace {
// Top and bottom colours of every progress bar's gradient, passed to each bar painter below.
const QColor kGradientTop(130, 200, 236);
const QColor kGradientBottom(29, 60, 195);
const QColor kSelectedRow(204, 226, 248);
// Drop-target background; paint checks it after the selection, so it wins over a selected row.
const QColor kDropRow(150, 190, 235);
// The row number's place reaches this far into the state icon's cell.
constexpr int kNumberOverhang = 3;
// Free pixels the widest number keeps on each side within its place.
constexpr int kNumberMargin = 1;
}  // namespace

// The list is the delegate's parent, so the delegate is deleted with it.
CQueueItemDelegate::CQueueItemDelegate(CQuillexApp* app, CQueueModel* model, CRixoListCtrl* list)
    : QStyledItemDelegate(list), m_app(app), m_model(model), m_list(list)
{
    // Arial, bold italic, 15 pixels from line to line (the size of the
    // letters themselves is smaller).
    m_numberFont = QFont(QStringLiteral("Arial"));
    m_numberFont.setPixelSize(13);
    m_numberFont.setBold(true);
    m_numberFont.setItalic(true);
    m_numberFont.setStyleHint(QFont::SansSerif);
    // The font found for Arial may have wider digits than Arial's: measure
    // every number up to the queue's largest row count, by the pixels each
    // one paints.
    const QFontMetrics metrics(m_numberFont);
    // Every number from 1 to the queue's largest row count is measured, not just the longest one,
    // because one digit can be wider than another in the font found.
    for (int number = 1; number <= CConvertService::MaxRows; ++number)
        m_widestNumber = std::max(m_widestNumber, metrics.boundingRect(QString::number(number)).width());
    // The strip can still be replaced later through SetStateImages.
    m_stateImages = CPictureStore::Instance().Pixmap(QString::fromLatin1(art::kStateStrip));
}

int CQueueItemDelegate::NumberColumnWidth(int width) const
{
    // The place is the column's width plus the overhang, so the overhang is subtracted. With the
    // widest number at 20 pixels: 20 + 2 - 3 = 19, so a width of 17 becomes 19 and a width of 25
    // stays 25.
    return std::max(width, m_widestNumber + 2 * kNumberMargin - kNumberOverhang);
}

QSize CQueueItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are the list's fixed height, whatever the font's own hint.
    size.setHeight(CRixoListCtrl::kRowHeight);
    return size;
}

QString CQueueItemDelegate::StateText(const char* key, const char* englishDefault) const
{
    return LoadLangString(QStringLiteral("ListCtrl"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          m_app ? m_app->GetLanguagePath() : QString());
}

void CQueueItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const bool selected = option.state & QStyle::State_Selected;
    // Rows are counted from zero, so the second, fourth and later even-numbered rows on screen get
    // the grey.
    QColor background = (row % 2 == 1) ? OddRowColor() : QColor(Qt::white);
    if (selected)
        background = kSelectedRow;
    if (m_list && m_list->DropHighlightRow() == row)
        background = kDropRow;
    // Each exit below restores this saved state, including the early return.
    painter->save();
    painter->fillRect(option.rect, background);

    ListFile_Process record;
    // Without a record at this index, only the background is painted.
    if (!m_model->RowRecord(row, &record)) {
        painter->restore();
        return;
    }
    const QRect cell = option.rect;
    painter->setPen(option.palette.color(QPalette::Text));
    switch (index.column()) {
    case CQueueModel::ColNumber: PaintRowNumber(painter, cell, CQueueModel::ColNumber, row); break;
    case CQueueModel::ColIcon: {
        // The icon's cell first paints its share of the number, then the icon over it.
        PaintRowNumber(painter, cell, CQueueModel::ColIcon, row);
        const int status = record.job.status;
        // The image count is the strip's width divided by the icon size; a 16-pixel-high strip 80
        // pixels wide gives 5, so statuses 0 to 4 get an image and any other status gets none.
        const int images = m_stateImages.isNull() ? 0 : m_stateImages.width() / art::kStateIconSize;
        if (status >= 0 && status < images && status <= JobStatus_Paused)
            painter->drawPixmap(cell.left() + 2, cell.top() + 2, m_stateImages, status * 16, 0, 16, 16);
        break;
    }
    case CQueueModel::ColState: PaintStateCell(painter, cell, record); break;
    default: {
        const QString text = index.data(Qt::DisplayRole).toString();
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        // The text keeps 4 pixels free on each side and is cut with an ellipsis to fit.
        const QRect textRect = cell.adjusted(4, 0, -4, 0);
        painter->setFont(option.font);
        painter->drawText(textRect, int(align), option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
        break;
    }
    }
    painter->restore();
}

QRect CQueueItemDelegate::NumberPlace(const QRect& cell, int column) const
{
    // Both columns compute the same place: seen from the icon's cell, its left edge lies one
    // number-column width further left.
    const int numberWidth = m_list->columnWidth(CQueueModel::ColNumber);
    const int left = column == CQueueModel::ColNumber ? cell.left() : cell.left() - numberWidth;
    // With a number column 20 pixels wide at x = 0, the icon cell at x = 20 gives left = 0, so the
    // place spans x = 0 to 22.
    return QRect(left, cell.top(), numberWidth + kNumberOverhang, cell.height());
}

void CQueueItemDelegate::PaintRowNumber(QPainter* painter, const QRect& cell, int column, int row) const
{
    const QRect place = NumberPlace(cell, column);
    const QString text = QString::number(row + 1);
    // Centred by the pixels it paints, so that a number as wide as its
    // place stays whole in it.
    const QRect ink = QFontMetrics(m_numberFont).boundingRect(text);
    // The ink rectangle can start to the right of the drawing origin, so its left offset is taken
    // off. A place 23 wide with ink 15 wide starting at 1 gives 0 + 4 - 1 = 3.
    const int left = place.left() + (place.width() - ink.width()) / 2 - ink.left();
    painter->save();
    // The cell paints only its own part of the number: the next cell's
    // background would cover the rest.
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->setFont(m_numberFont);
    // Bottom-aligned 2 pixels above the cell's edge; TextDontClip keeps the text whole inside the
    // rectangle, and the cell clip set above still applies.
    painter->drawText(QRect(left, place.top(), place.width(), place.height() - 2),
                      Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip, text);
    painter->restore();
}

void CQueueItemDelegate::PaintStateCell(QPainter* painter, const QRect& cell, const ListFile_Process& record) const
{
    const ConvertJob& job = record.job;
    // The bar cell reaches 3 pixels into the name column, as the list's
    // cells are drawn.
    QRect bar = cell.adjusted(-3, 0, 0, 0);
    auto percent = [&job] { return CQueueModel::Percent(job); };
    auto word = [&](const QString& text) { painter->drawText(cell, Qt::AlignCenter, text); };
    switch (job.status) {
    case JobStatus_Converting:
        // A ".VOB" row shows a moving bar; any other converting row shows a percent bar only when
        // both second counts are known (not negative), and otherwise nothing.
        if (CQueueModel::IsVob(job.sourcePath))
            CRixoProgressBar::PaintMarqueeBar(painter, bar, QString(), kGradientTop, kGradientBottom, true);
        else if (job.secondsDone >= 0 && job.totalSeconds >= 0)
            CRixoProgressBar::PaintPercentBar(painter, bar, Qt::black, Qt::white, percent(), kGradientTop,
                                              kGradientBottom);
        break;
    case JobStatus_Completed:
        // A completed row always shows 100 percent, whatever its counts.
        CRixoProgressBar::PaintPercentBar(painter, bar, Qt::black, Qt::white, 100, kGradientTop, kGradientBottom);
        break;
    case JobStatus_Failed:
        word(StateText("IDS_PROGRESS_ERROR", "Failed"));
        // A failed row starts the running indicator over.
        CRixoProgressBar::s_marqueeStep = 0;
        break;
    case JobStatus_Paused:
        // A paused row with an unknown count paints no bar and no word.
        if (job.secondsDone < 0 || job.totalSeconds < 0)
            break;
        if (CQueueModel::IsVob(job.sourcePath))
            CRixoProgressBar::PaintMarqueeBar(painter, bar, StateText("IDS_PROGRESS_PAUSED", "Paused"), kGradientTop,
                                              kGradientBottom, false);
        else
            CRixoProgressBar::PaintTextBar(painter, bar, percent(), StateText("IDS_PROGRESS_PAUSED", "Paused"),
                                           kGradientTop, kGradientBottom);
        break;
    // A status not named here leaves the cell with its background only.
    case JobStatus_Waiting: word(StateText("IDS_PROGRESS_WAIT", "Queued")); break;
    default: break;
    }
}
