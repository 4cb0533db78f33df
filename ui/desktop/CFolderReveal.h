#pragma once
#include <QString>

// Shows files and folders in the desktop's file manager.
class CFolderReveal {
public:
    // Shows the folder of an existing file with the file selected, through
    // the file manager's D-Bus interface (org.freedesktop.FileManager1
    // ShowItems); where no file manager answers, opens the file's folder.
    // False when the path is no existing file.
    static bool RevealFile(const QString& path);
    // Opens an existing folder. False when the path is no folder.
    static bool OpenFolder(const QString& folder);
};
