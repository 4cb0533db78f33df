#pragma once
#include <string>

// True when both paths name one existing file: the same device and inode,
// whatever symbolic or hard links lead there.
bool IsSameFile(const std::string& a, const std::string& b);
