#pragma once
#include <QPainter>
#include <QPixmap>
#include <QRect>

// An off-screen drawing surface for one area of a target painter: everything
// drawn through Painter() lands in an off-screen picture of the area's size,
// which is copied to the same place on the target when the object ends. When
// the target is a printer the drawing goes straight to it.
class CGdiMemDC {
public:
    // `area` in the target's coordinates; an empty area means the target's
    // whole clip region (or its whole device when it clips nothing).
    CGdiMemDC(QPainter* target, const QRect& area = QRect());
    ~CGdiMemDC();
    CGdiMemDC(const CGdiMemDC&) = delete;
    CGdiMemDC& operator=(const CGdiMemDC&) = delete;

    // Draws in the target's coordinates (the off-screen origin is the area's
    // top-left corner).
    QPainter* Painter() { return m_offscreen ? &m_painter : m_targetDC; }
    QPainter* operator->() { return Painter(); }
    const QRect& Area() const { return m_area; }
    bool IsOffscreen() const { return m_offscreen; }

private:
    QPixmap m_offscreenBitmap;  // the off-screen picture
    QPainter m_painter;         // paints into m_offscreenBitmap
    QPainter* m_targetDC = nullptr;
    QRect m_area;
    bool m_offscreen = false;
};
