// The last byte of a log file.
#include "common/LogLineEnd.h"

#include <fstream>

bool LogEndsInsideALine(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file || file.tellg() <= 0)
        return false;
    file.seekg(-1, std::ios::end);
    char last = '\n';
    file.get(last);
    return last != '\n';
}
