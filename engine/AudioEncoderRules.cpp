// The AAC corrections and the fitting of a bit rate to the MPEG audio Layer II
// rows, with the tables of allowed rates.
#include "engine/AudioEncoderRules.h"

namespace {

// 11025 is listed, yet the check below still moves it to 44100.
const int kAacRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
// MPEG audio Layer II bit rates (kbit/s): the MPEG-1 row, and the MPEG-2 row
// of the half sample rates.
constexpr int kLayer2RowSize = 15;
// Entry 0 is 0, so any bit rate below 1 kbit/s truncates to 0 and counts as in the row.
const int kLayer2Mpeg1Row[kLayer2RowSize] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
const int kMpeg2Row[kLayer2RowSize] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

}  // namespace

void CorrectAacParams(int& sampleRate, int64_t& bitRate, int& channels)
{
    bool known = false;
    for (int rate : kAacRates) {
        if (rate == sampleRate)
            known = true;
    }
    // An unknown rate, 0 included, becomes 44100, so the division below never divides by zero.
    if (!known || sampleRate == 11025)
        sampleRate = 44100;
    // The bits in one 1024-sample frame are capped at 6144 per channel. Stereo at 600000 bit/s and
    // 44100 Hz gives 13931, which is over 12288, so both values fall back.
    if (bitRate * 1024 / sampleRate > static_cast<int64_t>(channels) * 6144) {
        sampleRate = 44100;
        bitRate = 128000;
    }
    if (channels == 1) {
        if (sampleRate == 22050) {
            if (bitRate > 64000)
                bitRate = 64000;
        } else if (sampleRate == 32000) {
            if (bitRate >= 192000)
                bitRate = 160000;
        } else if (sampleRate == 44100) {
            if (bitRate == 192000)
                channels = 2;
            else if (bitRate == 250000)
                bitRate = 160000;
        }
    }
}

// Trace on the MPEG-1 row: 128.5 truncates to 128, which is listed, so it is in the row. 100 lies
// between 96 and 112, so next is 112. 400 gives next 0 and largest 384.
Layer2BitRate FitLayer2BitRate(bool halfRate, double kbps)
{
    const int* row = halfRate ? kMpeg2Row : kLayer2Mpeg1Row;
    Layer2BitRate fit;
    fit.largest = row[kLayer2RowSize - 1];
    const int whole = static_cast<int>(kbps);
    for (int k = 0; k < kLayer2RowSize; ++k) {
        if (row[k] == whole) {
            fit.inRow = true;
            return fit;
        }
    }
    for (int k = 0; k + 1 < kLayer2RowSize; ++k) {
        if (row[k] < kbps && kbps < row[k + 1]) {
            fit.next = row[k + 1];
            break;
        }
    }
    return fit;
}

// At 44100 Hz, 100000 bit/s becomes 112000 and 500000 becomes 384000.
void CorrectMp2BitRate(int sampleRate, int64_t& bitRate)
{
    const bool half = sampleRate == 22050 || sampleRate == 24000 || sampleRate == 16000;
    const Layer2BitRate fit = FitLayer2BitRate(half, bitRate / 1000.0);
    if (!fit.inRow)
        bitRate = static_cast<int64_t>(fit.next != 0 ? fit.next : fit.largest) * 1000;
}

int LimitStereo(int channels)
{
    return channels >= 3 ? 2 : channels;
}
