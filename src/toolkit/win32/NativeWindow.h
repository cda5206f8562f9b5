#pragma once

#include <windows.h>

namespace vp::ui {

// A window of a class of our own whose messages reach a member function. The object must outlive
// its window; the destructor destroys the window.
class NativeWindow {
public:
    NativeWindow() = default;
    virtual ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    // Moves the window, by its frame, to the middle of the primary screen.
    void CentreOnScreen();

protected:
    // Registers the class on first use and creates the window; raises std::runtime_error on
    // failure.
    void Create(const char* className, UINT classStyle, DWORD exStyle, DWORD style,
                const char* title, int x, int y, int width, int height, HWND parent = nullptr);
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};

}  // namespace vp::ui
