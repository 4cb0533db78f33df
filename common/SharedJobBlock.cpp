// Copying a job into the block and out of it: the nine text fields, checked
// for size and converted to UTF-16 before anything is written.
#include "SharedJobBlock.h"

#include <algorithm>
#include <array>

#include "common/Utf16Text.h"

namespace {

// One text of a job with the UTF-16 block field it goes to and that field's capacity in char16_t
// units, counting the terminating zero.
struct TextField {
    const char* name;
    const std::string* text;
    char16_t* field;
    std::size_t capacity;
};

// The texts of `job` with the block fields they go to (`block` may be null
// when only checking).
std::array<TextField, 9> TextFields(const ConvertJob& job, SharedJobPart* block)
{
    // Through the pointer to member, each array field gives a char16_t pointer; a null block gives
    // null fields, so JobFitsBlock uses the same table without a block.
    auto f = [block](auto member) -> char16_t* { return block ? (block->*member) : nullptr; };
    // This order fixes the index i shared by `encoded` in EncodeAll and by the copy loop of
    // CopyJobToBlock.
    return {{
        {"sourcePath", &job.sourcePath, f(&SharedJobPart::sourcePath), kBlockPathChars},
        {"outputPath", &job.outputPath, f(&SharedJobPart::outputPath), kBlockPathChars},
        {"spareText1", &job.spareText1, f(&SharedJobPart::spareText1), kBlockPathChars},
        {"spareText2", &job.spareText2, f(&SharedJobPart::spareText2), kBlockPathChars},
        {"containerKey", &job.containerKey, f(&SharedJobPart::containerKey), kBlockKeyChars},
        {"extensionKey", &job.extensionKey, f(&SharedJobPart::extensionKey), kBlockKeyChars},
        {"audio.codecKey", &job.audio.codecKey, f(&SharedJobPart::audioCodecKey), kBlockKeyChars},
        {"video.codecKey", &job.video.codecKey, f(&SharedJobPart::videoCodecKey), kBlockKeyChars},
        {"video.frameRateText", &job.video.frameRateText, f(&SharedJobPart::frameRateText), kBlockPathChars},
    }};
}

bool EncodeAll(const std::array<TextField, 9>& fields, std::array<std::u16string, 9>* encoded,
               std::string* refusedField)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A text fits when its UTF-16 length plus a terminating zero is within capacity: a field
        // of capacity N takes at most N-1 units. Invalid UTF-8 is refused as well.
        if (!Utf8ToUtf16(*fields[i].text, &(*encoded)[i]) || (*encoded)[i].size() + 1 > fields[i].capacity) {
            if (refusedField)
                *refusedField = fields[i].name;
            // It stops at the first refused field, which is the one named; later fields are not
            // checked.
            return false;
        }
    }
    return true;
}

}  // namespace

bool JobFitsBlock(const ConvertJob& job, std::string* refusedField)
{
    std::array<std::u16string, 9> encoded;
    // The same check as CopyJobToBlock, but without a block, so a job can be refused before shared
    // memory is touched.
    return EncodeAll(TextFields(job, nullptr), &encoded, refusedField);
}

bool CopyJobToBlock(const ConvertJob& job, SharedJobPart* block, std::string* refusedField)
{
    const auto fields = TextFields(job, block);
    std::array<std::u16string, 9> encoded;
    // All nine texts are encoded before anything is written, so a refused job leaves the block as
    // it was. `block` must not be null past this point.
    if (!EncodeAll(fields, &encoded, refusedField))
        return false;

    block->keepSource = job.keepSource;
    block->reconcileVariant = job.reconcileVariant;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The whole field is zeroed first, so a shorter text keeps no tail of an earlier job and
        // always ends in a zero.
        std::fill(fields[i].field, fields[i].field + fields[i].capacity, u'\0');
        std::copy(encoded[i].begin(), encoded[i].end(), fields[i].field);
    }
    // Numbers are copied as they are, with no range check; -1 "keep the source's" values pass
    // through unchanged.
    block->audioChannels = job.audio.channels;
    block->audioBitrateKbps = job.audio.bitrateKbps;
    block->audioSampleRateHz = job.audio.sampleRateHz;
    block->videoBitrateKbps = job.video.bitrateKbps;
    block->videoWidth = job.video.width;
    block->videoHeight = job.video.height;
    block->splitDuration = job.splitDuration;
    block->splitSize = job.splitSize;
    block->reserved = job.reserved;
    block->spareInt3 = job.spareInt3;
    block->secondsDone = job.secondsDone;
    block->totalSeconds = job.totalSeconds;
    block->heartbeat = job.heartbeat;
    block->aspectMode = job.aspectMode;
    block->status = job.status;
    return true;
}

void CopyJobFromBlock(ConvertJob* job, const SharedJobPart& block)
{
    job->keepSource = block.keepSource;
    job->reconcileVariant = block.reconcileVariant;
    // Each text is read with its field's full capacity given as the bound.
    job->sourcePath = Utf16ToUtf8(block.sourcePath, kBlockPathChars);
    job->outputPath = Utf16ToUtf8(block.outputPath, kBlockPathChars);
    job->spareText1 = Utf16ToUtf8(block.spareText1, kBlockPathChars);
    job->spareText2 = Utf16ToUtf8(block.spareText2, kBlockPathChars);
    job->containerKey = Utf16ToUtf8(block.containerKey, kBlockKeyChars);
    job->extensionKey = Utf16ToUtf8(block.extensionKey, kBlockKeyChars);
    job->audio.codecKey = Utf16ToUtf8(block.audioCodecKey, kBlockKeyChars);
    job->video.codecKey = Utf16ToUtf8(block.videoCodecKey, kBlockKeyChars);
    job->video.frameRateText = Utf16ToUtf8(block.frameRateText, kBlockPathChars);
    // useFFmpeg, spareInt1, spareInt2, elapsedTicks and remainingTicks are neither written to the
    // block nor read back, so *job keeps its own values for them.
    job->audio.channels = block.audioChannels;
    job->audio.bitrateKbps = block.audioBitrateKbps;
    job->audio.sampleRateHz = block.audioSampleRateHz;
    job->video.bitrateKbps = block.videoBitrateKbps;
    job->video.width = block.videoWidth;
    job->video.height = block.videoHeight;
    job->splitDuration = block.splitDuration;
    job->splitSize = block.splitSize;
    job->reserved = block.reserved;
    job->spareInt3 = block.spareInt3;
    job->secondsDone = block.secondsDone;
    job->totalSeconds = block.totalSeconds;
    job->heartbeat = block.heartbeat;
    job->aspectMode = block.aspectMode;
    job->status = block.status;
}
