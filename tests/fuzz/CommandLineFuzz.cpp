// The command line is parsed whatever it holds, and the answer is one the program can give: an
// error exactly when an argument is none of the options, named on one line of its own; otherwise
// the first option asked for, and --settings heard beside it. The usage text names the program as
// it was called.
//
// Input: the arguments, each ended by a NUL byte as in argv (the last one's may be left off).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "core/CommandLine.h"

namespace {

using vp::CommandLineAction;
using vp::fuzz::Require;

bool HasControlCharacter(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (std::size_t begin = 0; begin < input.size();) {
        const std::size_t end = std::min(input.find('\0', begin), input.size());
        args.emplace_back(input.substr(begin, end - begin));
        begin = end + 1;
    }

    const CommandLineAction action = vp::ParseCommandLine(args);

    const std::string* firstUnknown = nullptr;
    CommandLineAction::Kind firstAsked = CommandLineAction::kRun;
    bool settingsAsked = false;
    for (const std::string& arg : args) {
        if (arg == "--settings") {
            settingsAsked = true;
            continue;
        }
        const bool help = arg == "--help" || arg == "-h";
        if (!help && arg != "--version") {
            firstUnknown = &arg;
            break;
        }
        if (firstAsked == CommandLineAction::kRun)
            firstAsked = help ? CommandLineAction::kHelp : CommandLineAction::kVersion;
    }
    if (firstUnknown != nullptr) {
        Require(action.kind == CommandLineAction::kError, "an unknown argument is an error");
        Require(!action.message.empty() && !HasControlCharacter(action.message),
                "an error is said on one line");
        if (!HasControlCharacter(*firstUnknown))
            Require(action.message.find(*firstUnknown) != std::string::npos,
                    "an error names the argument");
    } else {
        Require(action.kind == firstAsked, "the first option asked for decides");
        Require(action.message.empty(), "only an error has a message");
        Require(action.showSettings == settingsAsked, "--settings is heard wherever it stands");
    }

    const std::string program = args.empty() ? std::string("VeltranePro") : args.front();
    const std::string usage = vp::UsageText(program);
    Require(usage.starts_with("Usage: " + program + " ") && usage.ends_with('\n'),
            "the usage names the program as called and ends its line");
    return 0;
}
