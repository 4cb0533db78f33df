// The worker's whole life in InitInstance; a thread that will not end in time
// keeps its object, and the process exits around it.
#include "CTovoApp.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "common/ThreadLib.h"
#include "worker/CConverting.h"

bool CTovoApp::InitInstance()
{
    ThreadLibStartup(ThreadLibBucketCount);
    const auto ownPid = static_cast<int32_t>(getpid());

    auto converting = std::make_unique<CConverting>();
    if (!converting->InitConverting(ownPid)) {
        m_exitCode = 1;
        return false;
    }
    converting->StartThreads();
    converting->WaitForQuit();

    if (!converting->Shutdown()) {
        // A thread did not end in time (an engine stuck in a read): the
        // object stays for it, and the process ends around it.
        converting.release();
        std::fflush(nullptr);
        _exit(0);
    }
    converting.reset();
    return false;
}
