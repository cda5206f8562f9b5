#include "WicPictureLoader.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <wincodec.h>

#include <stdexcept>
#include <string>

#include "ComPtr.h"

namespace vp::win32ui {

namespace {

std::wstring Wide(const std::string& text) {
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, w.data(), n);
    w.resize(w.size() - 1);
    return w;
}

}  // namespace

PicturePtr WicPictureLoader::LoadFromFile(const std::string& path) {
    auto fail = [&path]() -> PicturePtr {
        throw std::runtime_error("Unable to open file \"" + path + "\"");
    };
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()))))
        return fail();
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(Wide(path).c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.Out())))
        return fail();
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out()))) return fail();
    // Straight (not premultiplied) alpha, blue in the low byte: 0xAARRGGBB as a 32-bit number.
    ComPtr<IWICBitmapSource> converted;
    if (FAILED(
            ::WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), converted.Out())))
        return fail();
    UINT width = 0, height = 0;
    if (FAILED(converted->GetSize(&width, &height)) || width == 0 || height == 0) return fail();
    auto picture = std::make_shared<Picture>();
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->argb.resize(static_cast<std::size_t>(width) * height);
    if (FAILED(converted->CopyPixels(nullptr, width * 4,
                                     static_cast<UINT>(picture->argb.size() * 4),
                                     reinterpret_cast<BYTE*>(picture->argb.data()))))
        return fail();
    return picture;
}

}  // namespace vp::win32ui
