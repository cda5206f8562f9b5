#include "CommandLine.h"

namespace vp {
namespace {

// An argument as a message shows it: control characters, a line break or a terminal's escape
// sequence among them, are written as escapes, so the message stays one line and shows them.
std::string Shown(const std::string& arg) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : arg) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

CommandLineAction ParseCommandLine(const std::vector<std::string>& args) {
    // The first request decides; an unknown argument anywhere is an error, even after --help,
    // so that a typo is never silently ignored.
    CommandLineAction action;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            if (action.kind == CommandLineAction::kRun) action.kind = CommandLineAction::kHelp;
        } else if (arg == "--version") {
            if (action.kind == CommandLineAction::kRun) action.kind = CommandLineAction::kVersion;
        } else if (arg == "--settings") {
            action.showSettings = true;
        } else {
            const bool option = !arg.empty() && arg[0] == '-';
            return {CommandLineAction::kError,
                    (option ? "unknown option '" : "unexpected argument '") + Shown(arg) + "'"};
        }
    }
    return action;
}

std::string UsageText(const std::string& program, const std::string& notes) {
    return "Usage: " + program +
           " [--settings | --help | --version]\n"
           "Shows a picture of the mouse beside the pointer with the buttons and the Ctrl, Shift\n"
           "and Alt keys held. It sits in the notification area; right-click its icon for the\n"
           "Settings. Settings are kept per name of the executable.\n"
           "\n"
           "      --settings  show the Settings window of the copy of this executable's name that\n"
           "                  runs now, or start with the Settings window shown where none runs\n"
           "                  (also where the desktop shows no notification area)\n"
           "  -h, --help      show this text and exit\n"
           "      --version   show the version and exit\n" +
           (notes.empty() ? std::string() : "\n" + notes);
}

std::string VersionText() {
    return std::string("Veltrane Pro ") + VP_VERSION + "\n";
}

}  // namespace vp
