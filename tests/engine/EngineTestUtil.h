#pragma once
#include <string>

#include "common/ConvertJob.h"

namespace enginetest {

// A job as the window program writes it for a profile: every value set.
ConvertJob MakeJob(const std::string& source, const std::string& output, const std::string& container,
                   const std::string& videoCodec, const std::string& audioCodec);

}  // namespace enginetest
