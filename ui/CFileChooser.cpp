/*
 * Hands each request straight to Qt's static file dialogs, whose empty result on cancel reaches
 * the caller unchanged.
 */
#include "CFileChooser.h"

#include <QFileDialog>

QString CFileChooser::ChooseFile(QWidget* parent, const QString& title, const QString& folder,
                                 const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString CFileChooser::ChooseFolder(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, title, folder);
}
