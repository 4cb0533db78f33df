#pragma once
#include <QFont>
#include <QTimer>
#include <QWidget>

// The pop-up tip that shows the whole text of a combo box item (or of the
// combo's face or edit field) that is too wide for its place: a borderless,
// never activated tool window with the tool-tip background, a black frame and
// the text centred on one line (a text wider than the screen goes on several
// lines, see WholeTextTip). It hides itself when its timer runs out.
class CComboTipWindow : public QWidget {
    Q_OBJECT
public:
    explicit CComboTipWindow(const QFont& font);

    // Shows `text` over `screenRect` (global coordinates) for `durationMs`.
    void ShowTip(const QString& text, const QRect& screenRect, int durationMs);
    void HideTip();
    // The text as the tip shows it.
    const QString& Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QTimer m_timer;  // TIMER_COMBO_HOVER: hides the tip
};
