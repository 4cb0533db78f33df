// Starting the off-screen painter on the area (or the clip, or the whole
// device) and copying the picture onto the target at the end.
#include "ui/controls/CGdiMemDC.h"

#include <QPaintDevice>
#include <QRegion>

CGdiMemDC::CGdiMemDC(QPainter* target, const QRect& area) : m_targetDC(target)
{
    if (!target || !target->isActive())
        return;
    QPaintDevice* device = target->device();
    m_area = area;
    if (m_area.isEmpty()) {
        const QRegion clip = target->hasClipping() ? target->clipRegion() : QRegion();
        m_area = clip.isEmpty() ? QRect(0, 0, device->width(), device->height()) : clip.boundingRect();
    }
    if (device->devType() == QInternal::Printer || m_area.isEmpty())
        return;  // printing (or nothing to draw): straight to the target
    m_offscreenBitmap = QPixmap(m_area.size() * device->devicePixelRatio());
    m_offscreenBitmap.setDevicePixelRatio(device->devicePixelRatio());
    m_offscreenBitmap.fill(Qt::transparent);
    m_offscreen = m_painter.begin(&m_offscreenBitmap);
    if (m_offscreen)
        m_painter.translate(-m_area.topLeft());  // the target's coordinates
}

CGdiMemDC::~CGdiMemDC()
{
    if (!m_offscreen)
        return;
    m_painter.end();
    m_targetDC->drawPixmap(m_area.topLeft(), m_offscreenBitmap);
}
