#pragma once
#include <QString>

class QWidget;

// Asks the user for a file or a folder through the standard file dialogs.
// Tests put a chooser of their own in its place.
class CFileChooser {
public:
    virtual ~CFileChooser() = default;
    // The chosen file, or an empty text when the user cancelled.
    virtual QString ChooseFile(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filter);
    // The chosen folder, or an empty text when the user cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& folder);
};
