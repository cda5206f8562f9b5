#include "platform/wayland/SessionKeyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace vp::wayland {

namespace {

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// KEY=value, KEY="value" and KEY='value' lines; comments and anything else are skipped.
std::map<std::string, std::string> ShellAssignments(std::string_view text) {
    std::map<std::string, std::string> values;
    std::istringstream lines{std::string(text)};
    for (std::string raw; std::getline(lines, raw);) {
        std::string_view line = Trim(raw);
        if (line.starts_with("export ")) line = Trim(line.substr(7));
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string_view::npos || eq == 0) continue;
        const std::string_view key = line.substr(0, eq);
        if (key.find_first_of(" \t") != std::string_view::npos) continue;
        std::string_view value = line.substr(eq + 1);
        if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
            const auto close = value.find(value[0], 1);
            value = value.substr(1, close == std::string_view::npos ? value.npos : close - 1);
        } else {
            value = value.substr(0, value.find_first_of(" \t#"));
        }
        values[std::string(key)] = std::string(value);
    }
    return values;
}

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A small JSON reader, enough for swaymsg's answer: the values of the members asked for.
class Json {
public:
    enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
    Kind kind = Kind::kNull;
    std::string text;  // a string's text, a number's or literal's spelling
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    static std::optional<Json> Parse(std::string_view s) {
        std::size_t at = 0;
        Json value;
        if (!value.Read(s, at, 0)) return std::nullopt;
        return value;
    }
    const Json* Member(std::string_view name) const {
        for (const auto& [key, value] : members)
            if (key == name) return &value;
        return nullptr;
    }
    std::string_view String(std::string_view name) const {
        const Json* member = Member(name);
        return member && member->kind == Kind::kString ? std::string_view(member->text) : "";
    }

private:
    static void Skip(std::string_view s, std::size_t& at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r'))
            ++at;
    }
    static bool ReadString(std::string_view s, std::size_t& at, std::string& out) {
        if (at >= s.size() || s[at] != '"') return false;
        for (++at; at < s.size(); ++at) {
            if (s[at] == '"') {
                ++at;
                return true;
            }
            if (s[at] == '\\') {
                if (++at >= s.size()) return false;
                if (s[at] == 'u') {  // the names compared are ASCII; others need not be exact
                    at += 4;
                    out += '?';
                    continue;
                }
                out += s[at] == 'n' ? '\n' : s[at] == 't' ? '\t' : s[at];
                continue;
            }
            out += s[at];
        }
        return false;
    }
    bool Read(std::string_view s, std::size_t& at, int depth) {
        if (depth > 64) return false;
        Skip(s, at);
        if (at >= s.size()) return false;
        const char c = s[at];
        if (c == '"') {
            kind = Kind::kString;
            return ReadString(s, at, text);
        }
        if (c == '[' || c == '{') {
            kind = c == '[' ? Kind::kArray : Kind::kObject;
            const char close = c == '[' ? ']' : '}';
            ++at;
            Skip(s, at);
            if (at < s.size() && s[at] == close) return ++at, true;
            for (;;) {
                Json value;
                std::string key;
                if (kind == Kind::kObject) {
                    Skip(s, at);
                    if (!ReadString(s, at, key)) return false;
                    Skip(s, at);
                    if (at >= s.size() || s[at++] != ':') return false;
                }
                if (!value.Read(s, at, depth + 1)) return false;
                if (kind == Kind::kObject)
                    members.emplace_back(std::move(key), std::move(value));
                else
                    items.push_back(std::move(value));
                Skip(s, at);
                if (at >= s.size()) return false;
                if (s[at] == close) return ++at, true;
                if (s[at++] != ',') return false;
            }
        }
        const std::size_t start = at;
        while (at < s.size() && s[at] != ',' && s[at] != ']' && s[at] != '}' && s[at] != ' ' &&
               s[at] != '\n' && s[at] != '\r' && s[at] != '\t')
            ++at;
        text = std::string(s.substr(start, at - start));
        if (text == "true" || text == "false")
            kind = Kind::kBool;
        else if (text == "null")
            kind = Kind::kNull;
        else if (!text.empty() && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
            kind = Kind::kNumber;
        else
            return false;
        return true;
    }
};

// Runs a program (found on PATH, no shell) and returns what it wrote to its output, or nothing
// when it cannot run, fails or takes longer than a second or two: start-up must not hang on a
// desktop that does not answer.
std::optional<std::string> OutputOf(const std::vector<const char*>& argv) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const char* arg : argv) args.push_back(const_cast<char*>(arg));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }

    std::string output;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd in{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&in, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
        if (output.size() > (1u << 22)) break;  // no desktop says this much
    }
    ::close(pipeFds[0]);
    if (!complete) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

}  // namespace

