#include "ProgramStart.h"

#include <cctype>
#include <exception>

#include "core/OverlayWindow.h"
#include "core/ScrambledText.h"

namespace vp {

std::optional<PlatformServices> ProgramStart::ReachPlatform(
    const std::function<void(const std::string&)>& report) {
    try {
        return CreatePlatformServices();
    } catch (const std::exception& e) {
        report(e.what());
        return std::nullopt;
    }
}

ProgramStart::ProgramStart(PlatformServices& platform, ToolkitServices toolkit)
    : platform_(platform),
      app_(Services{*platform.store, *platform.input, toolkit.pictures, toolkit.errorBox,
                    toolkit.opener, *platform.process, platform.rules, VP_HOMEPAGE_ADDRESS,
                    ToVector(Scramble(VP_FIRST_START_ADDRESS))}) {
    app_.OnDispatched = [this] {
        for (const auto& sync : views_) sync();
    };
}

void ProgramStart::Create() {
    app_.Create();
    for (const auto& source : platform_.wakeSources) app_.AddWakeSource(*source);
}

void ProgramStart::ReportStartProblems(
    const std::function<void(const std::string&)>& report) const {
    for (const std::string& problem : platform_.startProblems) report(problem);
}

void ProgramStart::ShowStartProblems() {
    for (std::string problem : platform_.startProblems) {
        // A sentence in the box; on stderr it follows the program's name.
        if (!problem.empty())
            problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        const bool goOn = app_.UsedServices().errorBox.Show(app_.Overlay().Caption, problem);
        if (app_.Terminated()) return;
        if (!goOn) platform_.process->KillNow();
    }
}

void ProgramStart::ShowSettings() {
    app_.Dispatch([this] { app_.Overlay().settingsItem.Click(); });
}

void ProgramStart::AddView(std::function<void()> sync) {
    views_.push_back(std::move(sync));
}

void ProgramStart::AddDialogView(std::function<bool()> shown, std::function<void()> build,
                                 std::function<void()> sync) {
    views_.push_back([shown = std::move(shown), build = std::move(build), sync = std::move(sync),
                      built = false]() mutable {
        if (!built && shown()) {
            build();
            built = true;
        }
        if (built) sync();
    });
}

}  // namespace vp
