/*
 * Sets up a read-only open dialog that accepts several existing files, preselects the first of the
 * caller's filters when there is one, and uses the application icon.
 */
#include "CRavixFileDialog.h"

#include <QApplication>

CRavixFileDialog::CRavixFileDialog(const QStringList& nameFilters, QWidget* parent)
    : QFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setOption(QFileDialog::ReadOnly, true);
    setDefaultSuffix(QString());
    setNameFilters(nameFilters);
    if (!nameFilters.isEmpty())
        selectNameFilter(nameFilters.first());
    setWindowIcon(QApplication::windowIcon());
}
