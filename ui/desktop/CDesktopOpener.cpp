// Both calls hand on: URLs to QDesktopServices, files to CFolderReveal.
#include "ui/desktop/CDesktopOpener.h"

#include "ui/desktop/CFolderReveal.h"

#include <QDesktopServices>

bool CDesktopOpener::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool CDesktopOpener::RevealFile(const QString& path, const std::function<void()>& notShown)
{
    return CFolderReveal::RevealFile(path, notShown);
}
