// The Windows program: the core's windows as native Win32 views, driven by system timers.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <objbase.h>

#include <optional>
#include <string>

#include "present/ProgramStart.h"
#include "toolkit/win32/Dpi.h"
#include "toolkit/win32/ShellUrlOpener.h"
#include "toolkit/win32/WicPictureLoader.h"
#include "toolkit/win32/Win32ErrorBox.h"
#include "toolkit/win32/Win32TimerHost.h"
#include "ui/win32/Win32AboutView.h"
#include "ui/win32/Win32OverlayView.h"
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
    // The windows are made first, so that no tick can come before all of them exist; the overlay's
    // own window exists before its creation handler runs, as the colour key needs it. The
    // platform's news comes as window messages to this thread, dispatched by the loop below or a
    // modal one.
    vp::ui::Win32OverlayView overlay(app, *platform->overlayWindow);
    opener.SetOwner(overlay.Handle());
    start.Create();
    vp::ui::Win32SettingsView settings(app);
    vp::ui::Win32AboutView about(app);
    errorBox.AddOwner(settings.Handle());
    errorBox.AddOwner(about.Handle());
    vp::ui::Win32TrayView tray(app);
    vp::ui::Win32TimerHost timers(app);
    start.AddView([&] { overlay.Sync(); });
    start.AddView([&] { settings.Sync(); });
    start.AddView([&] { about.Sync(); });
    start.AddView([&] { tray.Sync(); });
    app.OnTerminate = [] { ::PostQuitMessage(0); };
    app.Run(timers);

    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (settings.PreTranslate(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    app.DetachTimers();
    ::CoUninitialize();
    return static_cast<int>(msg.wParam);
}
