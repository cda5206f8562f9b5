#include "FakePlatform.h"

#include "core/MousePicture.h"
#include "core/PictureError.h"
#include "core/StateImages.h"

namespace vp::test {

PicturePtr FakePictureLoader::LoadFromFile(const std::string& path) {
    if (missing.count(path))
        throw PictureLoadError("Unable to open file \"" + path + "\"", PictureProblem::kMissing,
                               WorkingDirectoryPlace("/fake"));
    loaded.push_back(path);
    if (path == "img/mouse-empty.png" && (idleWidth != 32 || idleHeight != 48)) {
        auto picture = std::make_shared<Picture>();
        picture->width = idleWidth;
        picture->height = idleHeight;
        picture->argb.assign(static_cast<std::size_t>(idleWidth * idleHeight), 0xFF000000u);
        return picture;
    }
    for (int n = 1; n <= 36; ++n) {
        std::string file(StateImageFile(n));
        for (char& c : file)
            if (c == '\\') c = '/';
        if (file == path) return DrawMousePicture(StateImageInputs(n), 0xFFFFFFFEu);
    }
    return DefaultPicture();
}

}  // namespace vp::test
