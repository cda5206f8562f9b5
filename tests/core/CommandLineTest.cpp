#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace vp::test {
namespace {

TEST(CommandLine, EachArgumentIsUnderstoodOrRefused) {
    using A = CommandLineAction;
    struct Case {
        std::vector<std::string> args;
        A::Kind kind;
        const char* message;
        bool showSettings = false;
    };
    for (const Case& c : std::vector<Case>{
             {{}, A::kRun, ""},
             {{"--help"}, A::kHelp, ""},
             {{"-h"}, A::kHelp, ""},
             {{"--version"}, A::kVersion, ""},
             {{"--version", "--help"}, A::kVersion, ""},
             {{"--settings"}, A::kRun, "", true},
             {{"--settings", "--settings"}, A::kRun, "", true},
             {{"--settings", "--help"}, A::kHelp, "", true},
             {{"--settings", "--bogus"}, A::kError, "unknown option '--bogus'"},
             {{"--Settings"}, A::kError, "unknown option '--Settings'"},
             {{"--verbose"}, A::kError, "unknown option '--verbose'"},
             {{"-"}, A::kError, "unknown option '-'"},
             {{"--help", "--bogus"}, A::kError, "unknown option '--bogus'"},
             {{"file.txt"}, A::kError, "unexpected argument 'file.txt'"},
             {{""}, A::kError, "unexpected argument ''"},
             // Control characters show as escapes: the message stays one line, and a terminal
             // shows an escape sequence instead of obeying it.
             {{"a\nb\tc\r"}, A::kError, "unexpected argument 'a\\nb\\tc\\r'"},
             {{"--x\x1B[2J\x7F"}, A::kError, "unknown option '--x\\x1B[2J\\x7F'"},
         }) {
        const A a = ParseCommandLine(c.args);
        EXPECT_EQ(a.kind, c.kind) << ::testing::PrintToString(c.args);
        EXPECT_EQ(a.message, c.message) << ::testing::PrintToString(c.args);
        if (a.kind == A::kRun) {
            EXPECT_EQ(a.showSettings, c.showSettings) << ::testing::PrintToString(c.args);
        }
    }
}

TEST(CommandLine, UsageNamesTheProgramAsCalledAndEveryOption) {
    const std::string usage = UsageText("VeltranePro Demo");
    EXPECT_EQ(usage.rfind("Usage: VeltranePro Demo [--settings | --help | --version]\n", 0), 0u);
    for (const char* option : {"\n      --settings  ", "\n  -h, --help  ", "\n      --version  "})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_EQ(VersionText(), "Veltrane Pro 1.0\n");
}

}  // namespace
}  // namespace vp::test
