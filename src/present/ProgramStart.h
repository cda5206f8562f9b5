#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/PlatformServices.h"

namespace vp {

// What the program builds alike on every toolkit, in the order each part relies on the ones before
// it: the platform's services, the model on them and on the toolkit's own services, the platform's
// news once the model's windows exist, and the views brought in line after every handler.
class ProgramStart {
public:
    // The platform's services, or none when the platform cannot be reached (on X11: no display);
    // the reason then goes to `report`, as the program cannot run without them.
    static std::optional<PlatformServices> ReachPlatform(
        const std::function<void(const std::string&)>& report);

    // What the toolkit itself does for the model.
    struct ToolkitServices {
        IPictureLoader& pictures;
        IErrorBox& errorBox;
        IUrlOpener& opener;
    };

    // The platform's services must outlive this.
    ProgramStart(PlatformServices& platform, ToolkitServices toolkit);
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    Application& App() { return app_; }

    // Runs the windows' creation handlers, then lets the platform's news in: a view that must
    // exist before the handlers run is made before this.
    void Create();
    // A view's sync, run after every handler in the order added.
    void AddView(std::function<void()> sync);
    // A dialog's view, built by `build` only once `shown` first says its window shows: until then
    // nobody sees it, and its widgets with their fonts would hold memory for nothing. Its `sync`
    // runs after every handler once it exists, in the order added.
    void AddDialogView(std::function<bool()> shown, std::function<void()> build,
                       std::function<void()> sync);

    // What does not work on this machine (the platform's start problems) is said once: to
    // `report` (stderr) at once by ReportStartProblems, and in the error box by ShowStartProblems,
    // which the toolkit runs once its loop runs and the overlay shows, so that a user who started
    // the program from a menu sees it too. Cancel ends the program, as in every error box; a box
    // the program's own end closed was not cancelled.
    void ReportStartProblems(const std::function<void(const std::string&)>& report) const;
    void ShowStartProblems();

    // Shows the Settings window as its tray menu item does: asked for on the command line, or by a
    // later start of the same copy.
    void ShowSettings();

private:
    PlatformServices& platform_;
    Application app_;
    std::vector<std::function<void()>> views_;
};

}  // namespace vp
