// The start-up's warm-up thread: fonts, the session bus, image plugins, the
// language files and the main window's pictures.
#include "ui/CStartupWarmup.h"

#include "ui/controls/ArtPaths.h"
#include "ui/controls/CPictureStore.h"
#include "core/LanguageFileCache.h"

#include <QDBusConnection>
#include <QDir>
#include <QFontDatabase>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

QStringList CStartupWarmup::WindowPictures()
{
    // The application icon (set on the window when it is built), the image
    // buttons with their looks, the background and the queue's state strip.
    QStringList pictures;
    for (const char* icon : {art::kAppIcon16, art::kAppIcon24, art::kAppIcon32, art::kAppIcon48, art::kAppIcon64})
        pictures << QString::fromLatin1(icon);
    for (const char* button : {art::kAddButton, art::kRemoveButton, art::kMoveUpButton, art::kMoveDownButton,
                               art::kPauseAllButton, art::kStartButton, art::kStopAllButton}) {
        const QString normal = QString::fromLatin1(button);
        pictures << normal;
        for (const char* look : {"pressed", "hover", "disabled"})
            pictures << art::ButtonLookPath(normal, look);
    }
    pictures << QString::fromLatin1(art::kBackground) << QString::fromLatin1(art::kStateStrip);
    return pictures;
}

CStartupWarmup::CStartupWarmup() : m_thread([this] { Run(); })
{
}

CStartupWarmup::~CStartupWarmup()
{
    Finish();
}

void CStartupWarmup::WindowComing(const QString& languageFile, const QString& languageFolder)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_languageFile = languageFile;
        m_languageFolder = languageFolder;
        m_go = true;
    }
    m_wake.notify_all();
}

void CStartupWarmup::Finish()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_finish = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool CStartupWarmup::WaitForWindow()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_wake.wait(guard, [this] { return m_go || m_finish; });
    return !m_finish;
}

bool CStartupWarmup::Finishing()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_finish;
}

void CStartupWarmup::Run()
{
    // The system's font configuration: the longest part of the first text a
    // window draws, and needing no application object.
    FcInit();
    if (!WaitForWindow())
        return;

    // Qt's font database, shared by every thread; the menu bar, the first
    // thing the window builds, draws text. Filled through a question about
    // no family, whose answer is a flag: the list of families would share
    // the database's own strings, which the window thread may have made,
    // with this thread.
    QFontDatabase::isFixedPitch(QString());
    // Qt's own pictures (the menu bar's, the style sheet's) are read through
    // the image format plugins, which this loads.
    QImageReader::supportedImageFormats();
    // Connecting to the session bus blocks; done here, the window thread's
    // first label finds it connected (or known to be missing).
    QDBusConnection::sessionBus();

    QString languageFile;
    QString languageFolder;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        languageFile = m_languageFile;
        languageFolder = m_languageFolder;
    }
    LanguageFileCache::Instance().Get(languageFile);
    // Named as the Language menu names them: the folder, then the file name.
    const QStringList names =
        QDir(languageFolder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        LanguageFileCache::Instance().Get(languageFolder + name);

    for (const QString& picture : WindowPictures()) {
        if (Finishing())
            return;
        CPictureStore::Instance().Picture(picture);
    }
}
