#pragma once
#include <QImage>
#include <QString>
#include <memory>

class QPainter;
class QRectF;

// Holds one decoded picture (null when empty). A picture that cannot be read
// leaves the holder empty, and an empty holder draws nothing.
class CGdiPlusBitmap {
public:
    CGdiPlusBitmap() = default;
    virtual ~CGdiPlusBitmap();
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

    // Deletes the picture.
    virtual void Clear();

    // Reads a picture file (any format Qt reads, PNG with alpha included).
    // False, and empty, when the file is missing or unreadable.
    bool LoadFile(const QString& path);

    bool IsEmpty() const { return !m_bitmap || m_bitmap->isNull(); }
    // The picture; null when empty.
    const QImage* Bitmap() const { return IsEmpty() ? nullptr : m_bitmap.get(); }
    QSize Size() const { return IsEmpty() ? QSize() : m_bitmap->size(); }

    // Draws the picture scaled into `target`. Draws nothing and returns false
    // when the holder is empty or the target has no area.
    bool Draw(QPainter& painter, const QRectF& target) const;

    // Reads the picture file and draws it scaled into `target`; a missing or
    // unreadable file, or a picture or target without area, draws nothing.
    static bool DrawFile(QPainter& painter, const QString& path, const QRectF& target);

protected:
    std::unique_ptr<QImage> m_bitmap;  // the picture, null when empty
};
