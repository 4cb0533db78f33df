#include "ObjectName.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

const char* KindTag(NamedObjectKind kind)
{
    switch (kind) {
    case NamedObjectKind::SharedMemory: return "map";
    case NamedObjectKind::Mutex: return "mutex";
    case NamedObjectKind::Event: return "event";
    case NamedObjectKind::Semaphore: return "sem";
    }
    return "obj";
}

}  // namespace

std::string NamedObjectSystemName(NamedObjectKind kind, const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return {};
    std::string full = "/quillex." + std::to_string(static_cast<unsigned long>(geteuid())) + "." + KindTag(kind) + "." + name;
    if (full.size() > 250)
        return {};
    return full;
}

bool NamedObjectExists(NamedObjectKind kind, const std::string& name)
{
    const std::string sysName = NamedObjectSystemName(kind, name);
    if (sysName.empty())
        return false;
    int fd = shm_open(sysName.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
