#pragma once

#include <string>
#include <vector>

#include "KeyInput.h"
#include "Platform.h"
#include "ScrambledText.h"
#include "SettingsStore.h"

namespace vp {

// Everything the program's rules need from the platform, handed in by whoever builds the program.
struct Services {
    ISettingsStore& store;
    IKeyInput& input;
    IPictureLoader& pictures;
    IErrorBox& errorBox;
    IUrlOpener& opener;
    IProcess& process;
    PlatformRules rules;
    std::string homepageAddress;
    // Opened once, after the preset copies' settings are first written.
    std::vector<ScrambledChar> firstStartAddress;
};

}  // namespace vp
