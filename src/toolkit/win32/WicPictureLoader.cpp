#include "WicPictureLoader.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <wincodec.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ComPtr.h"
#include "core/PictureError.h"

namespace vp::ui {

namespace {

std::wstring Wide(const std::string& text) {
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, w.data(), n);
    w.resize(w.size() - 1);
    return w;
}

std::string WorkingDirectory() {
    std::string dir(MAX_PATH, '\0');
    DWORD n = ::GetCurrentDirectoryA(static_cast<DWORD>(dir.size()), dir.data());
    if (n > dir.size()) {
        dir.resize(n);
        n = ::GetCurrentDirectoryA(static_cast<DWORD>(dir.size()), dir.data());
    }
    dir.resize(n < dir.size() ? n : 0);
    return dir;
}

bool IsRelative(const std::string& path) {
    const bool drive = path.size() >= 2 && path[1] == ':';
    const bool root = !path.empty() && (path[0] == '\\' || path[0] == '/');
    return !drive && !root;
}

std::string HresultText(HRESULT hr) {
    char text[32];
    std::snprintf(text, sizeof text, "error 0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// What a failure to open or decode the file means to the user. Opening fails with the system's
// error as an HRESULT: a file another program holds open without sharing gives a sharing
// violation, which is no fault of the file.
// Whether the file begins as a PNG, BMP, GIF, JPEG, TIFF or icon file does.
bool StartsAsAPicture(const std::string& path) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    unsigned char head[8] = {};
    DWORD got = 0;
    const bool read = ::ReadFile(file, head, sizeof head, &got, nullptr) != FALSE;
    ::CloseHandle(file);
    if (!read) return false;
    const std::string start(reinterpret_cast<const char*>(head), got);
    for (const std::string_view signature :
         {std::string_view("\x89PNG\r\n\x1a\n", 8), std::string_view("BM"),
          std::string_view("GIF8"), std::string_view("\xFF\xD8\xFF"), std::string_view("II*\0", 4),
          std::string_view("MM\0*", 4), std::string_view("\0\0\1\0", 4)})
        if (start.compare(0, signature.size(), signature) == 0) return true;
    return false;
}

PictureProblem ProblemOf(HRESULT hr) {
    if (hr == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) ||
        hr == HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION))
        return PictureProblem::kInUse;
    if (hr == E_ACCESSDENIED) return PictureProblem::kNoAccess;
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
        hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        return PictureProblem::kMissing;
    if (hr == WINCODEC_ERR_COMPONENTNOTFOUND || hr == WINCODEC_ERR_UNKNOWNIMAGEFORMAT)
        return PictureProblem::kNotAPicture;
    return PictureProblem::kDamaged;
}

}  // namespace

PicturePtr WicPictureLoader::LoadFromFile(const std::string& path) {
    const std::string place = IsRelative(path) ? WorkingDirectoryPlace(WorkingDirectory()) : "";
    auto fail = [&](PictureProblem problem, const std::string& detail = {}) -> PicturePtr {
        throw PictureLoadError(PictureErrorText(path, std::vector{place}, problem, detail), problem,
                               place);
    };
    // Only a decoder's own failure carries the code: the plain reasons say it all.
    auto failed = [&](HRESULT hr) {
        PictureProblem problem = ProblemOf(hr);
        // No decoder takes it; one that begins as a picture is a damaged picture. (Wine's
        // decoders refuse a damaged file so, where Windows' fail on its data.)
        if (problem == PictureProblem::kNotAPicture && StartsAsAPicture(path))
            problem = PictureProblem::kDamaged;
        return fail(problem, problem == PictureProblem::kDamaged ? HresultText(hr) : "");
    };
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const PictureProblem problem = ProblemOf(HRESULT_FROM_WIN32(::GetLastError()));
        return fail(problem == PictureProblem::kDamaged ? PictureProblem::kMissing : problem);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return fail(PictureProblem::kFolder);

    ComPtr<IWICImagingFactory> factory;
    HRESULT hr =
        ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) return fail(PictureProblem::kDamaged, "no imaging codecs, " + HresultText(hr));
    ComPtr<IWICBitmapDecoder> decoder;
    hr = factory->CreateDecoderFromFilename(Wide(path).c_str(), nullptr, GENERIC_READ,
                                            WICDecodeMetadataCacheOnDemand, decoder.Out());
    if (FAILED(hr)) return failed(hr);
    ComPtr<IWICBitmapFrameDecode> frame;
    hr = decoder->GetFrame(0, frame.Out());
    if (FAILED(hr)) return failed(hr);
    // The size is known before anything is decoded: a huge picture is refused, not decoded.
    UINT width = 0, height = 0;
    hr = frame->GetSize(&width, &height);
    if (FAILED(hr) || width == 0 || height == 0)
        return fail(PictureProblem::kDamaged, HresultText(hr));
    if (static_cast<long long>(width) * height > kMaxPicturePixels)
        return fail(PictureProblem::kTooBig,
                    std::to_string(width) + " x " + std::to_string(height) + " pixels");
    // Straight (not premultiplied) alpha, blue in the low byte: 0xAARRGGBB as a 32-bit number.
    ComPtr<IWICBitmapSource> converted;
    hr = ::WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), converted.Out());
    if (FAILED(hr)) return failed(hr);
    auto picture = std::make_shared<Picture>();
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->argb.resize(static_cast<std::size_t>(width) * height);
    hr = converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture->argb.size() * 4),
                               reinterpret_cast<BYTE*>(picture->argb.data()));
    if (FAILED(hr)) return failed(hr);
    return picture;
}

}  // namespace vp::ui
