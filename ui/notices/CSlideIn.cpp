// The resting place in the work area and the position animations in and out;
// without window placement (Wayland) a plain show and hide.
#include "ui/notices/CSlideIn.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

// Parented to the window, so it goes with it. m_window is a QPointer and becomes null once the
// window is deleted, which each method checks.
CSlideIn::CSlideIn(QWidget* window) : QObject(window), m_window(window)
{
}

bool CSlideIn::CanPlaceWindows()
{
    // Matches any platform name beginning with "wayland", such as "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QPoint CSlideIn::RestingPosition() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!m_window || !screen)
        return {};
    const QRect area = screen->availableGeometry();
    const QSize size = m_window->frameGeometry().size();
    // Example: a work area of (0,0,1920,1040) and a frame of 264×100 give (1656,940).
    return QPoint(area.x() + area.width() - size.width(), area.y() + area.height() - size.height());
}

bool CSlideIn::IsSliding() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void CSlideIn::SlideIn(std::function<void()> done)
{
    if (!m_window)
        return;
    // stop() does not emit finished, so the done of an interrupted slide never runs. With
    // DeleteWhenStopped, the old animation is also deleted.
    if (m_animation)
        m_animation->stop();
    if (!CanPlaceWindows()) {
        m_window->show();
        if (done)
            done();
        return;
    }
    const QPoint rest = RestingPosition();
    QScreen* screen = QGuiApplication::primaryScreen();
    // The first row beneath the work area: a bottom() of 1039 gives 1040. Without a screen, it
    // starts at its resting place and does not visibly move.
    const int below = screen ? screen->availableGeometry().bottom() + 1 : rest.y();
    m_window->move(rest.x(), below);
    m_window->show();
    m_window->move(rest.x(), below);  // some platforms place a window at its first show
    // A child of this object, deleted when it stops.
    auto* animation = new QPropertyAnimation(m_window, "pos", this);
    animation->setDuration(kSlideMs);
    animation->setStartValue(QPoint(rest.x(), below));
    animation->setEndValue(rest);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, this, [done] {
        if (done)
            done();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CSlideIn::SlideOut(std::function<void()> done)
{
    if (!m_window)
        return;
    if (m_animation)
        m_animation->stop();
    // A hidden window is not animated; it is hidden and done runs at once.
    if (!CanPlaceWindows() || !m_window->isVisible()) {
        m_window->hide();
        if (done)
            done();
        return;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint from = m_window->pos();
    const int below = screen ? screen->availableGeometry().bottom() + 1 : from.y();
    auto* animation = new QPropertyAnimation(m_window, "pos", this);
    animation->setDuration(kSlideMs);
    animation->setStartValue(from);
    animation->setEndValue(QPoint(from.x(), below));
    animation->setEasingCurve(QEasingCurve::InCubic);
    // The window may be deleted before the slide ends; the QPointer copy lets the lambda check
    // that.
    QPointer<QWidget> window = m_window;
    connect(animation, &QPropertyAnimation::finished, this, [window, done] {
        if (window)
            window->hide();
        if (done)
            done();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
