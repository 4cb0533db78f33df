#pragma once
#include <string>

#include "engine/MediaInfo.h"

// Reads a media file's main values into info (only the fields it has a
// value for). 1 filled, 0 when the file cannot be opened, its stream
// information cannot be read or it has no stream.
int ReadMediaInfo(const std::string& path, MediaInfo& info);
