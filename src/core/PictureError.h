#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vp {

// Why a picture file could not be used. The pictures are found through the working directory, so
// a user who started the program elsewhere needs to see both the reason and where it looked.
// A file another program holds open without sharing it is in use, not damaged; a file no decoder
// knows is not a picture; one whose decoder fails on its data is damaged.
enum class PictureProblem { kMissing, kFolder, kNoAccess, kInUse, kTooBig, kNotAPicture, kDamaged };

// What a picture loader raises: the text for the user, and the reason and the place it looked in
// for whoever tries another place next.
class PictureLoadError : public std::runtime_error {
public:
    PictureLoadError(const std::string& text, PictureProblem problem, std::string place)
        : std::runtime_error(text), problem(problem), place(std::move(place)) {}
    PictureProblem problem;
    // How the error text names where the loader looked ("the working directory \"/w\""); empty
    // for a full path.
    std::string place;
};

// "Unable to open file "img/x.png" (looked in the working directory "/w"): no such file", with
// any number of places, each as PictureLoadError::place names it, joined by " and in "; empty
// ones are left out, and with none the parenthesis too. `detail` adds the decoder's words for a
// damaged file, the system's error for a reason it gave no plainer one for, or the size of a too
// big one.
std::string PictureErrorText(const std::string& path, const std::vector<std::string>& places,
                             PictureProblem problem, const std::string& detail = {});

// How an error text names the working directory as the place looked in.
std::string WorkingDirectoryPlace(const std::string& workingDirectory);

// Pictures larger than this many pixels are refused rather than decoded: the overlay shows them
// at a few dozen pixels, and a huge one would only cost memory.
inline constexpr long long kMaxPicturePixels = 4096LL * 4096LL;

}  // namespace vp
