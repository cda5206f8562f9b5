#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "core/ExeBaseName.h"
#include "platform/win32/Win32Process.h"

// "--write-exe-base-name=FILE": write this program's base name to FILE and end. The process
// tests start copies of this program under other names with it.
int main(int argc, char** argv) {
    constexpr const char* kWriteBaseName = "--write-exe-base-name=";
    if (argc == 2 && std::strncmp(argv[1], kWriteBaseName, std::strlen(kWriteBaseName)) == 0) {
        vp::Win32Process process;
        std::ofstream(argv[1] + std::strlen(kWriteBaseName), std::ios::binary)
            << vp::ExeBaseNameOf(process.ExecutablePath(), vp::Win32Rules());
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
