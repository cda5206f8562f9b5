#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/PosixProcess.h"

namespace vp {
namespace {

TEST(PosixProcessTest, ExecutablePathNamesThisTestProgram) {
    const std::string path = PosixProcess().ExecutablePath();
    EXPECT_TRUE(path.starts_with("/")) << path;
    EXPECT_TRUE(path.ends_with("/posix_store_tests")) << path;
}

TEST(PosixProcessTest, KillNowEndsWithStatusOneSkippingExitHandlers) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // exit() would run this handler and end with 2.
        std::atexit([] { ::_exit(2); });
        PosixProcess().KillNow();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace vp
