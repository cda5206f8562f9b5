#pragma once

#include "core/Platform.h"

namespace vp::win32ui {

// Decodes picture files with the system's imaging codecs (WIC). Needs COM on the calling thread.
class WicPictureLoader final : public IPictureLoader {
public:
    // Raises std::runtime_error "Unable to open file "PATH"" when the file cannot be read or
    // decoded.
    PicturePtr LoadFromFile(const std::string& path) override;
};

}  // namespace vp::win32ui
