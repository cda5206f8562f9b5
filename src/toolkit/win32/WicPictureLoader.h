#pragma once

#include "core/Platform.h"

namespace vp::ui {

// Decodes picture files with the system's imaging codecs (WIC). Needs COM on the calling thread.
class WicPictureLoader final : public IPictureLoader {
public:
    // Raises PictureLoadError naming the reason and, for a relative path, the working directory
    // it was looked for in.
    PicturePtr LoadFromFile(const std::string& path) override;
};

}  // namespace vp::ui
