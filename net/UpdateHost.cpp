// Reading QUILLEX_UPDATE_HOST ("host" or "host:port") over the default host.
#include "UpdateHost.h"

#include <charconv>
#include <cstdlib>

UpdateHostAddress UpdateHost()
{
    UpdateHostAddress host;
    host.name = kUpdateHostName;
    const char* text = std::getenv("QUILLEX_UPDATE_HOST");
    if (!text || !*text)
        return host;
    std::string value = text;
    // rfind takes the last colon: "h:8080" gives name "h" and port 8080, while a suffix that is
    // not wholly a number from 1 to 65535, as in "h:abc", is still cut off and the port stays 80.
    const size_t colon = value.rfind(':');
    if (colon != std::string::npos) {
        unsigned port = 0;
        const char* first = value.data() + colon + 1;
        const char* last = value.data() + value.size();
        auto [end, ec] = std::from_chars(first, last, port);
        if (ec == std::errc() && end == last && port >= 1 && port <= 65535)
            host.port = static_cast<uint16_t>(port);
        value.resize(colon);
    }
    // ":9000" keeps the default name but takes port 9000.
    if (!value.empty())
        host.name = value;
    return host;
}
