// Where the caption and the top line go, and painting them.
#include "ui/controls/CMyGroupBox.h"

#include <QFontMetrics>
#include <QPainter>

// Delegates to the captioned constructor with an empty caption, so both constructors end with the
// same caption font.
CMyGroupBox::CMyGroupBox(QWidget* parent) : CMyGroupBox(QString(), parent)
{
}

CMyGroupBox::CMyGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent), m_caption(caption)
{
    m_captionFont = QFont(QStringLiteral("Arial"));
    m_captionFont.setPixelSize(14);  // a 16-pixel cell
    m_captionFont.setBold(true);
    m_captionFont.setItalic(false);
}

// Keeps m_caption, which is what gets painted and measured, in step with the QGroupBox title, so
// title() reports the same text. With redraw false the new caption waits for the next paint.
void CMyGroupBox::SetCaption(const QString& text, bool redraw)
{
    m_caption = text;
    setTitle(text);
    if (redraw)
        update();
}

// The line sits at the middle of one caption-font line, one pixel higher. For example, a font
// height of 16 gives 16 / 2 + 0 - 1 = 7.
int CMyGroupBox::LineY() const
{
    const QFontMetrics metrics(m_captionFont);
    return metrics.height() / 2 + rect().top() - 1;
}

// The caption is measured with a space on each side, so the line stops a space short of the text.
// For centred alignment, a frame from 0 to 200 and a caption 60 wide give left = (200 - 60 - 0) /
// 2 = 70. The rectangle is centred vertically on LineY.
QRect CMyGroupBox::CaptionRect() const
{
    const QFontMetrics metrics(m_captionFont);
    const QString caption = u' ' + m_caption + u' ';
    const int w = metrics.horizontalAdvance(caption);
    const int h = metrics.height();
    const QRect frame = rect();
    const int frameRight = frame.x() + frame.width();
    const Qt::Alignment align = alignment() & Qt::AlignHorizontal_Mask;
    int left;
    if (align & Qt::AlignRight)
        left = frameRight - m_indent - w;
    else if (align & Qt::AlignHCenter)
        left = (frameRight - w - frame.left()) / 2;
    else
        left = frame.left() + m_indent;
    return QRect(left, LineY() - h / 2, w, h);
}

// Draws everything itself and never calls the QGroupBox painter, so the style draws no frame, side
// lines or bottom line.
void CMyGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_captionFont);
    const QString caption = u' ' + m_caption + u' ';
    const QRect frame = rect();
    const int frameRight = frame.x() + frame.width();
    const int y = LineY();
    const QRect cap = CaptionRect();
    const int capLeft = cap.x(), capRight = cap.x() + cap.width();

    // Only the top line, on both sides of the caption.
    const int lw = std::max(1, m_lineWidth);
    // Centres a thicker line on y. For example, lw 3 covers y - 1 to y + 1.
    const int lineTop = y - (lw - 1) / 2;
    if (capLeft > frame.left())
        painter.fillRect(QRect(frame.left(), lineTop, capLeft - frame.left(), lw), m_lineColour);
    // The right piece spans from capRight to frameRight. It is drawn only when the caption ends at
    // least lw pixels before the right edge.
    if (frameRight - lw > capRight)
        painter.fillRect(QRect(capRight, lineTop, frameRight - lw - capRight + lw, lw), m_lineColour);

    // A hidden caption still leaves its gap in the line, because both line pieces were cut at
    // CaptionRect.
    if (m_hideCaption)
        return;
    if (!isEnabled()) {
        // Embossed: a light copy one pixel down-right under a grey one.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(cap.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(cap, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
        return;
    }
    // The text is centred vertically in a band m_captionLift high that ends at the line, and it is
    // not clipped. With lift 0 the text centres on the line; with lift 6 its centre moves up 3
    // pixels.
    painter.setPen(m_captionColour);
    painter.drawText(QRect(capLeft, y - m_captionLift, cap.width(), m_captionLift),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, caption);
}
