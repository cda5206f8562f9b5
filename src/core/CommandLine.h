#pragma once

#include <string>
#include <vector>

namespace vp {

// What the command line asks for. The program takes no arguments of its own beyond these three:
// everything else is a mistake worth saying so, not something to start the overlay over.
struct CommandLineAction {
    enum Kind { kRun, kHelp, kVersion, kError } kind = kRun;
    // For kError: what was wrong, one line; control characters in the argument are shown as
    // escapes ("\n", "\x1B").
    std::string message;
    // For kRun: --settings, show the Settings window of the running copy of this executable's
    // name, or start with it shown where none runs.
    bool showSettings = false;
};

CommandLineAction ParseCommandLine(const std::vector<std::string>& args);

// The usage text, ending in a line break; `program` is how the user called it.
// `notes`: the platform's own lines, after the options (PlatformUsageNotes).
std::string UsageText(const std::string& program, const std::string& notes = {});

// "Veltrane Pro 1.0", ending in a line break.
std::string VersionText();

}  // namespace vp
