// The dialog's set-up and the remembering of the folder of the files chosen.
#include "ui/desktop/CRavixFileDialog.h"

#include "core/RegValues.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kFolderValue = QStringLiteral("Tovo/Add Files Folder");

// The folder the dialog opens in.
QString StartFolder()
{
    const QString stored = OpenProductKey()->value(kFolderValue).toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return QDir::homePath();
}

}  // namespace

CRavixFileDialog::CRavixFileDialog(const QStringList& nameFilters, QWidget* parent) : QFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setOption(QFileDialog::ReadOnly, true);
    setDefaultSuffix(QString());
    setNameFilters(nameFilters);
    if (!nameFilters.isEmpty())
        selectNameFilter(nameFilters.first());
    setDirectory(StartFolder());
    setWindowIcon(QApplication::windowIcon());
}

void CRavixFileDialog::done(int result)
{
    // The folder of the chosen files, as the dialog reports them.
    const QStringList files = result == QDialog::Accepted ? selectedFiles() : QStringList();
    if (!files.isEmpty()) {
        auto store = OpenProductKey();
        store->setValue(kFolderValue, QFileInfo(files.first()).absolutePath());
        store->sync();
    }
    QFileDialog::done(result);
}
