// The Windows program: the core's windows as native Win32 views, driven by system timers.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <objbase.h>

#include <exception>

#include "Dpi.h"
#include "ShellUrlOpener.h"
#include "WicPictureLoader.h"
#include "Win32AboutView.h"
#include "Win32ErrorBox.h"
#include "Win32OverlayView.h"
#include "Win32SettingsView.h"
#include "Win32TimerHost.h"
#include "Win32TrayIcon.h"
#include "core/Application.h"
#include "core/PlatformServices.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    vp::win32ui::DeclarePerMonitorDpiAwareness();
    // The picture codecs are COM objects; the shell wants a single-threaded apartment.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    // Without its services the program cannot run: say why rather than vanish.
    vp::PlatformServices platform;
    try {
        platform = vp::CreatePlatformServices();
    } catch (const std::exception& e) {
        ::MessageBoxA(nullptr, e.what(), "VeltranePro", MB_OK | MB_ICONERROR);
        ::CoUninitialize();
        return 1;
    }
    vp::win32ui::WicPictureLoader pictures;
    vp::win32ui::Win32ErrorBox errorBox;
    vp::win32ui::ShellUrlOpener opener;

    vp::Application app(vp::Services{*platform.store, *platform.input, pictures, errorBox, opener,
                                     *platform.process, platform.rules, VP_HOMEPAGE_ADDRESS,
                                     vp::ToVector(vp::Scramble(VP_FIRST_START_ADDRESS))});
    // The windows are made first, so that no tick can come before all of them exist; the overlay's
    // own window exists before its creation handler runs, as the colour key needs it.
    vp::win32ui::Win32OverlayView overlay(app, *platform.overlayWindow);
    opener.SetOwner(overlay.Handle());
    app.Create();
    // Their news comes as window messages to this thread, dispatched by the loop below or a modal
    // one.
    for (const auto& source : platform.wakeSources) app.AddWakeSource(*source);
    vp::win32ui::Win32SettingsView settings(app);
    vp::win32ui::Win32AboutView about(app);
    errorBox.AddOwner(settings.Handle());
    errorBox.AddOwner(about.Handle());
    vp::win32ui::Win32TrayIcon tray(app);
    vp::win32ui::Win32TimerHost timers(app);
    app.OnDispatched = [&] {
        overlay.Sync();
        settings.Sync();
        about.Sync();
        tray.Sync();
    };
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
