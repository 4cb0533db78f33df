// The bar painters (frame, gradient fill, text clipped to the filled part;
// percent and marquee bars) and the control that paints itself with them.
#include "ui/controls/CRixoProgressBar.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <algorithm>

// There is a single step for every caller. Each advancing PaintMarqueeBar call moves it, whichever
// bar it paints.
int CRixoProgressBar::s_marqueeStep = 0;

namespace {

// The edges of a rectangle: right and bottom lie outside it.
struct Edges {
    int l, t, r, b;
};

// A right edge left of the left edge, or a bottom above the top, yields an empty rectangle instead
// of a negative size. For example, l 10 and r 5 give width 0.
QRect FromEdges(int l, int t, int r, int b)
{
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

// The frame every painter draws first; shrinks `rect` in place and returns
// the shrunk edges.
Edges PaintFrame(QPainter* p, QRect& rect)
{
    // The frame is inset one pixel on the left, two on the right and one at the bottom. For a rect
    // of 0,0,100,20 this gives L 1, T 0, R 98, B 19. The outline is in the palette's Dark colour,
    // the inside is light grey, and a black line runs along the inner top and left. Callers get
    // the shrunk rect back.
    const int L = rect.x() + 1;
    const int T = rect.y();
    const int R = rect.x() + rect.width() - 2;
    const int B = rect.y() + rect.height() - 1;
    rect = FromEdges(L, T, R, B);
    const QColor shadow = QApplication::palette().color(QPalette::Dark);
    p->fillRect(FromEdges(L, B, R + 1, B + 1), shadow);
    p->fillRect(FromEdges(L, T, R, T + 1), shadow);
    p->fillRect(FromEdges(L, T, L + 1, B), shadow);
    p->fillRect(FromEdges(R, T, R + 1, B), shadow);
    p->fillRect(FromEdges(L + 1, T + 1, R, B), QColor(224, 224, 224));
    p->fillRect(FromEdges(L + 1, T + 1, R, T + 2), Qt::black);
    p->fillRect(FromEdges(L + 1, T + 1, L + 2, B), Qt::black);
    return {L, T, R, B};
}

// A vertical gradient: `top` at y0, `bottom` at y1, over x0..x1.
void FillGradient(QPainter* p, int x0, int y0, int x1, int y1, const QColor& top, const QColor& bottom)
{
    // An empty span is skipped, so 0 percent draws no fill.
    if (x1 <= x0 || y1 <= y0)
        return;
    // Pixel centres: the first row has exactly `top`, the last `bottom`.
    QLinearGradient gradient(0, y0 + 0.5, 0, y1 - 0.5);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p->fillRect(FromEdges(x0, y0, x1, y1), gradient);
}

void DrawClipped(QPainter* p, const QRect& textRect, const QRect& clip, const QColor& colour, const QString& text)
{
    if (clip.isEmpty())
        return;
    p->save();
    p->setClipRect(clip);
    p->setPen(colour);
    p->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
    p->restore();
}

// The fill starts at l + 2, after the frame and its inner black line. For a rect 100 wide, span =
// 98 - 1 - 2 = 95, and 50 percent gives F = 3 + 47 = 50. The text is centred in the whole inside.
// It is drawn twice, clipped: in the over colour inside the fill and in the beside colour from F +
// 1.
void PaintBar(QPainter* p, QRect& rect, int percent, const QString& text, const QColor& beside, const QColor& over,
              const QColor& top, const QColor& bottom)
{
    const Edges e = PaintFrame(p, rect);
    percent = std::clamp(percent, 0, 100);
    // The span is held at 0 or more, so a rect narrower than the frame never moves F left of the
    // fill's start.
    const int span = std::max(0, e.r - e.l - 2);
    const int F = e.l + 2 + span * percent / 100;
    FillGradient(p, e.l + 2, e.t + 2, F, e.b, top, bottom);
    const QRect textRect = FromEdges(e.l + 1, e.t + 2, e.r - 1, e.b - 1);
    DrawClipped(p, textRect, FromEdges(e.l + 2, e.t + 2, F, e.b), over, text);
    DrawClipped(p, textRect, FromEdges(F + 1, e.t + 2, e.r, e.b), beside, text);
}

}  // namespace

CRixoProgressBar::CRixoProgressBar(QWidget* parent) : QWidget(parent)
{
}

// Switches to the plain text mode. The colours are left unchanged, so colours set by SetFramedText
// stay in use.
void CRixoProgressBar::SetText(const QString& text, int format)
{
    m_mode = 0;
    m_text = text;
    m_format = format;
    update();
}

void CRixoProgressBar::SetFramedText(const QString& text, const QColor& textColour, const QColor& backColour,
                                     int format)
{
    m_mode = 1;
    m_text = text;
    m_textColour = textColour;
    m_backColour = backColour;
    m_format = format;
    update();
}

// The mode is not checked here. paintEvent draws nothing for modes other than 0 to 3.
void CRixoProgressBar::SetBar(int mode, int percent)
{
    m_mode = mode;
    m_percent = std::clamp(percent, 0, 100);
    update();
}

void CRixoProgressBar::PaintTextBar(QPainter* painter, QRect& rect, int percent, const QString& text,
                                    const QColor& topColour, const QColor& bottomColour)
{
    // The caption painter always uses black beside the fill and white over it.
    PaintBar(painter, rect, percent, text, Qt::black, Qt::white, topColour, bottomColour);
}

void CRixoProgressBar::PaintPercentBar(QPainter* painter, QRect& rect, const QColor& textBesideColour,
                                       const QColor& textOverColour, int percent, const QColor& topColour,
                                       const QColor& bottomColour)
{
    percent = std::clamp(percent, 0, 100);
    // The percent is clamped before the text is made, so the text never shows a value outside 0 to
    // 100 percent.
    PaintBar(painter, rect, percent, QString::number(percent) + u'%', textBesideColour, textOverColour, topColour,
             bottomColour);
}

void CRixoProgressBar::PaintMarqueeBar(QPainter* painter, QRect& rect, const QString& text, const QColor& firstColour,
                                       const QColor& secondColour, bool advance)
{
    // S is 5 percent of the inner width, and the leading edge P moves S each step. With e.r - X0 =
    // 200, S is 10, and step 5 gives P = X0 + 40 and A = P - 12. The middle block A..P is drawn
    // for steps 2 to 23. The other two blocks sit 2S behind and 2S ahead, clamped to the right
    // edge.
    const Edges e = PaintFrame(painter, rect);
    const int top = e.t + 3, bottom = e.b - 1;
    const int X0 = e.l + 2;
    const int S = (e.r - X0) * 5 / 100;
    // The step is incremented before it is read, so the first advancing call shows step 1. After
    // 26 it wraps to 0, giving 27 positions.
    if (advance && ++s_marqueeStep > 26)
        s_marqueeStep = 0;
    const int step = s_marqueeStep;
    const int P = std::min(X0 + (step - 1) * S, e.r);
    const int A = std::min(P - S - 2, e.r);

    if (step >= 2 && step <= 23)
        FillGradient(painter, A, top, P, bottom, firstColour, secondColour);
    int leftStart, leftEnd;
    if (step < 24) {
        leftStart = A - 2 * S;
        leftEnd = P + 1 - 2 * S;
    } else if (A < e.r) {
        leftStart = leftEnd = A;
    } else {
        // Once the middle block has reached the right edge, the trailing block shrinks toward it.
        // Step 24 starts it at e.r - 10 and step 26 at e.r - 2.
        leftStart = e.r + 4 * step - 106;
        leftEnd = e.r;
    }
    if (step > 3)
        FillGradient(painter, leftStart, top, leftEnd, bottom, firstColour, secondColour);
    const int rightStart = std::min(A + 2 * S - 1, e.r);
    const int rightEnd = std::min(P + 2 * S, e.r);
    if (step < 22)
        FillGradient(painter, rightStart, top, rightEnd, bottom, firstColour, secondColour);

    // An advancing call draws no text. Otherwise the text is white from leftStart to rightEnd and
    // black on both sides of that span.
    if (!advance) {
        const QRect textRect = FromEdges(e.l + 1, e.t + 2, e.r - 1, e.b - 1);
        DrawClipped(painter, textRect, FromEdges(leftStart, top, rightEnd, bottom), Qt::white, text);
        DrawClipped(painter, textRect, FromEdges(textRect.left(), textRect.top(), leftStart, textRect.bottom() + 1),
                    Qt::black, text);
        DrawClipped(painter, textRect, FromEdges(rightEnd, textRect.top(), textRect.right() + 1, textRect.bottom() + 1),
                    Qt::black, text);
    }
}

void CRixoProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    switch (m_mode) {
    case 0:
    case 1:
        // Both text modes paint the whole control in m_backColour first, then draw the text with
        // m_format as Qt alignment flags.
        painter.fillRect(r, m_backColour);
        if (!m_text.isEmpty()) {
            painter.setPen(m_textColour);
            painter.drawText(r, m_format, m_text);
        }
        if (m_mode == 1) {
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            // Draws a one-pixel outline just inside the control's edges. The rectangle is shrunk
            // by one because a one-pixel pen covers width + 1 columns.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
        break;
    case 2:
    case 3:
        // Moves the left edge one pixel out, so PaintFrame's one-pixel inset puts the frame at
        // column 0 of the control.
        r.setLeft(r.left() - 1);
        // In the bar modes, m_textColour is the colour beside the fill and m_backColour the colour
        // over it. With the defaults that is black beside and white over.
        PaintPercentBar(&painter, r, m_textColour, m_backColour, m_percent, m_mode == 2 ? m_greyTop : m_blueTop,
                        m_mode == 2 ? m_greyBottom : m_blueBottom);
        break;
    default: break;  // other modes draw nothing
    }
}
