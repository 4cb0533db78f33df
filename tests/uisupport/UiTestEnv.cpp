/*
 * Sets up a throw-away home before anything else runs and gives window tests paths, settings and
 * checks built on it. A namespace-scope object points HOME and the XDG folders at a fresh
 * temporary folder during static initialization, before main creates QApplication, and removes it
 * at exit; the settings and data helpers then all land inside it. The remaining helpers find the
 * build's program folder, make program folders from it, render and inspect widgets, and send
 * synthetic drag-and-drop events.
 */
#include "UiTestEnv.h"

#include "core/AppPaths.h"
#include "core/RegValues.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QMimeData>
#include <QUrl>
#include <QPixmap>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>
#include <string>

namespace {

struct SafeHomeFolder {
    std::string path;
    SafeHomeFolder()
    {
        // mkdtemp replaces the six X's in place, which is why the template is a writable
        // std::string and is copied into `path` only afterwards.
        std::string tmpl = "/tmp/qxui-home-XXXXXX";
        // Running on with the real HOME would touch the user's own settings, so a folder that
        // cannot be made ends the program at once.
        if (!mkdtemp(tmpl.data()))
            std::abort();
        path = tmpl;
        setenv("HOME", path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (path + "/cache").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (path + "/Documents").c_str(), 1);
        // The main window's start-up update check asks a refused port on
        // loopback unless a test names its own server: no window test goes
        // out to the network.
        if (!getenv("QUILLEX_UPDATE_HOST"))
            setenv("QUILLEX_UPDATE_HOST", "127.0.0.1:1", 1);
        // The offscreen platform lets windows be created without a display, unless the caller
        // already chose a platform.
        if (!getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ~SafeHomeFolder() { QDir(QString::fromStdString(path)).removeRecursively(); }
} g_safeHome;

}  // namespace

namespace uitest {

QString SafeHome()
{
    return QString::fromStdString(g_safeHome.path);
}

QString BinDir()
{
    const char* dir = getenv("QX_BIN_DIR");
    // QX_BIN_DIR in the environment wins over the build's default folder.
    return QString::fromLocal8Bit(dir ? dir : QX_BIN_DIR_DEFAULT);
}

QString SettingsFile()
{
    // The name comes from the product key itself, so it follows wherever the settings code places
    // its file under the throw-away home.
    return OpenProductKey()->fileName();
}

QString ProductFolder()
{
    return ProductDataDir(AppDataDir());
}

void ClearUserData()
{
    QFile::remove(SettingsFile());
    QDir(ProductFolder()).removeRecursively();
}

void WriteSetting(const QString& name, const QVariant& value)
{
    // The program's values live in the "Tovo" group of the product key.
    auto key = OpenProductKey();
    key->setValue(QStringLiteral("Tovo/") + name, value);
    // sync writes the value out at once rather than when the key object goes away, so it is on
    // disk before the program starts.
    key->sync();
}

QString MakeProgramFolder(const QList<QPair<QString, QByteArray>>& extra)
{
    // The counter gives each call within one test program a new folder: program1, program2 and so
    // on.
    static int count = 0;
    const QString dir = SafeHome() + QStringLiteral("/program%1").arg(++count);
    QDir().mkpath(dir + QStringLiteral("/Languages"));
    const QString bin = BinDir();
    // The shared data folders are symbolic links into the build folder, while Languages is a real
    // folder so a test can add or replace language files without touching the build.
    for (const char* name : {"Profiles", "Styles", "Sounds", "Tovo"})
        QFile::link(bin + u'/' + QLatin1String(name), dir + u'/' + QLatin1String(name));
    for (const QString& file : QDir(bin + QStringLiteral("/Languages")).entryList(QDir::Files))
        QFile::copy(bin + QStringLiteral("/Languages/") + file, dir + QStringLiteral("/Languages/") + file);
    // Extra files are written after the shipped ones are copied, so an extra file with a shipped
    // name replaces it.
    for (const auto& [name, bytes] : extra) {
        QFile f(dir + QStringLiteral("/Languages/") + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    return dir;
}

QStringList NamedObjects()
{
    const char* ns = std::getenv("QUILLEX_IPC_NAMESPACE");
    // Without the namespace variable there is nothing to tell this program's objects apart by, so
    // the list is empty.
    if (!ns)
        return {};
    // The whole namespace between its dots: "qxt12" is not "qxt123".
    const QString segment = u'.' + QString::fromLatin1(ns) + u'.';
    QStringList found;
    for (const QString& name : QDir(QStringLiteral("/dev/shm")).entryList(QDir::Files | QDir::System))
        if (name.contains(segment))
            found.append(name);
    return found;
}

void LoadStyleSheet()
{
    QFile qss(BinDir() + QStringLiteral("/Styles/NormalBlue.qss"));
    // A missing style sheet is skipped without a word; screens then show the default style.
    if (qss.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
}

void TouchFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

QString CutOffButton(QWidget* window)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // The first button in findChildren order that fails either check wins; an empty text
        // becomes a placeholder so a cut-off button never yields the empty "all fit" result.
        if (button->width() < button->sizeHint().width() || !window->rect().contains(button->geometry()))
            return button->text().isEmpty() ? QStringLiteral("(a button without text)") : button->text();
    }
    return {};
}

QString CutOffLabel(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Hidden labels, empty ones and those showing a picture are skipped: none of them shows
        // text that could be cut.
        if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        // What the label needs for its text, frame, margin and indent
        // included; a wrapping label needs that height at its own width.
        const bool cut = label->wordWrap()
                             ? label->heightForWidth(label->width()) > label->height() ||
                                   label->minimumSizeHint().width() > label->width()
                             : label->sizeHint().width() > label->width() ||
                                   label->sizeHint().height() > label->height();
        // The label's geometry is shifted by its parent's offset inside the window, so a label
        // nested in inner widgets is checked in window coordinates.
        if (cut || !window->rect().contains(label->geometry().translated(label->parentWidget()->mapTo(
                       window, QPoint(0, 0)))))
            return label->text();
    }
    return {};
}

QString SaveScreen(QWidget* widget, const QString& name)
{
    const char* dir = getenv("QX_SCREENS_DIR");
    const QString folder = QString::fromLocal8Bit(dir ? dir : QX_SCREENS_DIR_DEFAULT);
    const char* suffix = getenv("QX_SCREEN_SUFFIX");
    QDir().mkpath(folder);
    // For name "main" and suffix "-dark" the file is <folder>/main-dark.png; without
    // QX_SCREEN_SUFFIX it is <folder>/main.png.
    const QString file = folder + u'/' + name + QString::fromLocal8Bit(suffix ? suffix : "") + QStringLiteral(".png");
    // A null widget or a failed save gives an empty string, which tests can check for.
    if (!widget || !widget->grab().save(file))
        return {};
    return file;
}

bool DropFiles(QWidget* target, const QStringList& paths, QPoint at)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A target that refuses the drag entering never gets the drop, as with a real drag.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QString LongPath(const QString& top, int length)
{
    QString path = top;
    // Each step adds 38 characters, numbered 0000, 0001 and so on; for top "/tmp" and length 100
    // the path grows 4, 42, 80, 118 and is then cut to 100, ending inside a folder name.
    for (int i = 0; path.size() < length; ++i)
        path += QStringLiteral("/a folder with a rather long name %1").arg(i, 4, 10, QLatin1Char('0'));
    path.truncate(length);
    return path;
}

}  // namespace uitest
