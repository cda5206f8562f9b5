#include "platform/win32/RegistryWatcher.h"

#include <utility>

namespace vp {

namespace {

constexpr UINT kNewsMessage = WM_APP + 1;

// The path of the key above; empty for a key right below HKEY_CURRENT_USER.
std::string ParentOf(const std::string& path) {
    const std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

void Close(std::array<HKEY, 2>& keys) {
    for (HKEY& key : keys) {
        if (key) ::RegCloseKey(key);
        key = nullptr;
    }
}

}  // namespace

RegistryWatcher::RegistryWatcher(std::string keyPath)
    : keyPath_(std::move(keyPath)), window_([this](UINT message, WPARAM, LPARAM, LRESULT& result) {
          if (message != kNewsMessage) return false;
          if (ready_) ready_();
          result = 0;
          return true;
      }) {
    while (!keyPath_.empty() && keyPath_.back() == '\\') keyPath_.pop_back();
    // Auto-reset: each wait takes one notice.
    changed_ = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    parentChanged_ = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    stop_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    started_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!changed_ || !parentChanged_ || !stop_ || !started_ || !window_.Handle()) return;
    worker_ = std::thread([this] { Run(); });
    ::WaitForSingleObject(started_, INFINITE);
}

RegistryWatcher::~RegistryWatcher() {
    if (worker_.joinable()) {
        ::SetEvent(stop_);
        worker_.join();
    }
    for (HANDLE h : {changed_, parentChanged_, stop_, started_})
        if (h) ::CloseHandle(h);
}

unsigned RegistryWatcher::Covers() const {
    return watching_ ? kWakeStore : kWakeNone;
}

unsigned RegistryWatcher::Drain() {
    return news_.exchange(false) ? kWakeStore : kWakeNone;
}

void RegistryWatcher::Tell() {
    if (!news_.exchange(true)) ::PostMessageA(window_.Handle(), kNewsMessage, 0, 0);
}

bool RegistryWatcher::Arm(std::array<HKEY, 2>& keys, std::string& path) {
    path = keyPath_;
    for (;;) {
        HKEY opened = nullptr;
        const LONG status = ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0,
                                            KEY_NOTIFY | KEY_QUERY_VALUE, &opened);
        if (status == ERROR_FILE_NOT_FOUND && !path.empty()) {
            path = ParentOf(path);
            continue;
        }
        if (status != ERROR_SUCCESS) return false;
        keys[0] = opened;
        const bool whole = path == keyPath_;
        // Above the key only its making matters: a new subkey, not the values or the rest of the
        // tree.
        const DWORD filter =
            whole ? REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET : REG_NOTIFY_CHANGE_NAME;
        const LONG asked = ::RegNotifyChangeKeyValue(opened, whole, filter, changed_, TRUE);
        // WORKAROUND(Wine): a key being removed may still open, but takes no more requests.
        if (asked == ERROR_KEY_DELETED && !path.empty()) {
            Close(keys);
            path = ParentOf(path);
            continue;
        }
        if (asked != ERROR_SUCCESS) return false;
        if (!path.empty() && !ArmAbove(path, keys)) return false;
        if (whole) return true;
        // The next key down was made meanwhile, before the notice was asked for: start again.
        const std::size_t next = keyPath_.find('\\', path.empty() ? 0 : path.size() + 1);
        HKEY below = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath_.substr(0, next).c_str(), 0, KEY_NOTIFY,
                            &below) != ERROR_SUCCESS)
            return true;
        ::RegCloseKey(below);
        Close(keys);
        path = keyPath_;
    }
}

bool RegistryWatcher::ArmAbove(const std::string& path, std::array<HKEY, 2>& keys) {
    return ::RegOpenKeyExA(HKEY_CURRENT_USER, ParentOf(path).c_str(), 0, KEY_NOTIFY, &keys[1]) ==
               ERROR_SUCCESS &&
           ::RegNotifyChangeKeyValue(keys[1], FALSE, REG_NOTIFY_CHANGE_NAME, parentChanged_,
                                     TRUE) == ERROR_SUCCESS;
}

bool RegistryWatcher::StillThere(HKEY key) {
    return ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Each notice is good for one change: after it the key is opened and asked afresh (it may have
// been removed, or made), and only then is the news told, so that whatever reads the settings
// after the news sees also what changed before the next notice was asked for.
void RegistryWatcher::Run() {
    std::array<HKEY, 2> keys{};
    std::string watched;
    bool first = true;
    for (;;) {
        Close(keys);
        ::ResetEvent(changed_);
        ::ResetEvent(parentChanged_);
        const bool armed = Arm(keys, watched);
        watching_ = armed;
        if (first)
            ::SetEvent(started_);
        else
            Tell();
        first = false;
        if (!armed) break;
        if (!WaitForNews(keys, watched)) break;
    }
    Close(keys);
}

// The key above tells of any subkey made or removed in it, most of them other programs' keys
// beside ours. Only the removal of the watched key is news; for the rest the notice of the key
// above is asked for again and the watched key's own notice, still pending, is kept.
// WORKAROUND(Wine): closing the watched key's handle fires its pending notice, and a change
// meanwhile would go unheard.
bool RegistryWatcher::WaitForNews(std::array<HKEY, 2>& keys, const std::string& watched) {
    for (;;) {
        const HANDLE handles[] = {changed_, parentChanged_, stop_};
        const DWORD woken = ::WaitForMultipleObjects(3, handles, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) return true;
        if (woken != WAIT_OBJECT_0 + 1) return false;
        if (keys[1]) ::RegCloseKey(keys[1]);
        keys[1] = nullptr;
        ::ResetEvent(parentChanged_);
        // Asked again before looking, so that a removal from now on fires the new notice.
        if (!ArmAbove(watched, keys) || !StillThere(keys[0])) return true;
    }
}

}  // namespace vp
