#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/Application.h"
#include "core/CommandLine.h"
#include "core/OverlayWindow.h"
#include "core/PlatformServices.h"
#include "core/SettingsRequests.h"
#include "present/OverlayOnScreen.h"
#include "present/ProgramStart.h"
#include "toolkit/qt/QtHintBalloon.h"
#include "toolkit/qt/QtOnWayland.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/qt/QtSessionLockWatch.h"
#include "toolkit/qt/QtSurfaceNews.h"
#include "toolkit/qt/QtTextPainter.h"
#include "toolkit/qt/QtTimerHost.h"
#include "toolkit/qt/QtWakeNotifiers.h"
#include "ui/qt/AboutView.h"
#include "ui/qt/SettingsView.h"
#include "ui/qt/TrayView.h"

// Each object is made after what it uses, so it is destroyed before it: the timer host before the
// timers it drives, the views before the model they watch, and the model before the QApplication
// and the platform's services.
int main(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0] ? argv[0] : "VeltranePro";
    const vp::CommandLineAction action =
        vp::ParseCommandLine({argv + std::min(argc, 1), argv + argc});
    switch (action.kind) {
        case vp::CommandLineAction::kHelp:
            std::fputs(vp::UsageText(program, vp::PlatformUsageNotes()).c_str(), stdout);
            return 0;
        case vp::CommandLineAction::kVersion:
            std::fputs(vp::VersionText().c_str(), stdout);
            return 0;
        case vp::CommandLineAction::kError:
            std::fprintf(stderr, "%s: %s\n%s", program.c_str(), action.message.c_str(),
                         vp::UsageText(program, vp::PlatformUsageNotes()).c_str());
            return 2;
        case vp::CommandLineAction::kRun:
            break;
    }
    // Before anything else, as a copy of this name that runs already does all that is asked.
    if (action.showSettings && vp::AskRunningCopyForSettings()) return 0;

    // The platform's services: keys and pointer, settings store, process, window settings.
    // WORKAROUND(Qt 6.4): the toolkit aborts the process when it finds no display; made before it,
    // this says why instead.
    std::optional<vp::PlatformServices> platform =
        vp::ProgramStart::ReachPlatform([&](const std::string& why) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
        });
    if (!platform) return 1;

    // The dialogs and the tray on the window system the overlay and the input use.
    if (!platform->toolkitPlatform.empty())
        qputenv("QT_QPA_PLATFORM", platform->toolkitPlatform.c_str());
    const bool onWayland = platform->toolkitPlatform == "wayland";
    if (onWayland) vp::ui::PrepareQtForWayland();
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vp::ui::QtPictureLoader pictures;
    vp::ui::QtErrorBox errorBox;
    vp::ui::QtUrlOpener opener;

    // The model: the three windows and their handlers.
    vp::ProgramStart start(*platform, {pictures, errorBox, opener});
    vp::Application& app = start.App();
    start.Create();

    // The views watch the model. The overlay's window is the window system's own; Qt adds its
    // text, its hints, its scale and the double-click rule its widgets follow.
    vp::ui::QtTextPainter text;
    vp::ui::QtHintBalloon hints;
    // WORKAROUND(Qt 6.4 on Wayland): a tool tip needs a window of Qt's own to hang from, and the
    // overlay is none: shown without one, it does not appear and Qt warns at every hint.
    const int doubleClickDistance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    std::optional<vp::OverlayOnScreen> overlay;
    try {
        overlay.emplace(app, vp::OverlayOnScreen::Toolkit{
                                 text,
                                 onWayland ? nullptr : &hints,
                                 [] {
                                     const QScreen* screen = QGuiApplication::primaryScreen();
                                     return screen ? screen->devicePixelRatio() : 1.0;
                                 },
                                 {static_cast<std::uint32_t>(
                                      QGuiApplication::styleHints()->mouseDoubleClickInterval()),
                                  2 * doubleClickDistance, 2 * doubleClickDistance},
                                 &vp::ArgbOf,
                                 "VeltranePro"});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
        return 1;
    }
    vp::ui::QtSurfaceNews overlayNews(overlay->Surface());
    std::optional<vp::ui::SettingsView> settings;
    std::optional<vp::ui::AboutView> about;
    vp::ui::TrayView tray(app);
    start.AddView([&] {
        overlay->Sync();
        overlayNews.AfterSync();
    });
    start.AddDialogView([&] { return app.Settings().Visible; }, [&] { settings.emplace(app); },
                        [&] { settings->Sync(); });
    start.AddDialogView([&] { return app.About().Visible; }, [&] { about.emplace(app); },
                        [&] { about->Sync(); });
    start.AddView([&] { tray.Sync(); });
    // A later start with --settings asks this copy for its Settings window; the window comes up in
    // front, also when it was open behind others.
    const auto showSettings = [&] {
        start.ShowSettings();
        if (settings) {
            settings->raise();
            settings->activateWindow();
        }
    };
    const std::unique_ptr<vp::ISettingsRequests> requests = vp::ListenForSettingsRequests();
    std::optional<QSocketNotifier> requestNews;
    if (requests) {
        requestNews.emplace(requests->Fd(), QSocketNotifier::Read);
        QObject::connect(&*requestNews, &QSocketNotifier::activated, [&] {
            if (requests->Take()) showSettings();
        });
    }
    // exit(), not quit(): quit() first asks every window to close, and the Settings and About
    // windows only hide when asked.
    app.OnTerminate = [] { QCoreApplication::exit(0); };

    // Last, as nothing may tick before all windows and views exist; it is gone first, and detaches
    // the model's timers as it goes.
    vp::ui::QtWakeNotifiers wakes(app);
    vp::ui::QtSessionLockWatch lockWatch(app);
    vp::ui::QtTimerHost timers(app);
    app.Run(timers);
    start.ReportStartProblems([&](const std::string& problem) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
    });
    if (action.showSettings) showSettings();
    // Once the start-up task has run, which opens the Settings window on a first run: the box
    // then belongs to that window and comes in front of it. Two seconds at most, also where the
    // task keeps failing.
    bool problemsShown = platform->startProblems.empty();
    const auto showProblems = [&] {
        if (problemsShown) return;
        problemsShown = true;
        start.ShowStartProblems();
    };
    start.AddView([&] {
        if (!problemsShown && !app.Overlay().startupTimer.Enabled())
            QTimer::singleShot(0, &qapp, showProblems);
    });
    if (!problemsShown) QTimer::singleShot(2000, &qapp, showProblems);
    return QApplication::exec();
}
