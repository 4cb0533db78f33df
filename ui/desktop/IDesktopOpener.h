#pragma once
#include <QString>
#include <QUrl>

#include <functional>

// How the windows hand something to the desktop: a file, a folder or a web
// page opened with the program the desktop chooses for it, and a file shown
// in the file manager. Every control that opens something goes through one
// of these, so that a test can put its own in and see what would have been
// opened; CDesktopOpener is the real one.
class IDesktopOpener {
public:
    virtual ~IDesktopOpener() = default;
    // False when no program takes the address.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Shows the file's folder with the file selected; false when the path is
    // no existing file. When nothing can show the folder, `notShown` is
    // called, at once or later from the event loop.
    virtual bool RevealFile(const QString& path, const std::function<void()>& notShown) = 0;
};
