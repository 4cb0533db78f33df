// Reading a picture's bytes from the resources (by path, or by number and
// type through ArtPaths) and decoding them into the holder.
#include "ui/controls/CGdiPlusBitmapResource.h"

#include "ui/controls/ArtPaths.h"
#include "ui/controls/CPictureStore.h"

#include <QFile>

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
    // Decoded once for the whole program; every holder shares that picture.
    const QImage image = CPictureStore::Instance().Picture(resourcePath, type.toLatin1());
    if (image.isNull()) {
        Clear();
        return false;
    }
    m_bitmap = std::make_unique<QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    m_path = resourcePath;
    return true;
}
