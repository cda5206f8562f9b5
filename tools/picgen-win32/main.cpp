// Writes the 36 state pictures as PNG files with the system's imaging codecs (WIC), for the
// Windows build: vp_picgen_win32 OUTDIR [ICOFILE]. With ICOFILE it also writes the program's icon,
// the tray's picture at 16, 32, 48 and 256 pixels, for the executable's resources. Run under Wine
// when cross-building.
#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <wincodec.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "IconFile.h"
#include "core/Colors.h"
#include "core/MousePicture.h"
#include "core/PictureScale.h"
#include "core/StateImages.h"
#include "core/TrayIcon.h"

namespace {

template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

bool WritePng(IWICImagingFactory* factory, const vp::Picture& pic, IStream* stream) {
    Ref<IWICBitmapEncoder> encoder;
    Ref<IWICBitmapFrameEncode> frame;
    // Straight alpha, blue in the low byte: the picture's 0xAARRGGBB numbers as they lie in memory.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    return SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p)) &&
           SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder->CreateNewFrame(&frame.p, nullptr)) &&
           SUCCEEDED(frame->Initialize(nullptr)) &&
           SUCCEEDED(frame->SetSize(static_cast<UINT>(pic.width), static_cast<UINT>(pic.height))) &&
           SUCCEEDED(frame->SetPixelFormat(&format)) &&
           IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) &&
           SUCCEEDED(frame->WritePixels(
               static_cast<UINT>(pic.height), static_cast<UINT>(pic.width) * 4,
               static_cast<UINT>(pic.argb.size() * 4),
               reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pic.argb.data())))) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

bool SavePng(IWICImagingFactory* factory, const vp::Picture& pic, const std::wstring& path) {
    Ref<IWICStream> stream;
    return SUCCEEDED(factory->CreateStream(&stream.p)) &&
           SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
           WritePng(factory, pic, stream.p);
}

// The PNG file's bytes, written into memory.
std::string PngBytes(IWICImagingFactory* factory, const vp::Picture& pic) {
    Ref<IStream> stream;
    HGLOBAL memory = nullptr;
    STATSTG stat{};
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream.p)) ||
        !WritePng(factory, pic, stream.p) || FAILED(::GetHGlobalFromStream(stream.p, &memory)) ||
        FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        throw std::runtime_error("cannot encode a PNG");
    const auto* bytes = static_cast<const char*>(::GlobalLock(memory));
    std::string png(bytes, static_cast<std::size_t>(stat.cbSize.QuadPart));
    ::GlobalUnlock(memory);
    return png;
}

// Explorer picks the size it shows from these: 16 in lists, 32 and 48 in icon views, 256 in the
// large ones. The larger ones repeat the pixel art's pixels rather than smoothing them; 256 is
// the art's 16 cells at 16 pixels each.
bool SaveIcon(IWICImagingFactory* factory, const std::string& path) {
    const vp::PicturePtr icon = vp::DrawTrayIcon();
    std::string bytes;
    try {
        bytes =
            vp::IconFileBytes({icon, vp::ScaleNearest(*icon, 2), vp::ScaleNearest(*icon, 3),
                               vp::ScaleNearest(*icon, 16)},
                              [factory](const vp::Picture& pic) { return PngBytes(factory, pic); });
    } catch (const std::exception&) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vp_picgen_win32 OUTDIR [ICOFILE]\n");
        return 2;
    }
    const std::string dir = argv[1];
    ::CreateDirectoryA(dir.c_str(), nullptr);
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    int status = 0;
    {
        Ref<IWICImagingFactory> factory;
        if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&factory.p)))) {
            std::fprintf(stderr, "vp_picgen_win32: no imaging codecs\n");
            return 1;
        }
        if (argc == 3 && !SaveIcon(factory.p, argv[2])) {
            std::fprintf(stderr, "vp_picgen_win32: cannot write %s\n", argv[2]);
            status = 1;
        }
        for (const auto& row : vp::kStateRows) {
            if (status != 0) break;
            // The table names files "img\name.png": keep the name only.
            std::string_view name = row.file;
            name.remove_prefix(name.rfind('\\') + 1);
            const std::string path = dir + '\\' + std::string(name);
            const vp::PicturePtr pic =
                vp::DrawMousePicture(vp::StateImageInputs(row.image), vp::ArgbOf(vp::kKeyColor));
            if (!SavePng(factory.p, *pic, std::wstring(path.begin(), path.end()))) {
                std::fprintf(stderr, "vp_picgen_win32: cannot write %s\n", path.c_str());
                status = 1;
                break;
            }
        }
    }
    ::CoUninitialize();
    return status;
}
