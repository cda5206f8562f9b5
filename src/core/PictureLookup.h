#pragma once

#include <string>

#include "Picture.h"
#include "Platform.h"

namespace vp {

// The installed data folder of the executable at `exePath`: rules.installedDataFolder taken from
// the executable's folder ("/usr/bin/x" with "../share/x" gives "/usr/share/x"). Empty when the
// platform has none.
std::string InstalledDataFolderOf(const std::string& exePath, const PlatformRules& rules);

// Loads one of the program's pictures, named the Windows way ("img\name.png"): from the working
// directory, and where it is missing there, from the installed data folder, so that an installed
// copy started from anywhere finds its pictures while a folder of one's own still comes first.
// Raises PictureLoadError; a picture missing from both names both places.
PicturePtr LoadProgramPicture(IPictureLoader& loader, const std::string& windowsPath,
                              const std::string& exePath, const PlatformRules& rules);

}  // namespace vp
