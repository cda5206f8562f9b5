#pragma once

#include <functional>
#include <memory>
#include <string>

#include "KeyServices.h"
#include "Services.h"
#include "Timer.h"

namespace vp {

class TForm1;
class TForm2;
class TForm3;

// Owns the three windows and runs every handler and tick through one guard that plays the
// application's top-level error handler: what a handler raises ends that handler and is shown in
// the error box; OK goes on, Cancel ends the process at once.
class Application {
public:
    explicit Application(Services services);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the overlay (running its creation handler), then the Settings and About windows.
    void CreateForms();
    // Shows the main window and hands the timers to the host: no tick comes before this.
    void Run(ITimerHost& host);

    // Runs one handler under the guard. Returns false when it raised.
    bool Dispatch(const std::function<void()>& handler);
    void Tick(Timer& timer);

    TForm1& Form1() { return *form1_; }
    TForm2& Form2() { return *form2_; }
    TForm3& Form3() { return *form3_; }
    bool FormsCreated() const { return form3_ != nullptr; }

    Services& Svc() { return services_; }
    KeyServices& Keys() { return keys_; }

    bool HideUntilClick() const;
    bool SettingsVisible() const;

    // The title of the error box: the executable's base name.
    const std::string& Title() const { return title_; }

    // Closing the main window ends the program.
    void Terminate();
    bool Terminated() const { return terminated_; }
    std::function<void()> OnTerminate;

    // Called after every dispatched handler, so the views can follow the model.
    std::function<void()> OnDispatched;

private:
    Services services_;
    KeyServices keys_;
    std::string title_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    bool terminated_ = false;
    bool errorBoxShown_ = false;
};

}  // namespace vp
