/*
 * Shows one line of text in a frameless tooltip window that stays on top, takes no focus or input,
 * and hides itself after a given time. ShowTip stores the text, places the window over the given
 * screen rectangle and starts the single-shot timer. The timer's timeout calls HideTip, and
 * paintEvent draws the stored text centred inside a framed background.
 */
#include "CComboTipWindow.h"

#include <QFontMetrics>
#include <QPainter>

CComboTipWindow::CComboTipWindow(const QFont& font)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      m_font(font)
{
    setObjectName(QStringLiteral("comboTipWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::ArrowCursor);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CComboTipWindow::HideTip);
}

void CComboTipWindow::ShowTip(const QString& text, const QRect& screenRect, int durationMs)
{
    m_text = text;
    hide();
    // Room for the frame and a pixel on each side of the text, whatever the
    // font's overhang.
    QRect place = screenRect;
    // A text 100 pixels wide needs 106, so a 90-pixel rectangle widens to 106 with its left edge
    // and height kept; a wider rectangle is used as given.
    const int needed = QFontMetrics(m_font).horizontalAdvance(text) + 6;
    if (place.width() < needed)
        place.setWidth(needed);
    setGeometry(place);
    show();
    raise();
    update();
    // Starting a running QTimer restarts it, so a new tip gets its full duration rather than what
    // was left of the previous one.
    m_timer.start(durationMs);
}

void CComboTipWindow::HideTip()
{
    m_timer.stop();
    hide();
}

void CComboTipWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::ToolTipBase));
    painter.setPen(Qt::black);
    // Shrinking by one pixel keeps the right and bottom edges of the outline inside the widget.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setFont(m_font);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
