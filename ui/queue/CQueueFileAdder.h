#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class CConvertService;
class CQuillexApp;
class CRixoListCtrl;
class IFileChooser;
class IPrompter;
class QFileInfo;

// Adds files to the queue list's rows: the files chosen in the file dialog,
// the video files of a chosen folder, and files and folders dropped from a
// file manager. A file is added once, only while the queue has room (the
// "Added Max Files" setting, at most 200 rows), only when it is a regular file
// whose path fits a worker's job block, and, from a folder or a drop, only
// with a supported extension; what was left out is told. Rows go into the
// service's queue (CConvertQueue::AppendRow) under keys counted from 9001 for
// an empty queue. The list owns it and is told when rows were added.
class CQueueFileAdder : public QObject {
    Q_OBJECT
public:
    static constexpr uint32_t kFirstKeyBase = 9000;

    CQueueFileAdder(CQuillexApp* app, CConvertService* service, CRixoListCtrl* list);

    // The list's seams (never null here).
    void SetFileChooser(IFileChooser* chooser) { m_chooser = chooser; }
    void SetPrompter(IPrompter* prompter) { m_prompter = prompter; }

    void AddVideoFiles();
    void AddVideoFolder();
    void OnDropFiles(const QStringList& paths);

    void BuildExtensionList(const QString& pattern);
    bool IsSupportedExtension(const QString& ext) const;
    bool IsFileQueued(const QString& path) const;
    // The text after the last "." of a file's name; empty when it has none.
    static QString ExtensionOf(const QString& path);
    // The file dialog's name filters: all supported formats, one row per
    // kind of file, all files.
    QStringList BuildNameFilters() const;

    std::vector<QString> m_extensions;
    QString m_allFormats;
    QString m_lastFolder = QStringLiteral(" ");
    uint32_t m_nextKey = kFirstKeyBase;  // last key handed out

private:
    int RowCount() const;
    int RowLimit() const;
    // Appends a row for the file under the next key (the first row of an
    // empty queue gets 9001, once no message about a finished row's key can
    // still come).
    void AppendRow(const QString& path);
    void ShowLimitMessage(bool withIcon);
    // Files of one adding operation that were not queued: pipes, sockets,
    // devices and links to them (by name), and paths too long for a worker
    // (whole).
    struct AddRefusals {
        QStringList notRegular;
        QStringList tooLong;
    };
    // True (and the file noted) when the file cannot be queued: it exists
    // but is not a regular file (links followed), or its path does not fit
    // the job block.
    bool RefuseFile(const QString& path, const QFileInfo& info, AddRefusals* refusals) const;
    // The long-path message, then the notice about files that are not
    // regular (when "Unsupported format warning" is on).
    void ShowRefusals(const AddRefusals& refusals);
    QString ListText(const char* key, const char* englishDefault) const;

    CQuillexApp* m_app;
    CConvertService* m_service;
    CRixoListCtrl* m_list;
    IFileChooser* m_chooser = nullptr;
    IPrompter* m_prompter = nullptr;
};
