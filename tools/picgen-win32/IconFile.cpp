#include "IconFile.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace vp {

namespace {

// The file's numbers are little-endian whatever machine writes them.
void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// An icon's image: a BITMAPINFOHEADER whose height counts the colour rows and the mask's rows
// together, the BGRA rows bottom first, then the mask's rows, bottom first, each padded to 4
// bytes.
std::string IconImage(const Picture& pic) {
    const auto width = static_cast<std::uint32_t>(pic.width);
    const auto height = static_cast<std::uint32_t>(pic.height);
    const std::uint32_t maskStride = (width + 31) / 32 * 4;
    const std::uint32_t colourBytes = width * height * 4;
    const std::uint32_t maskBytes = maskStride * height;
    std::string out;
    Put32(out, 40);  // biSize
    Put32(out, width);
    Put32(out, height * 2);
    Put16(out, 1);   // biPlanes
    Put16(out, 32);  // biBitCount
    Put32(out, 0);   // BI_RGB
    Put32(out, colourBytes + maskBytes);
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution and palette: none
    for (int y = pic.height - 1; y >= 0; --y)
        for (int x = 0; x < pic.width; ++x) Put32(out, pic.At(x, y));  // 0xAARRGGBB: B, G, R, A
    for (int y = pic.height - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < pic.width; ++x)
            if ((pic.At(x, y) >> 24) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

}  // namespace

std::string IconFileBytes(const std::vector<PicturePtr>& pictures, const PngEncoder& png) {
    std::vector<std::string> images;
    for (const PicturePtr& pic : pictures) {
        if (pic->width < 1 || pic->height < 1 || pic->width > 256 || pic->height > 256)
            throw std::invalid_argument("an icon's image is 1 to 256 pixels wide and high");
        images.push_back(pic->width == 256 || pic->height == 256 ? png(*pic) : IconImage(*pic));
    }
    std::string out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, static_cast<std::uint32_t>(images.size()));
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A size of 256 is written as 0.
        out += static_cast<char>(pictures[i]->width & 0xFF);
        out += static_cast<char>(pictures[i]->height & 0xFF);
        out += '\0';     // no palette
        out += '\0';     // reserved
        Put16(out, 1);   // planes
        Put16(out, 32);  // a PNG's too: Windows picks the image by it
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::string& image : images) out += image;
    return out;
}

}  // namespace vp
