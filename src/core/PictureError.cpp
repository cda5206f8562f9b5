#include "PictureError.h"

namespace vp {

std::string WorkingDirectoryPlace(const std::string& workingDirectory) {
    return "the working directory \"" + workingDirectory + "\"";
}

std::string PictureErrorText(const std::string& path, const std::vector<std::string>& places,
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
        case PictureProblem::kInUse:
            reason = "the file is in use by another program";
            break;
        case PictureProblem::kTooBig:
            reason = "the picture is too big";
            break;
        case PictureProblem::kNotAPicture:
            reason = "the file is not a picture";
            break;
        case PictureProblem::kDamaged:
            reason = "the file is damaged";
            break;
    }
    if (!detail.empty()) reason += " (" + detail + ")";
    std::string where;
    for (const std::string& place : places)
        if (!place.empty()) where += (where.empty() ? "" : " and in ") + place;
    return "Unable to open file \"" + path + "\"" +
           (where.empty() ? "" : " (looked in " + where + ")") + ": " + reason;
}

}  // namespace vp
