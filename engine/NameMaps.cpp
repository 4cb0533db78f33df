// The codec and container tables themselves, and the lookups over them.
#include "engine/NameMaps.h"

#include <cstring>
#include <strings.h>

const NamePairs& CodecNameMap()
{
    // Built once, on the first call, and shared by every later one; keys match case-sensitively,
    // hence both "MPEG2" and "mpeg2".
    static const NamePairs table = {
        {"mp3", "libmp3lame"},
        {"h264", "libx264"},
        {"xvid", "libxvid"},
        {"realvideo10", "rv10"},
        {"realvideo20", "rv20"},
        {"amr_nb", "libopencore_amrnb"},
        {"wmv1", "wmv1"},
        {"wmv2", "wmv2"},
        {"wma", "wmav2"},
        {"mpeg4aac", "aac"},
        {"msmpegv4", "msmpeg4"},
        {"dvvideo", "dvvideo"},
        {"pcm_s16le", "pcm_s16le"},
        {"pcm_s16be", "pcm_s16be"},
        {"mpeg1", "mpeg1video"},
        {"MPEG2", "mpeg2video"},
        {"mpeg2", "mpeg2video"},
        {"ac3", "ac3"},
        {"wmv1", "wmv1"},
        {"wmv2", "wmv2"},
        {"wma8", "wmav2"},
        {"h263", "h263"},
        {"wmv", "wmv2"},
        {"theora", "libtheora"},
        {"vorbis", "libvorbis"},
    };
    return table;
}

const NamePairs& FormatNameMap()
{
    static const NamePairs table = {
        {"wmv", "asf"},
        {"wma", "asf"},
    };
    return table;
}

std::string LookupName(const NamePairs& table, const std::string& key)
{
    // An empty key matches nothing, not even a pair with an empty key.
    if (key.empty())
        return {};
    for (const auto& pair : table) {
        if (pair.first == key)
            return pair.second;
    }
    return {};
}

std::string MapKey(const NamePairs& table, const std::string& key)
{
    std::string name = LookupName(table, key);
    // A key absent from the table passes through: "mkv" stays "mkv", while "wma" becomes "asf" in
    // FormatNameMap.
    return name.empty() ? key : name;
}

bool EqualsNoCase(const std::string& key, const char* name)
{
    // The length check also keeps a key with an embedded NUL from matching on its first part
    // alone.
    return key.size() == std::strlen(name) && strcasecmp(key.c_str(), name) == 0;
}
