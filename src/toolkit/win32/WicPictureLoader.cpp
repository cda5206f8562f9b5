#include "WicPictureLoader.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <wincodec.h>

#include <cstdio>
#include <string>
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

}  // namespace

PicturePtr WicPictureLoader::LoadFromFile(const std::string& path) {
    const std::string place = IsRelative(path) ? WorkingDirectoryPlace(WorkingDirectory()) : "";
    auto fail = [&](PictureProblem problem, const std::string& detail = {}) -> PicturePtr {
        throw PictureLoadError(PictureErrorText(path, std::vector{place}, problem, detail), problem,
                               place);
    };
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return fail(::GetLastError() == ERROR_ACCESS_DENIED ? PictureProblem::kNoAccess
                                                            : PictureProblem::kMissing);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return fail(PictureProblem::kFolder);

    ComPtr<IWICImagingFactory> factory;
    HRESULT hr =
        ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) return fail(PictureProblem::kDamaged, "no imaging codecs, " + HresultText(hr));
    ComPtr<IWICBitmapDecoder> decoder;
    hr = factory->CreateDecoderFromFilename(Wide(path).c_str(), nullptr, GENERIC_READ,
                                            WICDecodeMetadataCacheOnDemand, decoder.Out());
    if (hr == E_ACCESSDENIED) return fail(PictureProblem::kNoAccess);
    if (FAILED(hr)) return fail(PictureProblem::kDamaged, HresultText(hr));
    ComPtr<IWICBitmapFrameDecode> frame;
    hr = decoder->GetFrame(0, frame.Out());
    if (FAILED(hr)) return fail(PictureProblem::kDamaged, HresultText(hr));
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
    if (FAILED(hr)) return fail(PictureProblem::kDamaged, HresultText(hr));
    auto picture = std::make_shared<Picture>();
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->argb.resize(static_cast<std::size_t>(width) * height);
    hr = converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture->argb.size() * 4),
                               reinterpret_cast<BYTE*>(picture->argb.data()));
    if (FAILED(hr)) return fail(PictureProblem::kDamaged, HresultText(hr));
    return picture;
}

}  // namespace vp::ui
