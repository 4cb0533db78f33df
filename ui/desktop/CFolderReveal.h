#pragma once
#include <QString>

#include <functional>

// Shows files and folders in the desktop's file manager.
class CFolderReveal {
public:
    // Shows the folder of an existing file with the file selected, through
    // the file manager's D-Bus interface (org.freedesktop.FileManager1
    // ShowItems); where no file manager answers, opens the file's folder.
    // False when the path is no existing file. When the folder cannot be
    // opened either, `notShown` (when given) is called, at once or later from
    // the event loop.
    static bool RevealFile(const QString& path, const std::function<void()>& notShown = {});
    // Opens an existing folder. False when the path is no folder or nothing
    // opens it.
    static bool OpenFolder(const QString& folder);
};
