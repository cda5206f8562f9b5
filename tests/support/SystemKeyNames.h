#pragma once

#include <map>
#include <string>

namespace vp::test {

// The names a key-name service gives each virtual-key code on three systems, as the Windows
// backend asks for them (the key's scan code without the extended flag), for FakeKeyInput::names.
// Codes without a name are left out.
using KeyNames = std::map<int, std::string>;

// Windows with the US layout: VK_CANCEL and VK_SCROLL are both "Scroll Lock", the arrows and their
// like have the number pad's names.
KeyNames WindowsUsKeyNames();
// Windows with the German layout, in the names its layout table gives ("STRG", "UMSCHALT").
KeyNames WindowsGermanKeyNames();
// Wine with its X11 driver and a US layout: the X keysyms' names ("Control", "Return"), as
// measured under Wine 8 on Xvfb.
KeyNames WineX11KeyNames();

}  // namespace vp::test
