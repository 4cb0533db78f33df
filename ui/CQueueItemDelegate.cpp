/*
 * Draws each row of the conversion queue list: an alternating, selected or drop-target background,
 * a bold row number, a state icon cut from a 16-pixel strip, a state cell, and elided text for the
 * other columns. paint fetches the row's ListFile_Process from the model. For the state column,
 * PaintStateCell chooses between a percent bar, a paused text bar, a moving marquee bar for VOB
 * sources, or a centred localized word. The marquee position is the static s_marqueeStep, which
 * every delegate shares and which each paint of a converting VOB row advances.
 */
#include "CQueueItemDelegate.h"

#include "CQueueModel.h"
#include "CRixoListCtrl.h"
#include "common/ConvertJob.h"
#include "common/JobCodes.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

int CQueueItemDelegate::s_marqueeStep = 0;

namespace {
const QColor kGradientTop(130, 200, 236);
const QColor kGradientBottom(29, 60, 195);
const QColor kSelectedRow(204, 226, 248);
const QColor kDropRow(150, 190, 235);
}  // namespace

CQueueItemDelegate::CQueueItemDelegate(CQuillexApp* app, CQueueModel* model, CRixoListCtrl* list)
    : QStyledItemDelegate(list), m_app(app), m_model(model), m_list(list)
{
    m_numberFont = QFont(QStringLiteral("Arial"));
    m_numberFont.setPixelSize(15);
    m_numberFont.setBold(true);
    m_numberFont.setItalic(true);
    m_numberFont.setStyleHint(QFont::SansSerif);
}

QSize CQueueItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The height always comes from the list control's constant, whatever the font or content would
    // ask for.
    size.setHeight(CRixoListCtrl::kRowHeight);
    return size;
}

