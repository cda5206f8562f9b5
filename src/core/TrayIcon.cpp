#include "TrayIcon.h"

namespace vp {

namespace {

// One character a pixel: '.' transparent, '#' black, 'w' white, 'g' grey (the middle button),
// 'b' blue.
constexpr const char* kIcon[16] = {
    "..########......", ".#www##www#.....", ".#wwwggwww#.....", ".#wwwggwww#.....",
    ".#www##www#.....", ".##########.....", ".#wwwwwwww#.....", ".#wwwwwwww#.....",
    ".#wwwwwwww#bb...", ".#wwwwwwww#bb...", ".#wwwwwwww#bb...", ".#wwwwwwwbbbbbbb",
    ".#wwwwwwwbbbbbbb", "..#wwwwww#.bb...", "...######..bb...", "...........bb...",
};

std::uint32_t ArgbOfCell(char c) {
    switch (c) {
        case '#':
            return 0xFF000000u;
        case 'w':
            return 0xFFFFFFFFu;
        case 'g':
            return 0xFF808080u;
        case 'b':
            return 0xFF0000FFu;
        default:
            return 0x00000000u;
    }
}

}  // namespace

PicturePtr DrawTrayIcon() {
    auto icon = std::make_shared<Picture>();
    icon->width = 16;
    icon->height = 16;
    icon->argb.reserve(256);
    for (const char* row : kIcon)
        for (int x = 0; x < 16; ++x) icon->argb.push_back(ArgbOfCell(row[x]));
    return icon;
}

}  // namespace vp
