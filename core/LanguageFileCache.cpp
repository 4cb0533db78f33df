// The kept files with what identifies each state on disk (size, time of
// change, inode), the check of recently changed files, and the lookup.
#include "LanguageFileCache.h"

#include <QFile>

#include <sys/stat.h>

#include <ctime>
#include <map>
#include <mutex>

namespace {

// Most files kept at once: the current language and the few that the
// language menu asks for their names.
constexpr size_t kMaxFiles = 8;

// A file whose last change is this recent may still change within the same
// tick of the file system's clock without another time; its bytes are then
// compared before the kept text is trusted.
constexpr int64_t kRacyNs = 2'000'000'000;

int64_t Ns(const timespec& t)
{
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// What tells one state of a file from another.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;

    bool operator==(const Identity&) const = default;
};

bool StatFile(const QString& path, Identity& id)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id = {st.st_dev, st.st_ino, st.st_size, Ns(st.st_mtim), Ns(st.st_ctim)};
    return true;
}

int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
}

// The bytes of a file, or none when it cannot be read (as LanguageFile::Load).
bool ReadBytes(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

struct Kept {
    Identity identity;
    bool racy = false;
    bool readable = false;
    QByteArray bytes;                            // what was parsed
    std::shared_ptr<const LanguageFile> parsed;  // null when not readable
    uint64_t lastUse = 0;
};

}  // namespace

struct LanguageFileCache::State {
    std::mutex lock;
    std::map<QString, Kept> files;  // lock
    uint64_t uses = 0;              // lock
    uint64_t parses = 0;            // lock
};

LanguageFileCache& LanguageFileCache::Instance()
{
    static LanguageFileCache cache;
    return cache;
}

LanguageFileCache::LanguageFileCache() : m_state(std::make_unique<State>())
{
}

LanguageFileCache::~LanguageFileCache() = default;

std::shared_ptr<const LanguageFile> LanguageFileCache::Get(const QString& path)
{
    State& s = *m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.uses;

    Identity now;
    if (!StatFile(path, now)) {
        s.files.erase(path);
        return nullptr;
    }
    auto it = s.files.find(path);
    if (it != s.files.end() && it->second.identity == now && !it->second.racy) {
        it->second.lastUse = s.uses;
        return it->second.parsed;
    }

    // Read it again; the same bytes keep the text already parsed.
    QByteArray bytes;
    const bool readable = ReadBytes(path, bytes);
    const bool racy = NowNs() - std::max(now.modified, now.changed) < kRacyNs;
    if (it != s.files.end() && it->second.readable == readable && (!readable || it->second.bytes == bytes)) {
        it->second.identity = now;
        it->second.racy = racy;
        it->second.lastUse = s.uses;
        return it->second.parsed;
    }

    if (it == s.files.end()) {
        if (s.files.size() >= kMaxFiles) {
            auto oldest = s.files.begin();
            for (auto f = s.files.begin(); f != s.files.end(); ++f)
                if (f->second.lastUse < oldest->second.lastUse)
                    oldest = f;
            s.files.erase(oldest);
        }
        it = s.files.emplace(path, Kept{}).first;
    }
    Kept& kept = it->second;
    kept.identity = now;
    kept.racy = racy;
    kept.readable = readable;
    kept.lastUse = s.uses;
    kept.parsed.reset();
    kept.bytes.clear();
    if (readable) {
        auto file = std::make_shared<LanguageFile>();
        file->Parse(bytes);
        ++s.parses;
        kept.bytes = std::move(bytes);
        kept.parsed = std::move(file);
    }
    return kept.parsed;
}

uint64_t LanguageFileCache::ParseCount() const
{
    State& s = *m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    return s.parses;
}

void LanguageFileCache::Clear()
{
    State& s = *m_state;
    std::lock_guard<std::mutex> guard(s.lock);
    s.files.clear();
}
