#pragma once
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>

// What the main window needs before it can show, prepared on a thread of its
// own while the window thread builds the application object and the window:
// the system's font configuration loaded and Qt's font database filled, the
// session bus connected (the accessibility bridge asks for it at the first
// label), the image format plugins loaded, the language files read and the
// window's pictures decoded into the picture store. The window thread never
// waits for the warm-up as a whole: what it needs first it does itself, and
// only what the warm-up is doing at that moment is waited for.
class CStartupWarmup {
public:
    // Starts the thread, before the application object exists: the font
    // configuration needs none.
    CStartupWarmup();
    // Finish().
    ~CStartupWarmup();
    CStartupWarmup(const CStartupWarmup&) = delete;
    CStartupWarmup& operator=(const CStartupWarmup&) = delete;

    // The application object exists and the settings are read: the rest of
    // the warm-up goes on, with the chosen language file and the folder of
    // every language file, ending in "/" (the Language menu reads their
    // names).
    void WindowComing(const QString& languageFile, const QString& languageFolder);
    // Drops what has not begun and waits for the thread. Call it before the
    // application object goes.
    void Finish();

    // The pictures the main window shows at start-up, in the order it needs
    // them.
    static QStringList WindowPictures();

private:
    void Run();
    // Waits for WindowComing (true) or Finish (false).
    bool WaitForWindow();
    bool Finishing();

    std::mutex m_lock;
    std::condition_variable m_wake;  // m_go or m_finish became true
    bool m_go = false;               // m_lock
    bool m_finish = false;           // m_lock
    QString m_languageFile;          // m_lock
    QString m_languageFolder;        // m_lock
    std::thread m_thread;
};
