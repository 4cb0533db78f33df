// One entry through syslog, under the given source name.
#include "SysLog.h"

#include <mutex>
#include <syslog.h>

namespace platform {

bool ReportErrorEvent(const char* source, const std::string& text)
{
    // openlog keeps the source pointer until closelog; one entry at a time.
    static std::mutex s_mutex;
    std::lock_guard lock(s_mutex);
    ::openlog(source, LOG_PID, LOG_USER);
    ::syslog(LOG_ERR, "%s", text.c_str());
    ::closelog();
    return true;
}

}  // namespace platform
