// Placing, showing and painting the tip, and hiding it on its timer.
#include "ui/controls/CComboTipWindow.h"

#include "ui/controls/WholeTextTip.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

CComboTipWindow::CComboTipWindow(const QFont& font)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput),
      m_font(font)
{
    setObjectName(QStringLiteral("comboTipWindow"));
    // With the window flags, this keeps the tip from taking focus from the combo, and mouse events
    // pass through it to the window beneath.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::ArrowCursor);
    // One timeout hides the tip; every ShowTip restarts the timer with its own duration.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CComboTipWindow::HideTip);
}

void CComboTipWindow::ShowTip(const QString& text, const QRect& screenRect, int durationMs)
{
    m_text = text;
    // The previous tip is hidden before its text, size and place change.
    hide();
    // Room for the frame and a pixel on each side of the text, whatever the
    // font's overhang.
    QRect place = screenRect;
    const QFontMetrics metrics(m_font);
    // 3 pixels on each side of the text: a text advance of 120 asks for 126 pixels.
    const int needed = metrics.horizontalAdvance(text) + 6;
    // The screen under the place's centre, else the primary screen; with neither, `room` is
    // invalid and the tip is only widened.
    QScreen* screen = QGuiApplication::screenAt(screenRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    if (room.isValid() && needed > room.width()) {
        // Wider than the screen: the whole text on several lines, kept on it.
        m_text = WholeTextTip(text);
        // clang-format off
        const QSize lines = metrics.boundingRect(QRect(0, 0, room.width() - 6, room.height()),
                                                 Qt::AlignLeft | Qt::AlignTop, m_text).size() + QSize(6, 6);
        // clang-format on
        place.setSize(lines.boundedTo(room.size()));
        // Kept on the screen: on a screen spanning 0 to 1919, a 400-pixel tip whose left edge is
        // at 1700 moves to 1520.
        place.moveLeft(qBound(room.left(), place.left(), room.right() + 1 - place.width()));
        place.moveTop(qBound(room.top(), place.top(), room.bottom() + 1 - place.height()));
    } else if (place.width() < needed) {
        // The tip only grows; a place already wider than the text keeps its width and the text is
        // centred in it.
        place.setWidth(needed);
    }
    setGeometry(place);
    show();
    raise();
    update();
    m_timer.start(durationMs);
}

void CComboTipWindow::HideTip()
{
    // Stopping the timer means an early HideTip leaves no timeout pending against a later tip.
    m_timer.stop();
    hide();
}

void CComboTipWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::ToolTipBase));
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel so the frame's right and bottom lines fall inside the
    // window.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setFont(m_font);
    painter.setPen(palette().color(QPalette::ToolTipText));
    // Text that WholeTextTip broke into lines is drawn from the top-left with the same 3-pixel
    // margin that ShowTip allowed for.
    if (m_text.contains(u'\n'))
        painter.drawText(r.adjusted(3, 3, -3, -3), Qt::AlignLeft | Qt::AlignTop, m_text);
    else
        painter.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
