// Making and removing the temporary folder, the test program's folder, and
// small file checks.
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qxtest {

TempDir::TempDir()
{
    // mkdtemp replaces the X's with a unique name and creates the folder, and the constructor
    // throws if that fails.
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/qxtest-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(m_path, ec);
}

std::string BinDir()
{
    // A non-empty QX_BIN_DIR overrides the built-in default.
    if (const char* env = std::getenv("QX_BIN_DIR"); env && *env)
        return env;
    return QX_BIN_DIR_DEFAULT;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

long long FileSize(const std::string& path)
{
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // A missing file, or anything that is not a regular file, gives -1.
    return ec ? -1 : static_cast<long long>(size);
}

}  // namespace qxtest
