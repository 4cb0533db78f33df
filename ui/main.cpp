#include "ui/controls/ArtPaths.h"
#include "ui/CQuillexStartup.h"
#include "ui/CStartupWarmup.h"
#include "core/CQuillexApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Started before the application object: the font configuration loads
    // meanwhile.
    CStartupWarmup warmup;
    // The menu bar stays in the window; no global menu is looked for.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    InitQuillexResources();
    CQuillexApp app;
    CQuillexStartup startup(app, &warmup);
    const int code = startup.Run();
    warmup.Finish();
    return code;
}
