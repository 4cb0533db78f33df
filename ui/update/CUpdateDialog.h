#pragma once
#include "ui/desktop/CDesktopOpener.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The download page that the Download button opens. Nothing from the
// server's reply is ever opened.
inline constexpr const char* kDownloadPageUrl = "https://www.ravix-software.example/download/?src=quillex_en";

// Set by the update dialog's Close, cleared when it opens; the check thread
// ends at its next step once it is set.
extern std::atomic<int> g_updateCancelled;

// What the manual check found, handed to the dialog on its own thread.
struct VersionCheckReport {
    bool networkError = false;
    QString latestVersion;  // in the reply's own letter case
    QString changeLog;      // shown when the version is newer
    bool newer = false;
};

// "Check for Updates...": a modal dialog that runs the manual version check
// on a thread of the thread library while it is open, and shows the
// installed and the latest version, the current operation and the change
// log. Download (enabled only when a newer version exists) opens the fixed
// download page; when no program takes it, the user is told and the dialog
// stays open. Close ends the check at once.
//
// The check thread never touches a widget: it hands its report to the
// dialog's thread, and once the dialog has closed nothing it sends arrives.
class CUpdateDialog : public QDialog {
    Q_OBJECT
public:
    explicit CUpdateDialog(QWidget* parent = nullptr);
    ~CUpdateDialog() override;

    QLabel* LatestVersionLabel() const { return m_latestVersionLabel; }
    QLabel* InstalledVersionLabel() const { return m_installedVersionLabel; }
    QLabel* CurrentOperationLabel() const { return m_currentOperationLabel; }
    QPlainTextEdit* ChangeLogEdit() const { return m_changeLogEdit; }
    QPushButton* DownloadButton() const { return m_downloadButton; }
    QPushButton* CloseButton() const { return m_closeButton; }
    uint32_t CheckThreadId() const { return m_checkThreadId; }

    // What opens the download page (not owned); null: the desktop itself.
    void SetDesktopOpener(IDesktopOpener* opener);
    // Called, while the dialog is still open, when no program took the page.
    void SetNotOpenedHandler(std::function<void()> notOpened);

    struct Shared;

public slots:
    // Download: opens the download page and closes the dialog as confirmed;
    // when no program took the page, the dialog stays open.
    void accept() override;
    // Close, Escape and the close box: ends the check, closes as cancelled.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Initialisation at the first show: texts, the check thread.
    bool OnInitDialog();
    void ShowReport(const VersionCheckReport& report);
    // The current operation's text, on as many lines as it needs.
    void ShowOperation(const QString& text);
    void LayOutCaptions();
    // Stops the check thread (if any) and cuts its way to the dialog.
    void StopCheck();

    QLabel* m_latestVersionLabel = nullptr;     // 1022
    QLabel* m_installedVersionLabel = nullptr;  // 1023
    QLabel* m_currentOperationLabel = nullptr;  // 1021
    QPlainTextEdit* m_changeLogEdit = nullptr;  // 1019
    QPushButton* m_downloadButton = nullptr;    // 1 (Download)
    QPushButton* m_closeButton = nullptr;       // 2 (Close)
    QLabel* m_latestCaption = nullptr;          // 1156
    QLabel* m_installedCaption = nullptr;       // 1157
    QLabel* m_operationCaption = nullptr;       // 1158

    QString m_latestVersion;
    QString m_installedVersion;
    QString m_currentOperation;
    uint32_t m_checkThreadId = 0;
    bool m_initialised = false;
    std::shared_ptr<Shared> m_shared;
    CDesktopOpener m_realOpener;
    IDesktopOpener* m_opener = &m_realOpener;
    std::function<void()> m_notOpened;

    friend unsigned int VersionCheckThread(void* argument);
};

// The manual check's routine; its argument is a heap copy of the shared
// state's owner, which the routine takes over.
unsigned int VersionCheckThread(void* argument);
