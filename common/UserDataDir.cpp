// Finding the data home (XDG_DATA_HOME, HOME or the user database) and
// creating it private to the user.
#include "UserDataDir.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    // A lone "/" is kept, and "/home/u//" becomes "/home/u".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeDir()
{
    const char* home = std::getenv("HOME");
    // HOME is used only when it is absolute; otherwise the home folder comes from the
    // user-database entry of the real user id.
    if (home && home[0] == '/')
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // When sysconf gives no size hint, 16384 bytes are assumed for the entry's strings.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry;
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/')
        return result->pw_dir;
    return {};
}

// Creates the folder and its missing parents, private to the user.
void MakeFolders(const std::string& path)
{
    struct stat st;
    // The recursion stops at the first folder that exists, so parents are made from the top down
    // before the folder itself.
    if (path.empty() || ::stat(path.c_str(), &st) == 0)
        return;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        MakeFolders(path.substr(0, slash));
    ::mkdir(path.c_str(), 0700);
}

}  // namespace

std::string UserDataDir()
{
    std::string dir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        dir = xdg;
    } else {
        const std::string home = HomeDir();
        if (home.empty())
            return {};
        dir = WithoutTrailingSlashes(home) + "/.local/share";
    }
    // The XDG value is trimmed too, so both branches return the path without a trailing slash.
    dir = WithoutTrailingSlashes(dir);
    // Only missing folders are made; folders that exist keep their mode.
    MakeFolders(dir);
    return dir;
}
