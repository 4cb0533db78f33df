// Tovo: the windowless converter worker. Started by Quillex without
// arguments; serves exactly one job through the job protocol.
#include "worker/CTovoApp.h"

int main()
{
    CTovoApp app;
    app.InitInstance();
    return app.ExitCode();
}
