#pragma once
#include <QString>
#include <QUrl>

#include <functional>

// How the queue list hands a file to the desktop: opening it with the program
// the desktop chooses for it, and showing it in the file manager. Tests put
// their own in to see what would have been opened; CDesktopOpener is the real
// one.
class IDesktopOpener {
public:
    virtual ~IDesktopOpener() = default;
    // False when no program takes the file.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Shows the file's folder with the file selected; false when the path is
    // no existing file. When nothing can show the folder, `notShown` is
    // called, at once or later from the event loop.
    virtual bool RevealFile(const QString& path, const std::function<void()>& notShown) = 0;
};
