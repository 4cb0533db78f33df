#pragma once
#include "ui/desktop/IDesktopOpener.h"

// The desktop itself: QDesktopServices opens files, folders and web pages;
// the file manager's D-Bus interface (CFolderReveal) shows files.
class CDesktopOpener : public IDesktopOpener {
public:
    bool OpenUrl(const QUrl& url) override;
    bool RevealFile(const QString& path, const std::function<void()>& notShown) override;
};
