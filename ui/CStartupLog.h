#pragma once
#include <QString>

// The start-up log "debuglog.txt" in the product folder under the per-user
// data folder. The file is created (appended, never truncated) when the log
// is opened; each entry is a line end (CR LF) followed by the entry's text in
// UTF-8, at most 259 bytes, and the file is closed after every entry. A file
// that cannot be opened or written is ignored.
class CStartupLog {
public:
    // `appDataDir` is the per-user data folder (CQuillexApp::m_appDataDir).
    explicit CStartupLog(const QString& appDataDir);

    // Creates the folder and the file when missing.
    void Open();
    void Append(const QString& entry);
    QString Path() const { return m_path; }

private:
    QString m_path;
};
