// Reading a picture's bytes from the resources (by path, or by number and
// type through ArtPaths) and decoding them into the holder.
#include "ui/controls/CGdiPlusBitmapResource.h"

#include "ui/controls/ArtPaths.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

CGdiPlusBitmapResource::~CGdiPlusBitmapResource()
{
    CGdiPlusBitmapResource::Clear();
}

void CGdiPlusBitmapResource::Clear()
{
    CGdiPlusBitmap::Clear();
    m_data.clear();
    m_path.clear();
}

bool CGdiPlusBitmapResource::Load(int id, const QString& type)
{
    const QString path = art::ArtPathForId(id, type);
    if (path.isEmpty()) {
        Clear();
        return false;
    }
    // Numbered pictures of both types are stored as PNG.
    return Load(path, QStringLiteral("PNG"));
}

bool CGdiPlusBitmapResource::Load(const QString& resourcePath, const QString& type)
{
    Clear();
    InitQuillexResources();
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_data = file.readAll();
    if (m_data.isEmpty()) {
        Clear();
        return false;
    }
    QBuffer buffer(&m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, type.toLatin1().toLower());
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        Clear();
        return false;
    }
    m_bitmap = std::make_unique<QImage>(std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    m_path = resourcePath;
    return true;
}
