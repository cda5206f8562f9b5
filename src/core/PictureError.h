#pragma once

#include <string>

namespace vp {

// Why a picture file could not be used. The pictures are found through the working directory, so
// a user who started the program elsewhere needs to see both the reason and where it looked.
enum class PictureProblem { kMissing, kFolder, kNoAccess, kTooBig, kDamaged };

// "Unable to open file "img/x.png" (looked in the working directory "/w"): no such file";
// `detail` adds the decoder's words for a damaged file or the size of a too big one.
std::string PictureErrorText(const std::string& path, const std::string& workingDirectory,
                             PictureProblem problem, const std::string& detail = {});

// Pictures larger than this many pixels are refused rather than decoded: the overlay shows them
// at a few dozen pixels, and a huge one would only cost memory.
inline constexpr long long kMaxPicturePixels = 4096LL * 4096LL;

}  // namespace vp
