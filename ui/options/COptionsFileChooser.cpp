// The real chooser: QFileDialog's file and folder dialogs.
#include "ui/options/COptionsFileChooser.h"

#include <QFileDialog>

QString COptionsFileChooser::ChooseFile(QWidget* parent, const QString& title, const QString& folder,
                                        const QString& filter)
{
    // QFileDialog returns an empty text on cancel, which the callers treat as no choice.
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString COptionsFileChooser::ChooseFolder(QWidget* parent, const QString& title, const QString& folder)
{
    // An empty result again means the user cancelled.
    return QFileDialog::getExistingDirectory(parent, title, folder);
}