QString CQueueItemDelegate::StateText(const char* key, const char* englishDefault) const
{
    // The English text is the fallback handed to LoadLangString; with no application object the
    // language path passed is empty.
    return LoadLangString(QStringLiteral("ListCtrl"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          m_app ? m_app->GetLanguagePath() : QString());
}

void CQueueItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const bool selected = option.state & QStyle::State_Selected;
    // Later checks override earlier ones: the drop highlight beats selection, and selection beats
    // the odd-row tint.
    QColor background = (row % 2 == 1) ? OddRowColor() : QColor(Qt::white);
    if (selected)
        background = kSelectedRow;
    if (m_list && m_list->DropHighlightRow() == row)
        background = kDropRow;
    // This save pairs with both restore calls, so the pens and fonts set below and by the bar
    // helpers do not carry over to the next cell.
    painter->save();
    painter->fillRect(option.rect, background);

    ListFile_Process record;
    // A row the model cannot supply keeps just its background.
    if (!m_model->RowRecord(row, &record)) {
        painter->restore();
        return;
    }
    const QRect cell = option.rect;
    painter->setPen(option.palette.color(QPalette::Text));
    switch (index.column()) {
    case CQueueModel::ColNumber:
        painter->setFont(m_numberFont);
        // Numbers are one-based and drawn 2 px above the cell's bottom edge.
        painter->drawText(cell.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom, QString::number(row + 1));
        break;
    case CQueueModel::ColIcon: {
        const int status = record.job.status;
        // The strip holds one 16-px square per state, so a 48-px-wide strip gives 3 images and
        // status 3 or above draws nothing; a status above JobStatus_Paused draws nothing either.
        const int images = m_stateImages.isNull() ? 0 : m_stateImages.width() / 16;
        if (status >= 0 && status < images && status <= JobStatus_Paused)
            painter->drawPixmap(cell.left() + 2, cell.top() + 2, m_stateImages, status * 16, 0, 16, 16);
        break;
    }
    case CQueueModel::ColState:
        PaintStateCell(painter, cell, record);
        break;
    default: {
        const QString text = index.data(Qt::DisplayRole).toString();
        // Alignment comes from the model; the text is inset 4 px on each side and elided at the
        // right to fit.
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        const QRect textRect = cell.adjusted(4, 0, -4, 0);
        painter->setFont(option.font);
        painter->drawText(textRect, int(align),
                          option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
        break;
    }
    }
    painter->restore();
}

void CQueueItemDelegate::PaintStateCell(QPainter* painter, const QRect& cell, const ListFile_Process& record) const
{
    const ConvertJob& job = record.job;
    const QRect bar = cell.adjusted(1, 2, -2, -2);
    // Example: 45 of 60 seconds gives 75, 90 of 60 is clamped to 100, and a zero total gives 0
    // instead of dividing.
    auto percent = [&job] {
        if (job.totalSeconds == 0)
            return 0;
        const double ratio = std::min(double(job.secondsDone) / double(job.totalSeconds), 1.0);
        return int(ratio * 100.0);
    };
    auto word = [&](const QString& text) { painter->drawText(cell, Qt::AlignCenter, text); };
    switch (job.status) {
    case JobStatus_Converting:
        // VOB sources show an endless marquee instead of a percentage; other sources draw only
        // when both counts are non-negative, otherwise the cell stays blank.
        if (CQueueModel::IsVob(job.sourcePath))
            PaintMarqueeBar(painter, bar, QString(), true);
        else if (job.secondsDone >= 0 && job.totalSeconds >= 0)
            PaintPercentBar(painter, bar, percent());
        break;
    case JobStatus_Completed:
        PaintPercentBar(painter, bar, 100);
        break;
    case JobStatus_Failed:
        word(StateText("IDS_PROGRESS_ERROR", "Failed"));
        break;
    case JobStatus_Paused:
        // Negative counts leave a paused row blank, whether VOB or not.
        if (job.secondsDone < 0 || job.totalSeconds < 0)
            break;
        if (CQueueModel::IsVob(job.sourcePath))
            PaintMarqueeBar(painter, bar, StateText("IDS_PROGRESS_PAUSED", "Paused"), false);
        else
            PaintTextBar(painter, bar, percent(), StateText("IDS_PROGRESS_PAUSED", "Paused"));
        break;
    case JobStatus_Waiting:
        word(StateText("IDS_PROGRESS_WAIT", "Queued"));
        break;
    default:
        break;
    }
}

namespace {
void PaintBarFrame(QPainter* painter, const QRect& bar)
{
    painter->fillRect(bar, Qt::white);
    painter->setPen(QColor(160, 180, 205));
    painter->drawRect(bar.adjusted(0, 0, -1, -1));
}

QLinearGradient BarGradient(const QRect& bar)
{
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    gradient.setColorAt(0.0, kGradientTop);
    gradient.setColorAt(1.0, kGradientBottom);
    return gradient;
}

// The caption in black beside the filled part and in white over it.
void PaintBarCaption(QPainter* painter, const QRect& bar, const QRect& filled, const QString& caption)
{
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(bar, Qt::AlignCenter, caption);
    // The clip and the white pen are undone by restore; the bold font stays set until paint's own
    // restore.
    painter->save();
    painter->setClipRect(filled);
    painter->setPen(Qt::white);
    painter->drawText(bar, Qt::AlignCenter, caption);
    painter->restore();
}
}  // namespace

void CQueueItemDelegate::PaintPercentBar(QPainter* painter, const QRect& bar, int percent) const
{
    PaintTextBar(painter, bar, percent, QStringLiteral("%1%").arg(percent));
}

void CQueueItemDelegate::PaintTextBar(QPainter* painter, const QRect& bar, int percent, const QString& caption) const
{
    PaintBarFrame(painter, bar);
    const QRect inner = bar.adjusted(1, 1, -1, -1);
    // Example: an inner width of 98 at 75% fills 98*75/100 = 73 px, rounded down by integer
    // division; the clamp keeps out-of-range percents inside the frame.
    const QRect filled(inner.left(), inner.top(), inner.width() * std::clamp(percent, 0, 100) / 100, inner.height());
    if (filled.width() > 0)
        painter->fillRect(filled, BarGradient(inner));
    PaintBarCaption(painter, bar, filled, caption);
}

void CQueueItemDelegate::PaintMarqueeBar(QPainter* painter, const QRect& bar, const QString& caption, bool advance) const
{
    PaintBarFrame(painter, bar);
    const QRect inner = bar.adjusted(1, 1, -1, -1);
    // The block is a quarter of the inner width but at least 8 px, and travels from fully left of
    // the bar to fully right of it.
    const int block = std::max(inner.width() / 4, 8);
    const int span = inner.width() + block;
    // Example: an inner width of 100 gives a block of 25 and a span of 125; at step 40 the offset
    // is 160 % 125 = 35, so the block covers left+10 to left+35.
    const int offset = span > 0 ? (s_marqueeStep * 4) % span : 0;
    const QRect moving(inner.left() - block + offset, inner.top(), block, inner.height());
    // Intersecting with the inner rect hides the parts of the block still entering or already
    // leaving.
    const QRect filled = moving.intersected(inner);
    if (filled.width() > 0)
        painter->fillRect(filled, BarGradient(inner));
    // Only the converting call advances the step, so a paused VOB bar is drawn at the current step
    // and stays still.
    if (advance)
        ++s_marqueeStep;
    // Converting marquees pass an empty caption and so show no text.
    if (!caption.isEmpty())
        PaintBarCaption(painter, bar, filled, caption);
}
