// Cost of the overlay's ticks against the real X server and the real settings file.
// Needs $DISPLAY; holds Ctrl with xdotool while the caption tick is measured.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "FakePlatform.h"
#include "core/Application.h"
#include "core/OverlayWindow.h"
#include "platform/posix/FileSettingsStore.h"
#include "platform/x11/X11KeyInput.h"

namespace {

struct RealTick {
    vp::X11KeyInput input;
    vp::FileSettingsStore store{std::filesystem::temp_directory_path() / "vp-bench-store"};
    vp::test::FakePictureLoader pictures;
    vp::test::RecordingErrorBox errorBox;
    vp::test::RecordingOpener opener;
    vp::test::FakeProcess process;
    vp::Application app{vp::Services{
        store, input, pictures, errorBox, opener, process, vp::PlatformRules{}, "", {}}};

    RealTick() {
        app.Create();
        store.WriteInt(app.Overlay().SettingsKey(), "noclick", 200);
        store.WriteInt(app.Overlay().SettingsKey(), "onclick", 100);
    }
    void Run(vp::Timer& timer, benchmark::State& state) {
        const auto before = input.RoundTrips();
        for (auto _ : state) app.Tick(timer);
        state.counters["round_trips_per_tick"] = static_cast<double>(input.RoundTrips() - before) /
                                                 static_cast<double>(state.iterations());
    }
};

void ClickTick(benchmark::State& state) {
    RealTick t;
    t.Run(t.app.Overlay().clickTimer, state);
}
BENCHMARK(ClickTick);

void CaptionTickWhileCtrlHeld(benchmark::State& state) {
    RealTick t;
    std::system("xdotool keydown ctrl keydown F5");
    t.app.Tick(t.app.Overlay().clickTimer);  // lights the watched panels
    t.Run(t.app.Overlay().captionTimer, state);
    std::system("xdotool keyup F5 keyup ctrl");
    if (t.app.Overlay().keyCaption.Caption != "F5") state.SkipWithError("caption did not name F5");
}
BENCHMARK(CaptionTickWhileCtrlHeld);

void CaptionTickCharacterScan(benchmark::State& state) {
    RealTick t;
    std::system("xdotool keydown ctrl keydown a");
    t.app.Tick(t.app.Overlay().clickTimer);
    t.Run(t.app.Overlay().captionTimer, state);
    std::system("xdotool keyup a keyup ctrl");
    if (t.app.Overlay().keyCaption.Caption != "a") state.SkipWithError("caption did not name a");
}
BENCHMARK(CaptionTickCharacterScan);

}  // namespace

BENCHMARK_MAIN();
