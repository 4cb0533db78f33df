#pragma once
#include <cstdint>
#include <string>

// "hh:mm:ss" of a number of seconds; hours may take more than two digits.
// A negative number gives "00:00:00".
void FormatHms(int32_t seconds, std::string& out);
std::string FormatHms(int32_t seconds);
