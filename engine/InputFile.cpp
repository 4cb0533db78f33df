// Opening the source without blocking, checking that it is a regular file,
// and the custom AVIOContext that lets FFmpeg read that very descriptor.
#include "engine/InputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/mem.h>
}

namespace {

// The size of FFmpeg's own file reads.
constexpr int kBufferSize = 32768;

}  // namespace

InputFile::~InputFile()
{
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

int InputFile::Open(AVFormatContext** ctx, const std::string& path, AVDictionary** options)
{
    const char* protocol = avio_find_protocol_name(path.c_str());
    if (protocol && std::strcmp(protocol, "file") != 0)
        return avformat_open_input(ctx, path.c_str(), nullptr, options);

    // FFmpeg reads "file:" URLs as the path behind the prefix.
    const std::string local = path.rfind("file:", 0) == 0 ? path.substr(5) : path;
    if (!*ctx)
        *ctx = avformat_alloc_context();
    if (!*ctx)
        return AVERROR(ENOMEM);
    if (const int ret = OpenRegularFile(local); ret < 0) {
        avformat_free_context(*ctx);
        *ctx = nullptr;
        return ret;
    }
    // A context with its own reader: FFmpeg probes and reads through it and
    // leaves closing it to this object.
    (*ctx)->pb = m_io;
    return avformat_open_input(ctx, path.c_str(), nullptr, options);
}

int InputFile::OpenRegularFile(const std::string& path)
{
    // Anything but a regular file is refused before it is opened, so that
    // opening has no effect on a device; the check is repeated on what was
    // opened, which is what gets read.
    struct stat st;
    m_refused = ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
    if (m_refused)
        return AVERROR(EINVAL);
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return AVERROR(errno);
    m_refused = ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode);
    if (m_refused)
        return AVERROR(EINVAL);
    // A regular file reads the same either way; plain blocking reads as
    // FFmpeg's own file reader does.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
        return AVERROR(errno);

    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer)
        return AVERROR(ENOMEM);
    m_io = avio_alloc_context(buffer, kBufferSize, 0, this, &InputFile::Read, nullptr, &InputFile::Seek);
    if (!m_io) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    return 0;
}

int InputFile::Read(void* opaque, uint8_t* buf, int size)
{
    auto* self = static_cast<InputFile*>(opaque);
    for (;;) {
        const ssize_t got = ::read(self->m_fd, buf, static_cast<size_t>(size));
        if (got > 0)
            return static_cast<int>(got);
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t InputFile::Seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<InputFile*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat st;
        if (::fstat(self->m_fd, &st) != 0)
            return AVERROR(errno);
        return st.st_size;
    }
    const off_t pos = ::lseek(self->m_fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return pos < 0 ? AVERROR(errno) : static_cast<int64_t>(pos);
}
