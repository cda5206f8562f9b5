#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vp {

// A picture in memory as the window systems take it: rows of `width` words 0xAARRGGBB, top row
// first, no padding.
class ArgbImage {
public:
    ArgbImage() = default;
    ArgbImage(int width, int height, std::uint32_t fill = 0)
        : width_(width), height_(height), pixels_(Index(width, height), fill) {}

    // Makes it a picture of this size in one colour. The same size keeps its memory; another size
    // lets the old pixels go before taking the new, so that two large pictures never coexist and
    // a small one keeps no large buffer.
    void Reset(int width, int height, std::uint32_t fill) {
        const std::size_t count = Index(width, height);
        if (count != pixels_.size()) std::vector<std::uint32_t>().swap(pixels_);
        pixels_.assign(count, fill);
        width_ = width;
        height_ = height;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }

    std::uint32_t* Row(int y) { return pixels_.data() + Index(width_, y); }
    const std::uint32_t* Row(int y) const { return pixels_.data() + Index(width_, y); }
    std::uint32_t& At(int x, int y) { return Row(y)[x]; }
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }
    std::uint32_t* Data() { return pixels_.data(); }
    const std::uint32_t* Data() const { return pixels_.data(); }

private:
    static std::size_t Index(int width, int y) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(y);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace vp
