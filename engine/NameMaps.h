#pragma once
#include <string>
#include <utility>
#include <vector>

// The name tables that turn the profiles' codec and container keys into
// FFmpeg's encoder and muxer names, and the lookups over them.
using NamePairs = std::vector<std::pair<std::string, std::string>>;

// Codec keys of the profiles and the FFmpeg encoders they stand for, in
// lookup order (the first equal key wins).
const NamePairs& CodecNameMap();
// Container keys and the FFmpeg muxers they stand for.
const NamePairs& FormatNameMap();

// The second element of the first pair whose key equals key exactly
// (case-sensitive); empty for an empty key or when no pair matches.
std::string LookupName(const NamePairs& table, const std::string& key);

// What a key stands for: the table's name for it, or the key itself.
std::string MapKey(const NamePairs& table, const std::string& key);

// Whether a key equals a name regardless of case ("N/A", "n/a").
bool EqualsNoCase(const std::string& key, const char* name);
