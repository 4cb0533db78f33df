#pragma once
#include <cstdint>
#include <vector>

// One request of the windows to the conversion service.
struct ServiceCommand {
    int64_t created = 0;         // seconds since 1970, set by the caller
    std::vector<uint32_t> keys;  // row keys, in order
    int32_t code = 0;            // JobCommand
};
