// Path helpers (split, unique names, finding the parts of a split output by
// literal pieces, folder trees) and the one-file writer with its open modes.
#include "CTovoFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// True when the name is the pieces with any text (maybe none) between them.
bool MatchesPieces(const std::string& name, const std::vector<std::string>& pieces)
{
    // An empty piece list matches only an empty name; otherwise the first piece must start the
    // name.
    if (pieces.empty())
        return name.empty();
    const std::string& first = pieces.front();
    const std::string& last = pieces.back();
    if (name.compare(0, first.size(), first) != 0)
        return false;
    // A single piece has no wildcard after it, so the name must be exactly that piece.
    if (pieces.size() == 1)
        return name.size() == first.size();
    size_t pos = first.size();
    // Middle pieces are searched left to right, each from the end of the previous match, and the
    // earliest occurrence is taken.
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        size_t found = name.find(pieces[i], pos);
        if (found == std::string::npos)
            return false;
        pos = found + pieces[i].size();
    }
    // The last piece must end the name without overlapping text already consumed: for name "a--"
    // and pieces {"a","--","-"}, pos is 3 after the middle piece, and 3 < 3 + 1 gives false.
    return name.size() >= pos + last.size() && name.compare(name.size() - last.size(), last.size(), last) == 0;
}

// Splits a path at its extension: the last "." of its last component.
void SplitExtension(const std::string& path, std::string& stem, std::string& ext)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // Only a dot after the last slash counts: "/out/a.b/clip" keeps the whole path as stem with an
    // empty ext, while "/out/.hidden" gives stem "/out/" and ext ".hidden".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        stem = path.substr(0, dot);
        ext = path.substr(dot);
    } else {
        stem = path;
        ext.clear();
    }
}

}  // namespace

CTovoFile::~CTovoFile()
{
    Close();
}

void CTovoFile::SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    size_t begin = 0;
    size_t end = path.size();
    // Trimming only narrows the indices; the caller's path is left untouched. For " /a/b.mp4 ",
    // folder is "/a/" and name is "b.mp4".
    while (begin < end && IsBlank(path[begin]))
        ++begin;
    while (end > begin && IsBlank(path[end - 1]))
        --end;
    const std::string trimmed = path.substr(begin, end - begin);
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos || slash + 1 == trimmed.size())
        return;
    folder = trimmed.substr(0, slash + 1);
    name = trimmed.substr(slash + 1);
}

int CTovoFile::FileExists(const std::string& path) const
{
    if (PathExists(path))
        return 1;
    // Reserved names are compared verbatim, with no normalising, so "./a" and "a" are different
    // names.
    for (const std::string& reserved : m_reservedNames)
        if (reserved == path)
            return 1;
    return 0;
}

bool CTovoFile::PatternExists(const std::string& folder, const std::vector<std::string>& pieces)
{
    DIR* dir = ::opendir(folder.c_str());
    // A missing or unreadable folder counts as having no match.
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (MatchesPieces(name, pieces)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Is there a part of a split output of stem + ext: "stem*--*ext" when
// anyBeforeDashes, else "stem--*ext"?
bool CTovoFile::SplitPartExists(const std::string& stem, bool anyBeforeDashes, const std::string& ext) const
{
    const size_t slash = stem.rfind('/');
    // The folder keeps its trailing "/", and a stem without a slash is searched for in ".". With
    // anyBeforeDashes, stem "clip" gives pieces {"clip","--",".mp4"}, which also matches
    // "clip(2)--1.mp4".
    const std::string folder = slash == std::string::npos ? "." : stem.substr(0, slash + 1);
    const std::string prefix = slash == std::string::npos ? stem : stem.substr(slash + 1);
    if (anyBeforeDashes)
        return PatternExists(folder, {prefix, "--", ext});
    return PatternExists(folder, {prefix + "--", ext});
}

void CTovoFile::MakeUniqueName(const std::string& path, std::string& result) const
{
    std::string stem, ext;
    SplitExtension(path, stem, ext);
    // The requested name counts as taken even when only split parts exist, such as "clip--1.mp4"
    // or "clip(2)--1.mp4" for "clip.mp4".
    if (!PathExists(path) && !SplitPartExists(stem, true, ext) && !FileExists(path)) {
        result = path;
        return;
    }
    // N has no upper bound; the first free N wins. For example, an existing "clip.mp4" gives
    // "clip(1).mp4" unless "clip(1)--*.mp4" exists.
    for (long long n = 1;; ++n) {
        const std::string candidateStem = stem + "(" + std::to_string(n) + ")";
        const std::string candidate = candidateStem + ext;
        if (!PathExists(candidate) && !SplitPartExists(candidateStem, false, ext) && !FileExists(candidate)) {
            result = candidate;
            return;
        }
    }
}

void CTovoFile::CreateFolderTree(const std::string& folder)
{
    if (folder.empty())
        return;
    std::string path = folder;
    if (path.back() == '/')
        path.pop_back();
    if (path.empty())
        return;
    struct stat st;
    // Anything at the path, file or folder, ends the recursion. Parents are made first, and mkdir
    // failures are ignored.
    if (::stat(path.c_str(), &st) == 0)
        return;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        CreateFolderTree(path.substr(0, slash));
    ::mkdir(path.c_str(), 0777);
}

int CTovoFile::Open(const std::string& path, int32_t mode, int randomAccess, int writeThrough)
{
    Close();
    m_path = path;
    m_mode = mode;
    m_lastWriteOk = 0;
    m_bytesWritten = 0;

    // O_CLOEXEC keeps the descriptor from passing to programs started by exec.
    int flags = O_CLOEXEC | O_NOCTTY;
    bool sequentialOnly = false;
    switch (mode) {
    case ModeRead: flags |= O_RDONLY; break;
    case ModeCreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
    case ModeAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case ModeReadWrite:
        flags |= O_RDWR | O_CREAT;
        // Read-write mode ignores writeThrough and randomAccess, and always gets sequential
        // advice.
        sequentialOnly = true;
        break;
    case ModeTruncate:
    default: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    }
    if (writeThrough && !sequentialOnly)
        flags |= O_DSYNC;

    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Close clears the path and mode set above, so a failed open leaves the helper fully
        // closed.
        Close();
        return 0;
    }
    ::posix_fadvise(fd, 0, 0, randomAccess && !sequentialOnly ? POSIX_FADV_RANDOM : POSIX_FADV_SEQUENTIAL);
    m_fd = fd;
    return 1;
}

uint32_t CTovoFile::Write(const std::string& text, int flag)
{
    // An early return leaves m_lastWriteOk and m_bytesWritten from the previous write unchanged.
    if (m_fd < 0 || m_mode == ModeRead || m_mode == ModeCreateNew || !flag || text.empty())
        return 0;
    size_t done = 0;
    // The loop continues after short writes and EINTR; any other error stops it.
    while (done < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // After a partial write, m_lastWriteOk is 0 and m_bytesWritten holds only the bytes that made
    // it.
    m_lastWriteOk = done == text.size() ? 1 : 0;
    m_bytesWritten = static_cast<uint32_t>(done);
    return m_bytesWritten;
}

int CTovoFile::Close()
{
    // Close may be called on a closed helper; the result of close is not checked.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_mode = 0;
    m_lastWriteOk = 0;
    m_bytesWritten = 0;
    return 1;
}

int CTovoFile::DeleteFile(const std::string& path)
{
    // unlink removes files only, not folders.
    return ::unlink(path.c_str()) == 0 ? 1 : 0;
}

int CTovoFile::PathExists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link still counts as existing. An empty
    // path gives 0.
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 ? 1 : 0;
}
