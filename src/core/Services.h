#pragma once

#include <string>

#include "KeyInput.h"
#include "Platform.h"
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
};

}  // namespace vp
