// The Windows program: the core's windows as native Win32 views, driven by system timers.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <objbase.h>

#include <optional>
#include <string>

#include "present/OverlayOnScreen.h"
#include "present/ProgramStart.h"
#include "toolkit/win32/Dpi.h"
#include "toolkit/win32/GdiColor.h"
#include "toolkit/win32/GdiTextPainter.h"
#include "toolkit/win32/ShellUrlOpener.h"
#include "toolkit/win32/WicPictureLoader.h"
#include "toolkit/win32/Win32ErrorBox.h"
#include "toolkit/win32/Win32TimerHost.h"
#include "ui/win32/Win32AboutView.h"
#include "ui/win32/Win32SettingsView.h"
#include "ui/win32/Win32TrayView.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    vp::ui::DeclarePerMonitorDpiAwareness();
    // The picture codecs are COM objects; the shell wants a single-threaded apartment.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    // Without its services the program cannot run: say why rather than vanish.
    std::optional<vp::PlatformServices> platform =
        vp::ProgramStart::ReachPlatform([](const std::string& why) {
            ::MessageBoxA(nullptr, why.c_str(), "VeltranePro", MB_OK | MB_ICONERROR);
        });
    if (!platform) {
        ::CoUninitialize();
        return 1;
    }
    vp::ui::WicPictureLoader pictures;
    vp::ui::Win32ErrorBox errorBox;
    vp::ui::ShellUrlOpener opener;

    vp::ProgramStart start(*platform, {pictures, errorBox, opener});
    vp::Application& app = start.App();
    // The overlay's window is made before the creation handlers run, so that nothing the model
    // does, a page it opens included, comes before the window exists. The platform's news comes as
    // window messages to this thread, dispatched by the loop below or a modal one.
    vp::ui::GdiTextPainter overlayText;
    HWND overlayWindow = nullptr;
    vp::OverlayOnScreen overlay(
        app, {.text = overlayText,
              // The surface shows its hints itself, in a tooltip.
              .hints = nullptr,
              // Scaled with the DPI of the monitor it is on, as the dialogs are.
              .scale =
                  [&overlayWindow] {
                      return static_cast<double>(vp::ui::DpiOf(overlayWindow)) / vp::ui::kDesignDpi;
                  },
              .doubleClick = {::GetDoubleClickTime(), ::GetSystemMetrics(SM_CXDOUBLECLK),
                              ::GetSystemMetrics(SM_CYDOUBLECLK)},
              .colorOf = &vp::ui::PixelOf,
              .programName = "VeltranePro"});
    overlayWindow = reinterpret_cast<HWND>(overlay.Surface().WindowId());
    opener.SetOwner(overlayWindow);
    start.Create();
    // The Settings and About windows are made when they first show: until then nobody sees them,
    // and their controls with their fonts would hold memory for nothing. Each is destroyed before
    // the model it shows and the error box that may be owned by it.
    std::optional<vp::ui::Win32SettingsView> settings;
    std::optional<vp::ui::Win32AboutView> about;
    vp::ui::Win32TrayView tray(app);
    vp::ui::Win32TimerHost timers(app);
    start.AddView([&] { overlay.Sync(); });
    start.AddDialogView([&] { return app.Settings().Visible; },
                        [&] {
                            settings.emplace(app);
                            errorBox.AddOwner(settings->Handle());
                        },
                        [&] { settings->Sync(); });
    start.AddDialogView([&] { return app.About().Visible; },
                        [&] {
                            about.emplace(app);
                            errorBox.AddOwner(about->Handle());
                        },
                        [&] { about->Sync(); });
    start.AddView([&] { tray.Sync(); });
    app.OnTerminate = [] { ::PostQuitMessage(0); };
    app.Run(timers);

    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (settings && settings->PreTranslate(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    app.DetachTimers();
    ::CoUninitialize();
    return static_cast<int>(msg.wParam);
}
