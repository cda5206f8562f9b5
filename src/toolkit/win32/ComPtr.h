#pragma once

namespace vp::ui {

// Holds one COM reference and releases it.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    // For the out-parameter of a creating call.
    T** Out() { return &p_; }

private:
    T* p_ = nullptr;
};

}  // namespace vp::ui
