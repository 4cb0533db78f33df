// The frame's window flags, its labels and link, the timed close, and the
// close request that slides it out before it goes.
#include "ui/notices/CSlideInNotice.h"

#include "ui/notices/CSlideIn.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

CSlideInNotice::CSlideInNotice(const QSize& size, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setFixedSize(size);
    setAutoFillBackground(true);
    m_slide = new CSlideIn(this);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &QWidget::close);
}

void CSlideInNotice::ShowNotice(int closeAfterMs)
{
    m_slide->SlideIn([this, closeAfterMs] {
        m_slidIn = true;
        m_closeTimer.start(std::max(0, closeAfterMs));
    });
}

QLabel* CSlideInNotice::AddIcon(const QRect& rect)
{
    auto* label = new QLabel(this);
    label->setGeometry(rect);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    label->setPixmap(icon.pixmap(rect.size().boundedTo(QSize(32, 32))));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* CSlideInNotice::AddText(const QRect& rect, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* CSlideInNotice::AddLink(const QRect& rect, const QString& text)
{
    QLabel* label = AddText(rect, text);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
    // The skin's text colour and size for every widget would override both.
    label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); font-size: 11px;"));
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    m_link = label;
    return label;
}

void CSlideInNotice::FitWidthToTexts()
{
    // Measured with the fonts the notice is shown with (the style sheet's),
    // as the label itself measures what its text needs: a glyph's overhang
    // beyond its advance included.
    ensurePolished();
    const int margin = 10;
    int width = this->width();
    const QList<QLabel*> labels = findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (QLabel* label : labels)
        if (!label->text().isEmpty() && !label->wordWrap())
            width = std::max(width, label->x() + label->sizeHint().width() + margin);
    setFixedWidth(width);
    for (QLabel* label : labels)
        if (label->pixmap().isNull())
            label->setGeometry(label->x(), label->y(), width - margin - label->x(), label->height());
}

bool CSlideInNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_link->rect().contains(mouse->position().toPoint())) {
            emit LinkClicked();
            OnLinkClicked();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CSlideInNotice::closeEvent(QCloseEvent* event)
{
    if (m_slidOut) {
        QFrame::closeEvent(event);
        return;
    }
    // Every close request slides the notice out first; it closes for good
    // once it is out.
    event->ignore();
    if (m_slidingOut)
        return;
    m_slidingOut = true;
    m_closeTimer.stop();
    m_slide->SlideOut([this] {
        m_slidOut = true;
        close();
    });
}
