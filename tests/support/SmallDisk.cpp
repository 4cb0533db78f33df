// Mounting the tmpfs (in a mount namespace of the thread's own when it can)
// and unmounting and removing it at the end.
#include "SmallDisk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace qxtest {

namespace {

// Once per process: the calling thread gets a mount namespace of its own in
// which mounts do not travel back to the machine's. False when it cannot
// (the mount is then made where everybody sees it, and undone at the end).
bool PrivateMountNamespace()
{
    static const bool own = [] {
        if (unshare(CLONE_NEWNS) != 0)
            return false;
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return own;
}

}  // namespace

SmallDisk::SmallDisk(long long bytes, Mode mode)
{
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/qxdisk-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
    if (geteuid() != 0) {
        m_problem = "mounting a small disk needs root";
        return;
    }
    PrivateMountNamespace();
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    const unsigned long flags = mode == Mode::ReadOnly ? MS_RDONLY : 0;
    if (mount("tmpfs", m_path.c_str(), "tmpfs", flags, options.c_str()) != 0) {
        m_problem = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        umount2(m_path.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace qxtest
