#pragma once
// The ground every window test stands on: a throw-away home with its own
// settings and data folders, the build's program folder (or one made for a
// test beside it), the program's style sheet, and the screens a test renders.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace uitest {

// Before QApplication exists, HOME and the XDG folders of the test program
// point at a throw-away folder (see UiTestEnv.cpp), so that no window test
// reads or writes the real user's settings, history or profiles.
QString SafeHome();

// The folder holding Quillex, Tovo and the data folders.
QString BinDir();

// The settings file of the throw-away home, and a fresh user without it and
// without the product's data folder.
QString SettingsFile();
void ClearUserData();
// Writes a value of the program's settings before a start.
void WriteSetting(const QString& name, const QVariant& value);
// The product folder under the per-user data folder.
QString ProductFolder();
// A program folder beside the build's Quillex (Profiles, Styles, Sounds, Tovo
// linked) with its own Languages folder holding the shipped files and `extra`
// (file name -> bytes).
QString MakeProgramFolder(const QList<QPair<QString, QByteArray>>& extra);
// Named objects of this test program's namespace that exist now.
QStringList NamedObjects();
// A path of exactly `length` characters: folders with long names (and blanks
// in them) under `top`.
QString LongPath(const QString& top, int length = 5000);

// Loads the program's style sheet so that rendered screens look as shipped.
void LoadStyleSheet();
// Writes a small file, making its folder (the content does not matter).
void TouchFile(const QString& path);

// Renders `widget` (shown or not) into <build>/screens/<name>.png, so that
// anyone can look at what the test saw. Returns the file written, or an empty
// string when it could not be written.
QString SaveScreen(QWidget* widget, const QString& name);
// The text of the first push button of `window` that is narrower than its
// text needs or lies outside the window; empty when every one fits.
QString CutOffButton(QWidget* window);
// The text of the first shown label of `window` that is cut off: narrower
// (for a wrapping label: lower) than its text needs, or outside the window;
// empty when every one shows its whole text.
QString CutOffLabel(QWidget* window);

// Drops `paths` on `target` as a file manager does (a text/uri-list drag
// entering at `at`, then the drop). True when the target took the drop.
bool DropFiles(QWidget* target, const QStringList& paths, QPoint at = QPoint(20, 20));

}  // namespace uitest
