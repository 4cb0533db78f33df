#pragma once
#include <string>

namespace qxtest {

// A fresh folder under /tmp, removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The folder holding Quillex, Tovo and the data folders.
std::string BinDir();

bool FileExists(const std::string& path);
long long FileSize(const std::string& path);

}  // namespace qxtest
