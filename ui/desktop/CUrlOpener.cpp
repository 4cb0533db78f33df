// The real opener hands the address to QDesktopServices.
#include "ui/desktop/CUrlOpener.h"

#include <QDesktopServices>

bool CUrlOpener::Open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
