#pragma once
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QRect>
#include <QString>

// A group box that draws only its caption and the top line beside it (no
// side or bottom lines). The caption's place follows the box's alignment:
// left or right `m_indent` pixels from the side, or centred; a disabled box
// shows its caption embossed.
class CMyGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CMyGroupBox(QWidget* parent = nullptr);
    explicit CMyGroupBox(const QString& caption, QWidget* parent = nullptr);

    void SetCaption(const QString& text, bool redraw = true);
    const QString& Caption() const { return m_caption; }

    QColor m_lineColour{192, 192, 192};
    bool m_hideCaption = false;
    int m_lineWidth = 1;
    QColor m_captionColour{0, 0, 0};
    QFont m_captionFont;
    int m_indent = 8;
    int m_captionLift = 0;

    // Where the caption was last drawn (the box's coordinates) and the line's y.
    QRect CaptionRect() const;
    int LineY() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};
