// The names of one worker's four objects, made from its process id.
#include "JobProtocol.h"

std::string StatusBlockName(int32_t pid)
{
    return std::to_string(pid);
}

std::string StatusMutexName(int32_t pid)
{
    return std::to_string(pid) + "MutexPROCESS";
}

std::string StatusExecEventName(int32_t pid)
{
    return std::to_string(pid) + "ExecPROCESS";
}

std::string StatusDoneEventName(int32_t pid)
{
    return std::to_string(pid) + "DonePROCESS";
}
