#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Choosing files and folders, behind a small interface so that tests can
// choose in the user's stead. CFileChooser is the real one.
class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // Several existing files; false when the dialog was cancelled. `filters`
    // are the dialog's name filters, the first one chosen at the start.
    virtual bool ChooseFiles(QWidget* owner, const QString& title, const QStringList& filters, QStringList* files) = 0;
    // One existing folder, starting in `start`; false when cancelled.
    virtual bool ChooseFolder(QWidget* owner, const QString& title, const QString& start, QString* folder) = 0;
};
