// Loading a picture file into the holder and drawing it scaled into a target
// rectangle.
#include "ui/controls/CGdiPlusBitmap.h"

#include <QImageReader>
#include <QPainter>
#include <QRectF>

CGdiPlusBitmap::~CGdiPlusBitmap() = default;

void CGdiPlusBitmap::Clear()
{
    m_bitmap.reset();
}

bool CGdiPlusBitmap::LoadFile(const QString& path)
{
    // Clearing first means a failed load leaves the holder empty rather than keeping the old
    // picture.
    Clear();
    if (path.isEmpty())
        return false;
    QImageReader reader(path);
    QImage image = reader.read();
    // An image without width or height counts as unreadable.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    m_bitmap = std::make_unique<QImage>(std::move(image));
    return true;
}

bool CGdiPlusBitmap::Draw(QPainter& painter, const QRectF& target) const
{
    // The negated tests also reject a NaN width or height.
    if (IsEmpty() || !(target.width() > 0) || !(target.height() > 0))
        return false;
    // save and restore keep the smooth-scaling hint from leaking into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *m_bitmap);
    painter.restore();
    return true;
}

bool CGdiPlusBitmap::DrawFile(QPainter& painter, const QString& path, const QRectF& target)
{
    if (!(target.width() > 0) || !(target.height() > 0))
        return false;
    // The temporary holder frees the decoded picture as soon as it has drawn.
    CGdiPlusBitmap picture;
    return picture.LoadFile(path) && picture.Draw(painter, target);
}
