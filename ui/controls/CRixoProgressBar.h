#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

// A static control that draws itself as a text box or as a gradient progress
// bar, and the bar painters that draw into any painter (the queue list draws
// its progress cells with them). Rectangles are given as edges:
// (left, top, right, bottom) with right and bottom outside, as QRect holds
// them with x(), y(), x() + width(), y() + height().
class CRixoProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit CRixoProgressBar(QWidget* parent = nullptr);

    void SetText(const QString& text, int format = 0);
    void SetFramedText(const QString& text, const QColor& textColour, const QColor& backColour, int format = 0);
    // mode 2 grey bar, 3 blue bar; the percent is held to 0..100.
    void SetBar(int mode, int percent);

    // The caption painter: the caller's text, white over the bar, black beside it.
    static void PaintTextBar(QPainter* painter, QRect& rect, int percent, const QString& text, const QColor& topColour,
                             const QColor& bottomColour);
    // The percentage painter: "<percent>%".
    static void PaintPercentBar(QPainter* painter, QRect& rect, const QColor& textBesideColour,
                                const QColor& textOverColour, int percent, const QColor& topColour,
                                const QColor& bottomColour);
    // The running indicator: three blocks that move one step per advancing call.
    static void PaintMarqueeBar(QPainter* painter, QRect& rect, const QString& text, const QColor& firstColour,
                                const QColor& secondColour, bool advance);

    // Step of the running indicator, shared by every caller (0..26).
    static int s_marqueeStep;

    int m_mode = 0;  // 0 text, 1 framed text, 2 grey bar, 3 blue bar
    QString m_text;
    int m_format = 0;  // Qt alignment flags of the text modes
    int m_percent = 0;
    QColor m_textColour{0, 0, 0};
    QColor m_backColour{255, 255, 255};
    QColor m_blueTop{106, 173, 255}, m_blueBottom{0, 67, 149};
    QColor m_greyTop{180, 180, 180}, m_greyBottom{74, 74, 74};

protected:
    void paintEvent(QPaintEvent* event) override;
};
