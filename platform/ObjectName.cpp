// How an object's name becomes a shared-memory name of this user:
// "/quillex.<uid>[.<namespace>][.<run>].<kind>.<name>".
#include "ObjectName.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the system keeps the shared-memory names.
constexpr const char* kSharedMemoryFolder = "/dev/shm";
constexpr std::size_t kRunDigits = 16;

// KindTag indexes this table and IsKindTag searches it, so a new kind needs its tag here and a
// case in KindTag.
const char* const kKindTags[] = {"map", "mutex", "event", "sem"};

const char* KindTag(NamedObjectKind kind)
{
    switch (kind) {
    case NamedObjectKind::SharedMemory: return kKindTags[0];
    case NamedObjectKind::Mutex: return kKindTags[1];
    case NamedObjectKind::Event: return kKindTags[2];
    case NamedObjectKind::Semaphore: return kKindTags[3];
    }
    // Reached only for a value outside the enum; IsKindTag does not accept this tag.
    return "obj";
}

bool IsKindTag(const std::string& text)
{
    for (const char* tag : kKindTags) {
        if (text == tag)
            return true;
    }
    return false;
}

// "r" and 16 lower-case hexadecimal digits.
bool IsRunPart(const std::string& text)
{
    // Exactly 17 characters, "r" and then kRunDigits digits; upper-case hexadecimal is refused.
    if (text.size() != kRunDigits + 1 || text[0] != 'r')
        return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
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
    // A text longer than 32 characters is dropped too; the result carries its leading dot so
    // UserPrefix can append it as it stands.
    return text.size() <= 32 ? "." + text : std::string();
}

std::mutex g_runLock;
std::string g_chosenRun;  // g_runLock

uint64_t RandomBits()
{
    uint64_t bits = 0;
    // A short read counts as failure and falls back to std::random_device, whose first draw is
    // shifted into the high half and whose second is XORed into the low half.
    if (getrandom(&bits, sizeof bits, 0) == static_cast<ssize_t>(sizeof bits))
        return bits;
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

// "/quillex.<uid>[.<namespace>]."
std::string UserPrefix()
{
    return "/quillex." + std::to_string(static_cast<unsigned long>(geteuid())) + Namespace() + ".";
}

}  // namespace

std::string ChooseNamedObjectRun()
{
    std::lock_guard<std::mutex> guard(g_runLock);
    // Chosen once; later calls, from any thread, get the same text.
    if (g_chosenRun.empty()) {
        static const char kDigits[] = "0123456789abcdef";
        uint64_t bits = RandomBits();
        std::string run = "r";
        // Digits come from the low nibble first: bits ending in 0x2F give "rf2" followed by 14
        // more digits.
        for (std::size_t i = 0; i < kRunDigits; ++i, bits >>= 4)
            run += kDigits[bits & 0xF];
        g_chosenRun = run;
    }
    return g_chosenRun;
}

std::string NamedObjectRun()
{
    {
        std::lock_guard<std::mutex> guard(g_runLock);
        // A chosen run wins over one handed down in the environment, and an ill-formed handed
        // value counts as none.
        if (!g_chosenRun.empty())
            return g_chosenRun;
    }
    const char* handed = std::getenv(kNamedObjectRunVariable);
    return handed && IsRunPart(handed) ? std::string(handed) : std::string();
}

std::string NamedObjectSystemName(NamedObjectKind kind, const std::string& name)
{
    // A "/" would make a path and a NUL would cut the C string short, so both are refused.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return {};
    const std::string run = NamedObjectRun();
    // For example kind Event, name "x" and run r0123456789abcdef give the user prefix followed by
    // "r0123456789abcdef.event.x"; without a run, the run part and its dot are left out.
    std::string full = UserPrefix() + (run.empty() ? std::string() : run + ".") + KindTag(kind) + "." + name;
    // A name longer than 250 characters is refused rather than cut.
    if (full.size() > 250)
        return {};
    return full;
}

bool IsOtherRunObjectName(const std::string& fileName)
{
    // Directory entries have no leading "/", so the prefix is compared without it.
    const std::string prefix = UserPrefix().substr(1);
    if (fileName.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::string rest = fileName.substr(prefix.size());
    const std::string ownRun = NamedObjectRun();
    std::size_t dot = rest.find('.');
    if (dot == std::string::npos)
        return false;
    const std::string first = rest.substr(0, dot);
    if (IsRunPart(first)) {
        // This process's own run, so not a leftover.
        if (first == ownRun)
            return false;
        rest = rest.substr(dot + 1);
        dot = rest.find('.');
        if (dot == std::string::npos)
            return false;
    } else if (ownRun.empty()) {
        return false;  // a name of this very run
    }
    const std::string kind = rest.substr(0, dot);
    const std::string name = rest.substr(dot + 1);
    // After the run part comes a kind tag and a name without dots; anything else, a name that
    // itself holds a dot included, is not counted.
    return IsKindTag(kind) && !name.empty() && name.find('.') == std::string::npos;
}

std::string NamedObjectPath(NamedObjectKind kind, const std::string& name)
{
    const std::string sysName = NamedObjectSystemName(kind, name);
    return sysName.empty() ? std::string() : kSharedMemoryFolder + sysName;
}

bool NamedObjectOfAnotherUser(NamedObjectKind kind, const std::string& name)
{
    const std::string path = NamedObjectPath(kind, name);
    struct stat st {};
    // lstat does not follow a symbolic link; a missing object or an unusable name gives false.
    return !path.empty() && lstat(path.c_str(), &st) == 0 && st.st_uid != geteuid();
}

bool NamedObjectExists(NamedObjectKind kind, const std::string& name)
{
    const std::string sysName = NamedObjectSystemName(kind, name);
    if (sysName.empty())
        return false;
    // Opened read-only without O_CREAT, so the test never makes the object.
    int fd = shm_open(sysName.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
