#include "FakePlatform.h"

#include "core/MousePicture.h"
#include "core/StateImages.h"

namespace vp::test {

PicturePtr FakePictureLoader::LoadFromFile(const std::string& path) {
    if (missing.count(path)) throw std::runtime_error("Unable to open file \"" + path + "\"");
    loaded.push_back(path);
    for (int n = 1; n <= 36; ++n) {
        std::string file(StateImageFile(n));
        for (char& c : file)
            if (c == '\\') c = '/';
        if (file == path) return DrawMousePicture(StateImageInputs(n), 0xFFFFFFFEu);
    }
    return DefaultPicture();
}

}  // namespace vp::test
