#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace uitest {

// Before QApplication exists, HOME and the XDG folders of the test program
// point at a throw-away folder (see UiTestEnv.cpp), so that no window test
// reads or writes the real user's settings, history or profiles.
QString SafeHome();

// The folder holding Quillex, Tovo and the data folders.
QString BinDir();

// Renders `widget` (shown or not) into <build>/screens/<name>.png, so that
// anyone can look at what the test saw. Returns the file written, or an empty
// string when it could not be written.
QString SaveScreen(QWidget* widget, const QString& name);

// Drops `paths` on `target` as a file manager does (a text/uri-list drag
// entering at `at`, then the drop). True when the target took the drop.
bool DropFiles(QWidget* target, const QStringList& paths, QPoint at = QPoint(20, 20));

}  // namespace uitest
