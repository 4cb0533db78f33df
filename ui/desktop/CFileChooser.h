#pragma once
#include "ui/desktop/IFileChooser.h"

// The real chooser: the program's open-file dialog and the folder browser.
class CFileChooser : public IFileChooser {
public:
    bool ChooseFiles(QWidget* owner, const QString& title, const QStringList& filters, QStringList* files) override;
    bool ChooseFolder(QWidget* owner, const QString& title, const QString& start, QString* folder) override;
};
