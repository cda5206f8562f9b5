#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ScratchFolder.h"
#include "core/ExeBaseName.h"
#include "platform/win32/Win32Process.h"

namespace vp {
namespace {

using test::ScratchFolder;

TEST(Win32Process, ExeBaseNameOfThisProgram) {
    const std::string path = Win32Process().ExecutablePath();
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;  // a full Windows path
    EXPECT_EQ(ExeBaseNameOf(path, Win32Rules()), "win32_store_tests") << path;
}

TEST(Win32Process, ExeBaseNameByTheWindowsRule) {
    struct Case {
        const char* path;
        const char* base;
    };
    for (const auto& c :
         {Case{"C:\\Tools\\Pointer.exe", "Pointer"}, Case{"C:\\Tools\\my.copy.EXE", "my.copy"},
          Case{"C:\\Tools\\VeltranePro 2.exe", "VeltranePro 2"}, Case{"C:\\Tools\\a.ex", ""},
          Case{"C:\\Tools\\abcd", ""}, Case{"C:/Tools/Pointer.exe", "C:/Tools/Pointer"}})
        EXPECT_EQ(ExeBaseNameOf(c.path, Win32Rules()), c.base) << c.path;
}

// The name comes from the program's file, not from the command line it was started with.
TEST(Win32Process, CopiesUnderOtherNamesHaveTheirOwnBaseName) {
    ScratchFolder scratch;
    const std::string self = Win32Process().ExecutablePath();
    for (const char* name : {"VeltranePro 2.exe", "my.copy.EXE", "x.exe"}) {
        const std::string copy = scratch.Ansi(name);
        const std::string out = scratch.Ansi("base name.txt");
        ASSERT_TRUE(::CopyFileA(self.c_str(), copy.c_str(), FALSE)) << copy;

        std::string commandLine =
            "\"C:\\elsewhere\\liar.exe\" \"--write-exe-base-name=" + out + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        ASSERT_TRUE(::CreateProcessA(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                     nullptr, nullptr, &startup, &child))
            << ::GetLastError();
        ::WaitForSingleObject(child.hProcess, INFINITE);
        DWORD exitCode = 99;
        ::GetExitCodeProcess(child.hProcess, &exitCode);
        ::CloseHandle(child.hThread);
        ::CloseHandle(child.hProcess);
        ASSERT_EQ(exitCode, 0u) << name;

        std::ifstream in(out, std::ios::binary);
        const std::string base{std::istreambuf_iterator<char>(in), {}};
        const std::string expected(name, std::strlen(name) - 4);
        EXPECT_EQ(base, expected);
    }
}

TEST(Win32ProcessDeathTest, KillNowEndsWithCodeOneSkippingExitHandlers) {
    // Running the exit handlers would end with 2.
    EXPECT_EXIT(
        {
            std::atexit([] { std::_Exit(2); });
            Win32Process().KillNow();
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vp
