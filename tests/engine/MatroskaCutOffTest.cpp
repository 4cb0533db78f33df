// The Matroska structure walk by table: files made of EBML elements, whole,
// cut inside an element, or ending in something that states nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "engine/MatroskaCutOff.h"

namespace {

constexpr uint32_t kEbmlHeader = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kInfo = 0x1549A966;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr int64_t kUnknown = -1;

// An element's header: its ID as it stands, and its size in 8 bytes as
// FFmpeg's muxer writes it (every value bit set: unknown).
std::string Header(uint32_t id, int64_t size)
{
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (id >> shift || !bytes.empty())
            bytes += static_cast<char>(id >> shift & 0xFF);
    }
    const uint64_t value = size == kUnknown ? (uint64_t{1} << 56) - 1 : static_cast<uint64_t>(size);
    bytes += '\x01';
    for (int shift = 48; shift >= 0; shift -= 8)
        bytes += static_cast<char>(value >> shift & 0xFF);
    return bytes;
}

std::string Element(uint32_t id, const std::string& data)
{
    return Header(id, static_cast<int64_t>(data.size())) + data;
}

// The EBML header, and a Segment holding Info and two Clusters, its size
// stated or unknown.
const std::string kEbml = Element(kEbmlHeader, std::string("\x42\x82\x84webm", 7));
const std::string kInfoElement = Element(kInfo, std::string(40, '\x11'));
const std::string kFirstCluster = Element(kCluster, std::string(3000, '\x22'));
const std::string kLastCluster = Element(kCluster, std::string(2000, '\x33'));
const std::string kChildren = kInfoElement + kFirstCluster + kLastCluster;
const std::string kFile = kEbml + Header(kSegment, static_cast<int64_t>(kChildren.size())) + kChildren;
const std::string kLiveFile = kEbml + Header(kSegment, kUnknown) + kChildren;
const int64_t kLastClusterAt = static_cast<int64_t>(kLiveFile.size() - kLastCluster.size());

std::optional<MatroskaOverrun> Walk(const std::string& file)
{
    return FindMatroskaOverrun(
        [&file](int64_t pos, uint8_t* buf, int size) {
            if (pos < 0 || pos > static_cast<int64_t>(file.size()))
                return -1;
            const int got = static_cast<int>(std::min<int64_t>(size, static_cast<int64_t>(file.size()) - pos));
            std::memcpy(buf, file.data() + pos, static_cast<size_t>(got));
            return got;
        },
        static_cast<int64_t>(file.size()));
}

}  // namespace

TEST(MatroskaCutOff, FileEndingInsideAStatedElementIsFound)
{
    struct Case {
        const char* what;
        std::string file;
        bool found;
        uint32_t id;
        int64_t position;
        int64_t statedEnd;
    };
    const int64_t segmentAt = static_cast<int64_t>(kEbml.size());
    const Case cases[] = {
        {"whole", kFile, false, 0, 0, 0},
        {"Segment cut", kFile.substr(0, kFile.size() - 100), true, kSegment, segmentAt,
         static_cast<int64_t>(kFile.size())},
        {"Segment cut inside its first Cluster", kFile.substr(0, kFile.size() - 2500), true, kSegment, segmentAt,
         static_cast<int64_t>(kFile.size())},
        {"live, whole", kLiveFile, false, 0, 0, 0},
        {"live, last Cluster cut", kLiveFile.substr(0, kLiveFile.size() - 100), true, kCluster, kLastClusterAt,
         static_cast<int64_t>(kLiveFile.size())},
        {"live, cut inside the last Cluster's size", kLiveFile.substr(0, kLastClusterAt + 6), true, kCluster,
         kLastClusterAt, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<MatroskaOverrun> overrun = Walk(c.file);
        ASSERT_EQ(c.found, overrun.has_value());
        if (!overrun)
            continue;
        EXPECT_EQ(c.id, overrun->id);
        EXPECT_EQ(c.position, overrun->position);
        EXPECT_EQ(c.statedEnd, overrun->statedEnd);
    }
}

// Where the structure says nothing of the file's end, nothing is found: the
// stated duration's tolerance decides then.
TEST(MatroskaCutOff, StructureThatStatesNoEndSaysNothing)
{
    const std::string unknownCluster =
        kEbml + Header(kSegment, kUnknown) + kInfoElement + Header(kCluster, kUnknown) + std::string(3000, '\x22');
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        // A browser's recording: its Clusters state no size either.
        {"live, last Cluster of unknown size cut", unknownCluster.substr(0, unknownCluster.size() - 100)},
        // Cut right between two Clusters: nothing stated runs past the end.
        {"live, cut between Clusters", kLiveFile.substr(0, kLastClusterAt)},
        // The zeros a crash leaves at the end of a file start no element.
        {"live, zeros after the last Cluster", kLiveFile + std::string(4096, '\0')},
        {"live, something else after the last Cluster", kLiveFile + Header(0x4286, 100)},
        {"not EBML", std::string("\x47\x40\x11\x10", 4) + std::string(1000, '\xFF')},
        {"EBML header cut", kEbml.substr(0, kEbml.size() - 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Walk(c.file).has_value());
    }
}
