#pragma once
#include <QString>

class QWidget;

// Asks the user for the sound file or the output folder of the options
// dialog through the standard file dialogs.
// Tests put a chooser of their own in its place.
class COptionsFileChooser {
public:
    virtual ~COptionsFileChooser() = default;
    // The chosen file, or an empty text when the user cancelled.
    virtual QString ChooseFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
    // The chosen folder, or an empty text when the user cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& folder);
};
