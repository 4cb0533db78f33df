#pragma once
// Corrections the engine makes to an audio encoder's parameters before the
// encoder sees them, so that the common AAC and MPEG audio settings of the
// profiles always open.
#include <cstdint>

// AAC: a sample rate the encoder cannot use, and bit rates beyond what the
// channels can carry.
void CorrectAacParams(int& sampleRate, int64_t& bitRate, int& channels);

// Where a bit rate (kbit/s) stands in the MPEG audio Layer II bit-rate row:
// the MPEG-1 row, or the MPEG-2 row for the half sample rates (16000, 22050
// and 24000 Hz).
struct Layer2BitRate {
    bool inRow = false;  // its whole kbit/s are an entry of the row
    int next = 0;        // otherwise the next larger entry; 0 beyond the row
    int largest = 0;     // the row's last entry
};
Layer2BitRate FitLayer2BitRate(bool halfRate, double kbps);

// MPEG audio Layer II: the bit rate to one of the row chosen by the sample
// rate (MPEG-1 row, or MPEG-2 row for the half rates).
void CorrectMp2BitRate(int sampleRate, int64_t& bitRate);

// MP2, MP3 and WMA version 2 carry at most two channels.
int LimitStereo(int channels);
