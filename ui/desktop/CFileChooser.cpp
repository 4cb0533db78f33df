// Files through CRavixFileDialog, folders through Qt's folder browser.
#include "ui/desktop/CFileChooser.h"

#include "ui/desktop/CRavixFileDialog.h"

#include <QFileDialog>

bool CFileChooser::ChooseFiles(QWidget* owner, const QString& title, const QStringList& filters, QStringList* files)
{
    CRavixFileDialog dialog(filters, owner);
    dialog.setWindowTitle(title);
    // Only an accepted dialog writes to `files`; a cancel leaves the caller's list as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *files = dialog.selectedFiles();
    return true;
}

bool CFileChooser::ChooseFolder(QWidget* owner, const QString& title, const QString& start, QString* folder)
{
    // Blanks around the start folder are trimmed; an empty result means the browser was cancelled,
    // and `folder` is then left untouched.
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, start.trimmed());
    if (chosen.isEmpty())
        return false;
    *folder = chosen;
    return true;
}
