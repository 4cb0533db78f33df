#pragma once
#include <string>

namespace qxtest {

// A tiny file system of its own for a test: a tmpfs of the given size (or a
// read-only one) mounted on a fresh folder under /tmp, unmounted and removed
// at destruction. It fills up (or refuses writes) as a real disk does, with
// the system's own errors. The mount is made in a mount namespace of the
// calling thread's own when one can be had, so that nobody else sees it; the
// programs this thread starts afterwards see it. Mounting needs root: when it
// cannot be had, Ready() is false and Problem() says why (the test skips).
class SmallDisk {
public:
    enum class Mode { Writable, ReadOnly };
    explicit SmallDisk(long long bytes, Mode mode = Mode::Writable);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Ready() const { return m_mounted; }
    const std::string& Problem() const { return m_problem; }
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::string m_problem;
    bool m_mounted = false;
};

}  // namespace qxtest
