// The system's text for a Win32 error code (UTF-8, without the trailing line
// break), for error messages of the Windows program.
#pragma once

#include <string>

namespace platform {

std::string SystemMessage(unsigned long error);

}  // namespace platform
