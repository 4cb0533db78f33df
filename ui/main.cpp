#include "ui/controls/ArtPaths.h"
#include "ui/CQuillexStartup.h"
#include "core/CQuillexApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    InitQuillexResources();
    application.setWindowIcon(art::AppIcon());
    CQuillexApp app;
    CQuillexStartup startup(app);
    return startup.Run();
}
