#include "DeviceInputRecording.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace vp::wayland::test {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = line.find_first_of(" \t\r", start);
        words.push_back(line.substr(start, end - start));
        at = end == std::string_view::npos ? line.size() : end;
    }
    return words;
}

bool Number(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "+1.234s" in microseconds.
bool Time(std::string_view text, std::uint64_t& usec) {
    if (text.size() < 3 || text.front() != '+' || text.back() != 's') return false;
    text = text.substr(1, text.size() - 2);
    const std::size_t dot = text.find('.');
    std::uint64_t seconds = 0;
    std::uint64_t fraction = 0;
    if (!Number(text.substr(0, dot), seconds)) return false;
    std::string digits(dot == std::string_view::npos ? "" : text.substr(dot + 1));
    if (digits.size() > 6) return false;
    digits.resize(6, '0');
    if (!Number(digits, fraction)) return false;
    usec = seconds * 1000000 + fraction;
    return true;
}

}  // namespace

std::vector<RecordedEvent> ParseDebugEvents(std::string_view text) {
    std::vector<RecordedEvent> events;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string_view> w = Words(line);
        // device, kind, time, name, (code), pressed|released[,] ...
        if (w.size() < 6) continue;
        DeviceEvent event;
        if (w[1] == "KEYBOARD_KEY")
            event.kind = DeviceEvent::Kind::kKey;
        else if (w[1] == "POINTER_BUTTON")
            event.kind = DeviceEvent::Kind::kButton;
        else
            continue;
        std::string_view code = w[4];
        std::uint64_t number = 0;
        if (code.size() < 3 || code.front() != '(' || code.back() != ')' ||
            !Number(code.substr(1, code.size() - 2), number) || !Time(w[2], event.timeUsec))
            continue;  // a hidden key code: (-1)
        event.code = static_cast<std::uint32_t>(number);
        const std::string_view state = w[5].substr(0, w[5].find(','));
        if (state != "pressed" && state != "released") continue;
        event.pressed = state == "pressed";
        std::string_view device = w[0];
        if (device.starts_with('-')) device.remove_prefix(1);
        events.push_back({std::string(device), event});
    }
    return events;
}

std::vector<RecordedEvent> LoadRecording(const std::string& name) {
    const std::string path = std::string(VP_RECORDINGS_DIR) + "/" + name;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("no recording " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseDebugEvents(text.str());
}

RecordedDevices::RecordedDevices(std::vector<RecordedEvent> events)
    : waiting_(events.begin(), events.end()) {}

int RecordedDevices::Release(std::uint64_t untilUsec) {
    int count = 0;
    while (!waiting_.empty() && waiting_.front().event.timeUsec <= untilUsec) {
        if (!suspended) released_.push_back(waiting_.front().event);
        waiting_.pop_front();
        ++count;
    }
    return count;
}

bool RecordedDevices::NextTime(std::uint64_t& usec) const {
    if (waiting_.empty()) return false;
    usec = waiting_.front().event.timeUsec;
    return true;
}

void RecordedDevices::Dispatch(const std::function<void(const DeviceEvent&)>& hear) {
    for (const DeviceEvent& event : std::exchange(released_, {})) hear(event);
}

}  // namespace vp::wayland::test
