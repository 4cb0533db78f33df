#pragma once
#include <QFileDialog>

// The open-file dialog of Add Video Files: several existing files, the
// caller's name filters, and the application's icon. It opens in the folder
// of the files last chosen with it, kept per user in the settings store (the
// value "Add Files Folder" of section "Tovo"); the first time, or when that
// folder is gone, in the user's home folder.
class CRavixFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit CRavixFileDialog(const QStringList& nameFilters, QWidget* parent = nullptr);

    // Remembers the folder of the chosen files when the dialog ends with OK.
    void done(int result) override;
};
