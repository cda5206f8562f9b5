#include "PictureError.h"

namespace vp {

std::string PictureErrorText(const std::string& path, const std::string& workingDirectory,
                             PictureProblem problem, const std::string& detail) {
    std::string reason;
    switch (problem) {
        case PictureProblem::kMissing:
            reason = "no such file";
            break;
        case PictureProblem::kFolder:
            reason = "it is a folder, not a picture";
            break;
        case PictureProblem::kNoAccess:
            reason = "permission denied";
            break;
        case PictureProblem::kTooBig:
            reason = "the picture is too big";
            break;
        case PictureProblem::kDamaged:
            reason = "the file is damaged or not a picture";
            break;
    }
    if (!detail.empty()) reason += " (" + detail + ")";
    return "Unable to open file \"" + path + "\" (looked in the working directory \"" +
           workingDirectory + "\"): " + reason;
}

}  // namespace vp
