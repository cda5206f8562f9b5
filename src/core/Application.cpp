#include "Application.h"

#include <exception>

#include "ErrorReport.h"
#include "ExeBaseName.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

namespace vp {

Application::Application(Services services)
    : services_(std::move(services)),
      keys_(services_.input),
      title_(ExeBaseNameOf(services_.process.ExecutablePath(), services_.rules)) {}

Application::~Application() = default;

void Application::CreateForms() {
    form1_ = std::make_unique<TForm1>(*this);
    Dispatch([this] { form1_->FormCreate(); });
    // The toolkit sizes auto-sized images only once the creation handler has returned.
    form1_->Image37().ApplyAutoSize();
    form2_ = std::make_unique<TForm2>(*this);
    form3_ = std::make_unique<TForm3>();
}

void Application::Run(ITimerHost& host) {
    form1_->Show();
    for (Timer* t : {&form1_->Timer1, &form1_->Timer2, &form1_->Timer3, &form1_->Timer4, &form1_->Timer5})
        t->AttachHost(&host);
    if (OnDispatched) OnDispatched();
}

bool Application::Dispatch(const std::function<void()>& handler) {
    bool ok = true;
    std::string message;
    try {
        if (handler) handler();
    } catch (const std::exception& e) {
        ok = false;
        message = e.what();
    } catch (...) {
        ok = false;
        message = "Unknown error";
    }
    services_.input.EndMoment();
    if (OnDispatched) OnDispatched();
    // The box's own loop keeps the timers going; a tick failing again meanwhile would stack
    // box upon box, so only one is shown at a time.
    if (!ok && !errorBoxShown_) {
        errorBoxShown_ = true;
        const bool goOn = services_.errorBox.Show(title_, ErrorBoxText(message, services_.rules.lineEnding));
        errorBoxShown_ = false;
        if (!goOn) services_.process.KillNow();
    }
    return ok;
}

void Application::Tick(Timer& timer) {
    if (terminated_ || !timer.Enabled()) return;
    Dispatch(timer.OnTimer);
}

bool Application::HideUntilClick() const { return form2_ && form2_->CheckBox2.Checked(); }

bool Application::SettingsVisible() const { return form2_ && form2_->Visible; }

void Application::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    if (OnTerminate) OnTerminate();
}

}  // namespace vp
