#pragma once
#include <QObject>
#include <QPoint>
#include <QString>
#include <cstdint>

class CConvertService;
class CJobSubmission;
class CQuillexApp;
class CRixoListCtrl;
class IDesktopOpener;
class IPrompter;
class IQueueHost;
class QDialog;
struct ListFile_Process;

// The queue list's row commands: its pop-up menu, enabled by the service's
// predicates for the selected rows, and what its entries do: play the output,
// show it in the file manager, show the conversion log, show a file's
// properties, and convert, pause or stop the selected rows (the commands go
// to the service through a CJobSubmission of the list); and the double click,
// which opens the converted (or failed source) file or the properties. Add,
// Remove and Remove All are the list's own. The list owns it; its signals are
// the list's.
class CQueueRowCommands : public QObject {
    Q_OBJECT
public:
    CQueueRowCommands(CQuillexApp* app, CConvertService* service, CRixoListCtrl* list);

    // The list's seams and host (the seams never null here).
    void SetPrompter(IPrompter* prompter);
    void SetDesktopOpener(IDesktopOpener* opener) { m_opener = opener; }
    void SetHost(IQueueHost* host) { m_host = host; }

    void ShowQueueMenu(const QPoint& globalPos);
    void OnMenuCommand(int id);
    void PlayOutputFile();
    void OpenFileLocation();
    void ShowItemLog();
    void ShowItemProperties();
    void ConvertSelectedItems();
    void PauseSelectedItems();
    void StopSelectedItems();
    void OnDblClick();
    // The file a completed row produced: its output, or, when the output was
    // split, the first part ("--1" before the extension). Empty when neither
    // is a regular file.
    static QString FindOutputFile(const QString& outputPath);
    // The output path with "--1" before the extension of its file name.
    static QString FirstSplitPart(const QString& outputPath);

signals:
    // See CRixoListCtrl.
    void ConversionStarted();
    void SetProgressTimer();
    void DialogShown(QDialog* dialog);

private:
    bool CopySelectedRow(int index, ListFile_Process* row) const;
    // The first selected row, copied from the service; false when nothing is
    // selected or the row is gone.
    bool CopyFirstSelectedRow(ListFile_Process* row) const;
    // Opens a file with the desktop's program after checking that it is a
    // regular file; `shownPath` names it in the "file not found" message.
    void OpenWithShell(const QString& file, const QString& shownPath);
    void ShowPlayMessage(const QString& text, const QString& wholeText = QString());
    void PushSelectedCommand(int32_t code);

    CQuillexApp* m_app;
    CConvertService* m_service;
    CRixoListCtrl* m_list;
    CJobSubmission* m_submission;
    IPrompter* m_prompter = nullptr;
    IDesktopOpener* m_opener = nullptr;
    IQueueHost* m_host = nullptr;
};
