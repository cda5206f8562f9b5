#pragma once

#include <windows.h>

#include <functional>

namespace vp {

// A message-only window of its own, on the thread that makes it, whose messages go to a function:
// where news must reach that thread as a message (raw input, a worker's notice), also while a
// modal loop (a message box, a menu) runs there instead of the program's own.
class MessageWindow {
public:
    // A message-only window hears no broadcast: news the system sends to every top-level window
    // (a display change) needs a hidden top-level one, never shown.
    enum class Kind { kMessageOnly, kHiddenTopLevel };

    // Returns true when it handled the message and `result` is the answer; otherwise the message
    // goes on to DefWindowProc.
    using Handler =
        std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    explicit MessageWindow(Handler handler, Kind kind = Kind::kMessageOnly);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // Null when the window could not be made.
    HWND Handle() const { return hwnd_; }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    Handler handler_;
    HWND hwnd_ = nullptr;
};

}  // namespace vp
