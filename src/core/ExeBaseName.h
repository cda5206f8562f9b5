#pragma once

#include <string>

#include "Platform.h"

namespace vp {

// The executable's file name without folder and suffix: the text after the last separator, less the
// last `rules.executableSuffixLength` characters (only the length counts; no dot is looked for).
std::string ExeBaseNameOf(const std::string& path, const PlatformRules& rules);

// A picture path from the table's "img\name.png" spelt with the platform's separator.
std::string PlatformPath(const std::string& windowsPath, const PlatformRules& rules);

}  // namespace vp
