#pragma once
#include <QFrame>
#include <QTimer>

class CSlideIn;
class QLabel;

// The common frame of the slide-in notices: a small frameless tool window
// that stays on top, never takes the focus and has no task-bar entry. It
// slides in above the bottom-right corner of the work area, closes by
// itself after its time, slides out on every close request and deletes
// itself once closed. Its link label reports clicks through OnLinkClicked.
class CSlideInNotice : public QFrame {
    Q_OBJECT
public:
    explicit CSlideInNotice(const QSize& size, QWidget* parent = nullptr);

    // Slides the notice in; `closeAfterMs` later (counted from the end of the
    // slide) it closes itself.
    void ShowNotice(int closeAfterMs);
    bool IsSlidIn() const { return m_slidIn; }
    QLabel* LinkLabel() const { return m_link; }
    CSlideIn* Slide() const { return m_slide; }

signals:
    void LinkClicked();

protected:
    QLabel* AddIcon(const QRect& rect);
    QLabel* AddText(const QRect& rect, const QString& text);
    // The link: underlined Verdana, blue, with the hand cursor.
    QLabel* AddLink(const QRect& rect, const QString& text);
    virtual void OnLinkClicked() = 0;
    // Widens the notice where a text of the current language needs more
    // room than the layout gives it; every text label then reaches to the
    // right margin.
    void FitWidthToTexts();

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSlideIn* m_slide = nullptr;
    QLabel* m_link = nullptr;
    QTimer m_closeTimer;
    bool m_slidIn = false;
    bool m_slidingOut = false;
    bool m_slidOut = false;
};
