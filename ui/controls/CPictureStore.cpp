// Decoding each resource picture once, on whichever thread asks first, and
// handing out the kept picture afterwards.
#include "ui/controls/CPictureStore.h"

#include "ui/controls/ArtPaths.h"

#include <QFile>
#include <QImageReader>

namespace {

QImage Decode(const QString& resourcePath, const QByteArray& type)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The type is given: no other reader is tried on the bytes.
    QImageReader reader(&file, type);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

}  // namespace

CPictureStore& CPictureStore::Instance()
{
    static CPictureStore store;
    return store;
}

QImage CPictureStore::Picture(const QString& resourcePath, const QByteArray& type)
{
    const QString key = QString::fromLatin1(type.toLower()) + u'|' + resourcePath;
    {
        std::unique_lock<std::mutex> guard(m_lock);
        auto [it, added] = m_pictures.try_emplace(key);
        if (!added) {
            m_decoded.wait(guard, [&] { return it->second.ready; });
            return it->second.picture;
        }
    }
    // This thread decodes it; any other that asks meanwhile waits above.
    InitQuillexResources();
    QImage picture = Decode(resourcePath, type.toLower());
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Entry& entry = m_pictures[key];
        entry.picture = picture;
        entry.ready = true;
        ++m_decodeCount;
    }
    m_decoded.notify_all();
    return picture;
}

QPixmap CPictureStore::Pixmap(const QString& resourcePath)
{
    const QImage picture = Picture(resourcePath);
    return picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
}

int CPictureStore::DecodeCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_decodeCount;
}
