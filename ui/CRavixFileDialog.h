#pragma once
#include <QFileDialog>

// The open-file dialog of Add Video Files: several existing files, the
// caller's name filters, and the application's icon.
class CRavixFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit CRavixFileDialog(const QStringList& nameFilters, QWidget* parent = nullptr);
};
