// Walking the top-level EBML elements of a Matroska or WebM file, header by
// header, to find one whose stated size runs past the end of the file.
#include "engine/MatroskaCutOff.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

extern "C" {
#include <libavutil/error.h>
}

namespace {

constexpr uint32_t kEbmlHeader = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
// What a Segment holds at its top level: SeekHead, Info, Tracks, Cues,
// Cluster, Chapters, Tags, Attachments, Void and CRC-32.
constexpr uint32_t kSegmentChildren[] = {0x114D9B74, 0x1549A966, 0x1654AE6B, 0x1C53BB6B, 0x1F43B675,
                                         0x1043A770, 0x1254C367, 0x1941A469, 0xEC,       0xBF};

// The length in bytes of an EBML number from its first byte: the number of
// leading zero bits plus one; 0 for a zero byte, which starts no number.
int NumberLength(uint8_t first)
{
    for (int length = 1; length <= 8; ++length) {
        if (first & (0x80 >> (length - 1)))
            return length;
    }
    return 0;
}

bool IsSegmentChild(uint32_t id)
{
    return std::find(std::begin(kSegmentChildren), std::end(kSegmentChildren), id) != std::end(kSegmentChildren);
}

struct Header {
    enum Kind {
        Complete,
        SizeCutShort,  // the file ends after the ID, inside the size
        Invalid,       // no element here, or the bytes cannot be read
    } kind = Invalid;
    uint32_t id = 0;
    int64_t dataStart = 0;
    int64_t size = -1;  // -1: unknown (every bit of the value set)
};

Header ReadHeader(const ReadBytesAt& read, int64_t pos)
{
    // An ID takes at most 4 bytes in Matroska, a size at most 8.
    uint8_t bytes[12];
    const int got = read(pos, bytes, sizeof bytes);
    Header header;
    if (got <= 0)
        return header;
    const int idLength = NumberLength(bytes[0]);
    if (idLength == 0 || idLength > 4 || got < idLength)
        return header;
    for (int i = 0; i < idLength; ++i)
        header.id = header.id << 8 | bytes[i];
    if (got == idLength) {
        header.kind = Header::SizeCutShort;
        return header;
    }
    const int sizeLength = NumberLength(bytes[idLength]);
    if (sizeLength == 0)
        return header;
    if (got < idLength + sizeLength) {
        header.kind = Header::SizeCutShort;
        return header;
    }
    // The size without its length marker.
    uint64_t size = bytes[idLength] & (0xFF >> sizeLength);
    for (int i = 1; i < sizeLength; ++i)
        size = size << 8 | bytes[idLength + i];
    const uint64_t unknown = (uint64_t{1} << (7 * sizeLength)) - 1;
    if (size != unknown && size > static_cast<uint64_t>(INT64_MAX - pos - 12))
        return header;
    header.kind = Header::Complete;
    header.dataStart = pos + idLength + sizeLength;
    header.size = size == unknown ? -1 : static_cast<int64_t>(size);
    return header;
}

}  // namespace

std::optional<MatroskaOverrun> FindMatroskaOverrun(const ReadBytesAt& read, int64_t fileSize)
{
    // The EBML header, then the first Segment, perhaps after Void elements.
    int64_t pos = 0;
    Header header = ReadHeader(read, pos);
    if (header.kind != Header::Complete || header.id != kEbmlHeader)
        return std::nullopt;
    for (;;) {
        if (header.kind != Header::Complete || header.size < 0 || header.dataStart + header.size > fileSize)
            return std::nullopt;
        pos = header.dataStart + header.size;
        header = ReadHeader(read, pos);
        if (header.kind == Header::Complete && header.id == kSegment)
            break;
    }
    if (header.size >= 0) {
        const int64_t end = header.dataStart + header.size;
        if (end > fileSize)
            return MatroskaOverrun{kSegment, pos, end};
        return std::nullopt;
    }

    // A Segment of unknown size: the file ends inside the element it ends
    // in, if any.
    pos = header.dataStart;
    while (pos < fileSize) {
        header = ReadHeader(read, pos);
        if (header.kind == Header::Invalid || !IsSegmentChild(header.id))
            return std::nullopt;
        if (header.kind == Header::SizeCutShort)
            return MatroskaOverrun{header.id, pos, -1};
        if (header.size < 0)
            return std::nullopt;
        const int64_t end = header.dataStart + header.size;
        if (end > fileSize)
            return MatroskaOverrun{header.id, pos, end};
        pos = end;
    }
    return std::nullopt;
}

std::optional<MatroskaOverrun> FindMatroskaOverrun(AVIOContext* pb)
{
    if (!pb || !(pb->seekable & AVIO_SEEKABLE_NORMAL))
        return std::nullopt;
    const int64_t fileSize = avio_size(pb);
    if (fileSize <= 0)
        return std::nullopt;
    return FindMatroskaOverrun(
        [pb](int64_t pos, uint8_t* buf, int size) {
            if (avio_seek(pb, pos, SEEK_SET) != pos)
                return AVERROR(EIO);
            const int got = avio_read(pb, buf, size);
            return got == AVERROR_EOF ? 0 : got;
        },
        fileSize);
}