XkbRuleNames SessionRuleNames(std::string_view keyboardFile, const EnvLookup& env) {
    const auto file = ShellAssignments(keyboardFile);
    auto fromFile = [&](const char* key) {
        const auto it = file.find(key);
        return it == file.end() ? std::string() : it->second;
    };
    auto fromEnv = [&](const char* name) -> std::optional<std::string> {
        std::optional<std::string> value = env(name);
        if (value && value->empty()) value.reset();
        return value;
    };
    XkbRuleNames names;
    names.rules = fromEnv("XKB_DEFAULT_RULES").value_or("");
    names.model = fromEnv("XKB_DEFAULT_MODEL").value_or(fromFile("XKBMODEL"));
    // A variant belongs to its layout: the file's variant does not go with another layout.
    if (const auto layout = fromEnv("XKB_DEFAULT_LAYOUT")) {
        names.layout = *layout;
        names.variant = fromEnv("XKB_DEFAULT_VARIANT").value_or("");
    } else {
        names.layout = fromFile("XKBLAYOUT");
        names.variant = fromEnv("XKB_DEFAULT_VARIANT").value_or(fromFile("XKBVARIANT"));
    }
    names.options = fromEnv("XKB_DEFAULT_OPTIONS").value_or(fromFile("XKBOPTIONS"));
    return names;
}

XkbRuleNames ReadSessionRuleNames() {
    return SessionRuleNames(FileText("/etc/default/keyboard"), Env);
}

std::optional<xkb::KeyTable> KeyTableFor(const XkbRuleNames& names) {
    // The names are resolved already; xkbcommon is not to look at the environment again.
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
    if (!context) return std::nullopt;
    const xkb_rule_names wanted{names.rules.c_str(), names.model.c_str(), names.layout.c_str(),
                                names.variant.c_str(), names.options.c_str()};
    const xkb_rule_names defaults{};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), &wanted, XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    if (!keymap)
        keymap.reset(
            xkb_keymap_new_from_names(context.get(), &defaults, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return std::nullopt;
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()),
                                                                 xkb_state_unref);
    if (!state) return std::nullopt;
    return xkb::BuildKeyTable(keymap.get(), state.get());
}

PointerSettings SwayPointerSettings(std::string_view getInputsJson) {
    PointerSettings settings;
    const std::optional<Json> inputs = Json::Parse(getInputsJson);
    if (!inputs || inputs->kind != Json::Kind::kArray) return settings;
    for (const Json& device : inputs->items) {
        const std::string_view type = device.String("type");
        const Json* libinput = device.Member("libinput");
        if ((type != "pointer" && type != "touchpad") || !libinput) continue;
        if (libinput->String("left_handed") == "enabled") settings.leftHanded = true;
        const std::string_view tap = libinput->String("tap");
        if (type == "touchpad" && (tap == "enabled" || tap == "disabled"))
            settings.tapToClick = settings.tapToClick.value_or(false) || tap == "enabled";
    }
    return settings;
}

std::optional<bool> GsettingsBool(std::string_view output) {
    const std::string_view value = Trim(output);
    if (value == "true") return true;
    if (value == "false") return false;
    return std::nullopt;
}

PointerSettings KdePointerSettings(std::string_view kcminputrc) {
    PointerSettings settings;
    std::istringstream lines{std::string(kcminputrc)};
    bool inPointerGroup = false;
    for (std::string raw; std::getline(lines, raw);) {
        const std::string_view line = Trim(raw);
        if (line.starts_with("[")) {
            // [Mouse], or a device's own group: [Libinput][vendor][product][name].
            inPointerGroup = line == "[Mouse]" || line.starts_with("[Libinput]");
            continue;
        }
        const auto eq = line.find('=');
        if (!inPointerGroup || eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        // Plasma 5 spells the keys of its libinput settings with a prefix.
        if ((key == "LeftHanded" || key == "XLbInptLeftHanded") && value == "true")
            settings.leftHanded = true;
        if (key == "TapToClick" && (value == "true" || value == "false"))
            settings.tapToClick = settings.tapToClick.value_or(false) || value == "true";
    }
    return settings;
}

PointerSettings ReadSessionPointerSettings() {
    if (Env("SWAYSOCK")) {
        const auto json = OutputOf({"swaymsg", "-r", "-t", "get_inputs"});
        return json ? SwayPointerSettings(*json) : PointerSettings{};
    }
    const std::string desktop = Env("XDG_CURRENT_DESKTOP").value_or("");
    if (desktop.find("GNOME") != std::string::npos) {
        auto get = [](const char* schema, const char* key) -> std::optional<bool> {
            const auto output = OutputOf({"gsettings", "get", schema, key});
            return output ? GsettingsBool(*output) : std::nullopt;
        };
        PointerSettings settings;
        settings.leftHanded =
            get("org.gnome.desktop.peripherals.mouse", "left-handed").value_or(false);
        settings.tapToClick = get("org.gnome.desktop.peripherals.touchpad", "tap-to-click");
        return settings;
    }
    if (desktop.find("KDE") != std::string::npos) {
        std::string folder = Env("XDG_CONFIG_HOME").value_or("");
        if (folder.empty()) folder = Env("HOME").value_or("") + "/.config";
        return KdePointerSettings(FileText(folder + "/kcminputrc"));
    }
    return {};
}

}  // namespace vp::wayland
