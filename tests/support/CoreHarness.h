#pragma once

#include "FakeKeyInput.h"
#include "FakePlatform.h"
#include "MemorySettingsStore.h"
#include "VirtualClock.h"
#include "core/AboutWindow.h"
#include "core/Application.h"
#include "core/OverlayWindow.h"
#include "core/SettingsWindow.h"
#include "core/StoredSettings.h"

namespace vp::test {

// The whole program on fakes and a virtual clock.
struct CoreHarness {
    MemorySettingsStore store;
    FakeKeyInput input;
    FakePictureLoader pictures;
    RecordingErrorBox errorBox;
    RecordingOpener opener;
    FakeProcess process;
    PlatformRules rules;
    Application app{Services{store, input, pictures, errorBox, opener, process, rules,
                             "https://example.invalid/home",
                             ToVector(Scramble("https://example.invalid/welcome"))}};
    VirtualClock clock{app};

    // The key of the copy FakeProcess runs as, and the product's key above it.
    static inline const std::string kKey = SettingsKeyOf("VeltranePro");
    static inline const std::string kRootKey{kProductKey};

    // By default the copy has run before on this account, so start-up writes no defaults.
    explicit CoreHarness(bool firstRun = false, PlatformRules platformRules = {})
        : rules(std::move(platformRules)) {
        if (!firstRun) {
            store.Set(kKey, "firstime", 1);
            store.Set(kRootKey, "presetswritten", 1);
        }
    }

    void Create() { app.Create(); }
    void Start() {
        Create();
        app.Run(clock);
    }
    OverlayWindow& Overlay() { return app.Overlay(); }
    SettingsWindow& Settings() { return app.Settings(); }

    // The topmost visible state image (1..36).
    int TopImage() {
        const auto& stack = Overlay().Stack();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            for (int n = 1; n <= 36; ++n)
                if (*it == &Overlay().StateImage(n) && (*it)->Visible) return n;
        }
        return 0;
    }
};

}  // namespace vp::test
