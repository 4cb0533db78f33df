#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

class QPropertyAnimation;
class QWidget;

// Slides a notice window in above the bottom-right corner of the primary
// screen's work area, and out again below it. On a platform that does not
// let programs place their windows the notice is simply shown and hidden.
class CSlideIn : public QObject {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 500;

    explicit CSlideIn(QWidget* window);

    // The window's place when fully in: its bottom-right corner on the work
    // area's bottom-right corner.
    QPoint RestingPosition() const;
    // Shows the window below the work area's bottom edge and moves it up to
    // its resting place; `done` runs once it is there.
    void SlideIn(std::function<void()> done = {});
    // Moves the window down out of the work area and hides it; `done` runs
    // afterwards.
    void SlideOut(std::function<void()> done = {});
    bool IsSliding() const;
    // False on platforms where a program cannot place its windows.
    static bool CanPlaceWindows();

private:
    QPointer<QWidget> m_window;
    QPointer<QPropertyAnimation> m_animation;
};
