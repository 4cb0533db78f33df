#pragma once
#include <cstdint>
#include <string>

// The update host the version checks ask: "update.ravix-software.example",
// port 80. The environment variable QUILLEX_UPDATE_HOST ("host" or
// "host:port") puts another in its place, so that tests can answer the
// checks from a local server.
inline constexpr const char* kUpdateHostName = "update.ravix-software.example";
inline constexpr uint16_t kUpdateHostPort = 80;

// A host name and port to connect to.
struct UpdateHostAddress {
    std::string name;
    uint16_t port = kUpdateHostPort;
};

// The host in force now. A port that is no number from 1 to 65535 leaves 80.
UpdateHostAddress UpdateHost();
