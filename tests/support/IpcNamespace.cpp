// Every named object of this test program (and of the processes it starts)
// lives in a namespace of its own, apart from other test runs.
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {
struct IpcNamespace {
    IpcNamespace() { setenv("QUILLEX_IPC_NAMESPACE", ("qxt" + std::to_string(getpid())).c_str(), 1); }
} g_ipcNamespace;
}  // namespace
