#pragma once
#include <QImage>
#include <QPixmap>
#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>

// The program's own pictures (Qt resources, ui/quillex.qrc), each decoded once
// and kept while the program runs: a resource never changes. Pictures with
// alpha are kept premultiplied, as the painters and pixmaps want them; opaque
// ones as they are. Safe from any thread: the start-up warm-up decodes the
// first window's pictures on its own thread while the window is built, and a
// picture asked for while another thread decodes it is waited for, not
// decoded twice.
class CPictureStore {
public:
    static CPictureStore& Instance();

    // The picture at a resource path, read as `type` ("png" unless told); a
    // null image when the resource is missing or is no such picture (also
    // kept: it stays missing).
    QImage Picture(const QString& resourcePath, const QByteArray& type = QByteArrayLiteral("png"));
    // The same as a pixmap; the window thread only, as every pixmap.
    QPixmap Pixmap(const QString& resourcePath);

    // How many pictures were decoded since the program started (each at most
    // once).
    int DecodeCount() const;

private:
    CPictureStore() = default;

    struct Entry {
        bool ready = false;  // false while a thread decodes it
        QImage picture;
    };
    mutable std::mutex m_lock;
    std::condition_variable m_decoded;             // an entry became ready
    std::map<QString, Entry> m_pictures;           // m_lock; by type and path
    int m_decodeCount = 0;                         // m_lock
};
