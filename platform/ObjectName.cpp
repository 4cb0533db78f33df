// How an object's name becomes a shared-memory name of this user:
// "/quillex.<uid>[.<namespace>].<kind>.<name>".
#include "ObjectName.h"

#include <cstdlib>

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

// The optional namespace from QUILLEX_IPC_NAMESPACE (letters and digits
// only; anything else is ignored).
std::string Namespace()
{
    const char* ns = std::getenv("QUILLEX_IPC_NAMESPACE");
    if (!ns || !*ns)
        return {};
    std::string text(ns);
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return {};
    }
    return text.size() <= 32 ? "." + text : std::string();
}

}  // namespace

std::string NamedObjectSystemName(NamedObjectKind kind, const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return {};
    std::string full = "/quillex." + std::to_string(static_cast<unsigned long>(geteuid())) + Namespace() + "." +
                       KindTag(kind) + "." + name;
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
