#pragma once
// The source file of a conversion or of a media-information query, opened
// by the engine itself so that opening never waits: a named pipe without a
// writer, a socket or a device would hold FFmpeg's own open() for ever or
// read without end. A local path is opened without blocking and read only
// when the opened file is a regular one (after following links); FFmpeg then
// reads that very descriptor, so a file swapped for something else between
// the check and the reading is never read.
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // avformat_open_input for the source: *ctx, allocated beforehand or
    // null, is opened on the path, or on failure freed and set to null.
    // Negative on failure, a source that is not a regular file included.
    // URLs of FFmpeg's other protocols ("concat:" and the like) are left to
    // FFmpeg. The file stays open as long as this object: it must outlive
    // the context.
    int Open(AVFormatContext** ctx, const std::string& path, AVDictionary** options);
    // Whether the last Open failed because the source is missing or is not
    // a regular file.
    bool Refused() const { return m_refused; }

private:
    // Opens a local path without blocking: 0, or a negative FFmpeg error
    // code (m_refused set when the path is missing or no regular file).
    int OpenRegularFile(const std::string& path);
    static int Read(void* opaque, uint8_t* buf, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    int m_fd = -1;
    bool m_refused = false;
    AVIOContext* m_io = nullptr;
};
