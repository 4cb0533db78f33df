#pragma once
// Whether a Matroska or WebM file was cut off, told by its own structure:
// every element states how many bytes it holds, so a file that ends before
// the bytes its Segment states was cut off, however little is missing. A
// Segment written as a live stream states no size; then its elements
// (Clusters and the rest) are walked, and the file was cut off when it ends
// inside one of them. An element of unknown size says nothing: where it ends
// is not stated, and the walk stops there, as it does at bytes that are no
// element of a Segment (a damaged file, or padding after a crash).
#include <cstdint>
#include <functional>
#include <optional>

extern "C" {
#include <libavformat/avio.h>
}

// Reads up to `size` bytes at byte `pos` of the file into `buf`: the number
// read, fewer only at the end of the file; negative when reading fails.
using ReadBytesAt = std::function<int(int64_t pos, uint8_t* buf, int size)>;

// An element that states more bytes than the file holds.
struct MatroskaOverrun {
    uint32_t id = 0;         // the element's ID, its length marker included
    int64_t position = 0;    // where its header starts
    int64_t statedEnd = -1;  // the end its size states; -1 when the file ends inside its header
};

// The element inside which a file of `fileSize` bytes ends; none when the
// file ends where its elements do, or when its structure says nothing.
std::optional<MatroskaOverrun> FindMatroskaOverrun(const ReadBytesAt& read, int64_t fileSize);

// The same for an input read through `pb`, which must be able to seek: its
// position is moved. None when the size of the input is unknown.
std::optional<MatroskaOverrun> FindMatroskaOverrun(AVIOContext* pb);
