#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/ConvertJob.h"

// The byte layout of the named block "Tovo" through which the window
// program sends one command at a time to one worker. All integers are
// little-endian; texts are NUL-terminated UTF-16LE in fixed fields, a field
// of N characters holding at most N-1 characters and the NUL.

constexpr std::size_t kBlockPathChars = 256;  // paths, spare texts, frame-rate text
constexpr std::size_t kBlockKeyChars = 10;    // container, extension and codec keys

// The job part: the first 2720 bytes of the block.
struct SharedJobPart {
    int32_t keepSource;
    int32_t reconcileVariant;
    char16_t sourcePath[kBlockPathChars];
    char16_t outputPath[kBlockPathChars];
    char16_t spareText1[kBlockPathChars];
    char16_t spareText2[kBlockPathChars];
    char16_t containerKey[kBlockKeyChars];
    char16_t extensionKey[kBlockKeyChars];
    char16_t audioCodecKey[kBlockKeyChars];
    char16_t videoCodecKey[kBlockKeyChars];
    char16_t frameRateText[kBlockPathChars];
    int32_t audioChannels;
    float audioBitrateKbps;
    int32_t audioSampleRateHz;
    int32_t videoBitrateKbps;
    int32_t videoWidth;
    int32_t videoHeight;
    int64_t splitDuration;
    int64_t splitSize;
    int32_t reserved;
    int32_t spareInt3;
    int32_t secondsDone;
    int32_t totalSeconds;
    int32_t heartbeat;
    int32_t aspectMode;
    int32_t status;
    int32_t unused;  // never written
};

// The whole block: the job part, the process id of the worker the command
// is for, and the JobCommand.
struct SharedJobBlock {
    SharedJobPart job;
    int32_t target;
    int32_t command;
};

static_assert(std::endian::native == std::endian::little, "the shared blocks are little-endian");
static_assert(sizeof(char16_t) == 2 && sizeof(float) == 4);
static_assert(offsetof(SharedJobPart, keepSource) == 0x000);
static_assert(offsetof(SharedJobPart, reconcileVariant) == 0x004);
static_assert(offsetof(SharedJobPart, sourcePath) == 0x008);
static_assert(offsetof(SharedJobPart, outputPath) == 0x208);
static_assert(offsetof(SharedJobPart, spareText1) == 0x408);
static_assert(offsetof(SharedJobPart, spareText2) == 0x608);
static_assert(offsetof(SharedJobPart, containerKey) == 0x808);
static_assert(offsetof(SharedJobPart, extensionKey) == 0x81C);
static_assert(offsetof(SharedJobPart, audioCodecKey) == 0x830);
static_assert(offsetof(SharedJobPart, videoCodecKey) == 0x844);
static_assert(offsetof(SharedJobPart, frameRateText) == 0x858);
static_assert(offsetof(SharedJobPart, audioChannels) == 0xA58);
static_assert(offsetof(SharedJobPart, audioBitrateKbps) == 0xA5C);
static_assert(offsetof(SharedJobPart, audioSampleRateHz) == 0xA60);
static_assert(offsetof(SharedJobPart, videoBitrateKbps) == 0xA64);
static_assert(offsetof(SharedJobPart, videoWidth) == 0xA68);
static_assert(offsetof(SharedJobPart, videoHeight) == 0xA6C);
static_assert(offsetof(SharedJobPart, splitDuration) == 0xA70);
static_assert(offsetof(SharedJobPart, splitSize) == 0xA78);
static_assert(offsetof(SharedJobPart, reserved) == 0xA80);
static_assert(offsetof(SharedJobPart, spareInt3) == 0xA84);
static_assert(offsetof(SharedJobPart, secondsDone) == 0xA88);
static_assert(offsetof(SharedJobPart, totalSeconds) == 0xA8C);
static_assert(offsetof(SharedJobPart, heartbeat) == 0xA90);
static_assert(offsetof(SharedJobPart, aspectMode) == 0xA94);
static_assert(offsetof(SharedJobPart, status) == 0xA98);
static_assert(offsetof(SharedJobPart, unused) == 0xA9C);
static_assert(sizeof(SharedJobPart) == 2720);
static_assert(offsetof(SharedJobBlock, target) == 0xAA0);
static_assert(offsetof(SharedJobBlock, command) == 0xAA4);
static_assert(sizeof(SharedJobBlock) == 2728);

// True when every text of `job` fits its block field (well-formed UTF-8
// whose UTF-16 form leaves room for the NUL: paths up to 255 UTF-16 units,
// keys up to 9). Otherwise false, with the field's name in `refusedField`.
bool JobFitsBlock(const ConvertJob& job, std::string* refusedField = nullptr);

// Writes every job field the block carries into `block` (0xA9C untouched;
// each text field is NUL-filled behind its text). A job whose texts do not
// fit is refused whole: false, nothing written, the field's name in
// `refusedField`. A text is never cut, since a cut path would name another
// file.
bool CopyJobToBlock(const ConvertJob& job, SharedJobPart* block, std::string* refusedField = nullptr);

// Fills every job field the block carries from a private copy of the job
// part; texts are read up to their NUL (or the end of the field). Fields the
// block does not carry (useFFmpeg, spareInt1, spareInt2, the tick counts)
// are left as they are.
void CopyJobFromBlock(ConvertJob* job, const SharedJobPart& block);
