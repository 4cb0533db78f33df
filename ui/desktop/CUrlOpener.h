#pragma once
#include <QUrl>

// Opens a web address or a folder in the user's browser or file manager.
// The main window opens every address through one of these, so that a test
// can put its own in and see what would have been opened.
class CUrlOpener {
public:
    virtual ~CUrlOpener() = default;
    // True when the desktop took the address; the caller decides whether a
    // failure is told.
    virtual bool Open(const QUrl& url);
};
